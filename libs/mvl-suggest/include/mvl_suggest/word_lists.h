// The word lists compiled into the program: UTF-8, composed, lower case, each
// ending with one line feed.
#pragma once

#include <string_view>

namespace mvl_suggest::word_lists {

// One line of space-separated priority words.
std::string_view vietnamese_priority();
std::string_view english_priority();
// One word a line.
std::string_view vietnamese_syllables();
std::string_view english_words();

}  // namespace mvl_suggest::word_lists
