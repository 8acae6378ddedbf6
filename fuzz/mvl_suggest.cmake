mvl_add_fuzzer(mvl_suggest_engine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mvl_suggest_engine.cc LIBS mvl::suggest)
if(TARGET mvl_suggest_engine)
  # The engine's index layout (src/index_p.h), to answer from an index it does not own.
  target_include_directories(mvl_suggest_engine PRIVATE ${PROJECT_SOURCE_DIR}/libs/mvl-suggest/src)
endif()
