mvl_add_fuzzer(mvl_suggest_engine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mvl_suggest_engine.cc LIBS mvl::suggest)
