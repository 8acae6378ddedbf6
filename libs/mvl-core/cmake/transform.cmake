# The transform tests read the Vietnamese hunspell list at run time, with the
# reader and loanword list the syllable tests share (which also define
# MVL_HUNSPELL_VI).
function(mvl_core_transform_test_settings)
  if(TARGET mvl-core-tests)
    target_link_libraries(mvl-core-tests PRIVATE vi-syllable-test-support)
  endif()
endfunction()
cmake_language(DEFER CALL mvl_core_transform_test_settings)
