mvl_add_test(mvl-suggest-test
  SOURCES tests/suggestion_engine_test.cc tests/word_lists_test.cc tests/cli_test.cc tests/built_in_index_test.cc
  LIBS mvl::suggest)
target_include_directories(mvl-suggest-test PRIVATE src)

mvl_add_test(mvl-suggest-golden-test
  SOURCES tests/golden_test.cc
  LIBS mvl::suggest)
add_dependencies(mvl-suggest-golden-test mvl-suggest)
target_compile_definitions(mvl-suggest-golden-test PRIVATE
  MVL_SUGGEST_BIN="$<TARGET_FILE:mvl-suggest>"
  MVL_SUGGEST_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden"
  MVL_SUGGEST_SANITIZED=$<BOOL:${MVL_SANITIZE}>)
