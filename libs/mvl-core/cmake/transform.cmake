# The transform tests read the Vietnamese hunspell list at run time.
function(mvl_core_transform_test_settings)
  if(TARGET mvl-core-tests)
    target_compile_definitions(mvl-core-tests PRIVATE MVL_HUNSPELL_VI="${MVL_HUNSPELL_VI}")
  endif()
endfunction()
cmake_language(DEFER CALL mvl_core_transform_test_settings)
