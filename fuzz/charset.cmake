if(TARGET mvl-core)
  mvl_add_fuzzer(charset_bytes SOURCES charset_bytes.cc LIBS mvl-core)
  target_include_directories(charset_bytes PRIVATE ${PROJECT_SOURCE_DIR}/libs/mvl-core/src)
endif()
