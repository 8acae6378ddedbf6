# The generator of the syllable list links the syllable rules; the program
# itself only embeds the committed output.
add_library(mvl-suggest-syllables STATIC tools/syllable_list.cc)
target_include_directories(mvl-suggest-syllables PUBLIC tools)
target_link_libraries(mvl-suggest-syllables PUBLIC mvl::vi-syllable mvl::unicode)
mvl_warnings(mvl-suggest-syllables)

add_executable(mvl-suggest-gen-syllables tools/gen_syllables.cc)
target_include_directories(mvl-suggest-gen-syllables PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(mvl-suggest-gen-syllables PRIVATE mvl-suggest-syllables mvl::io)
mvl_warnings(mvl-suggest-gen-syllables)

mvl_add_test(mvl-suggest-syllables-test
  SOURCES tests/syllable_list_test.cc
  LIBS mvl-suggest-syllables mvl::suggest)
