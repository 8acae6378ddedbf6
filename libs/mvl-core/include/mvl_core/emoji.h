// Emoji search by a Vietnamese or English word, with or without diacritics.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace mvl_core::emoji {

struct EmojiRow {
  std::string_view emoji;     // one or more code points, UTF-8
  std::string_view name;      // Vietnamese name with diacritics
  std::string_view keywords;  // space-separated, without diacritics
};

// The built-in table, in its fixed order.
extern const std::array<EmojiRow, 68> EMOJIS;

// (emoji, name) pairs whose name or keywords contain the query (trimmed, without
// diacritics, lower-cased), best first: names starting with the query, then
// shorter names. An empty query gives the first rows in table order. At most
// `limit` results; the texts point into EMOJIS (static).
std::vector<std::pair<std::string_view, std::string_view>> search(std::string_view query, std::size_t limit);

}  // namespace mvl_core::emoji
