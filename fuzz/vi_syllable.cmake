mvl_add_fuzzer(vi_syllable_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vi_syllable_check.cc LIBS mvl::vi-syllable)
