# Character sets: the tables are generated at build time from the embedded
# document by charset_tablegen, which shares the document reader and the byte
# table builder with the library; a broken document fails the build.
add_executable(charset_tablegen tools/charset_tablegen.cc src/charset/build.cc src/charset/byte_form_build.cc)
mvl_warnings(charset_tablegen)
target_include_directories(charset_tablegen PRIVATE include src ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(charset_tablegen PRIVATE mvl-unicode mvl::io nlohmann_json::nlohmann_json)

set(CHARSET_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_tables.cc)
add_custom_command(OUTPUT ${CHARSET_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND charset_tablegen ${CMAKE_CURRENT_SOURCE_DIR}/data/charsets.json ${CHARSET_TABLES}
  DEPENDS charset_tablegen ${CMAKE_CURRENT_SOURCE_DIR}/data/charsets.json
  COMMENT "Generating the charset tables from charsets.json")
target_sources(core-obj PRIVATE ${CHARSET_TABLES})
target_link_libraries(core-obj PRIVATE nlohmann_json::nlohmann_json)

add_test(NAME charset-tablegen-broken-document
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/tablegen_broken.sh $<TARGET_FILE:charset_tablegen>)
