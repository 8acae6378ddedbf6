mvl_add_fuzzer(transform_composer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/transform_composer.cc LIBS mvl::core)
