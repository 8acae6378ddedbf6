// How the built-in engine is made from its four word lists: at build time by
// suggest_tablegen, which writes the result as constant data, and at run time
// by build_default_engine, which tests compare with that data.
#pragma once

#include <cstddef>
#include <string_view>

#include "mvl_suggest/suggestion_engine.h"

namespace mvl_suggest {

inline constexpr std::size_t BUILT_IN_LIMIT = 8;

struct BuiltInLists {
  std::string_view vietnamese_priority;
  std::string_view english_priority;
  std::string_view vietnamese_syllables;  // one word a line
  std::string_view english_words;         // one word a line
};

// The priority words of both priority lists, then the words of both bulk
// lists; default limit BUILT_IN_LIMIT.
SuggestionEngine build_engine(const BuiltInLists& lists);

}  // namespace mvl_suggest
