# Fuzz targets of the configuration document.
mvl_add_fuzzer(config_document_parse_object
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/config_document_parse_object.cc
  LIBS mvl::config-document)
mvl_add_fuzzer(config_document_merge
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/config_document_merge.cc
  LIBS mvl::config-document)
