// Words, lengths and letters of text: the small helpers every layer needs the
// same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <mvl_unicode/unicode.h>

namespace unicode {

// Calls f(word) for every stretch of text between runs of White_Space, in
// order, none empty. Each word is a view into `utf8`. Bytes that are not UTF-8
// are not white space, so they stay inside the word they touch.
template <class F>
void for_each_word(std::string_view utf8, F&& f) {
  constexpr std::size_t NONE = std::string_view::npos;
  std::size_t start = NONE;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    bool space;
    if (byte < 0x80) {
      ++pos;
      space = (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
    } else {
      space = is_white_space(decode_next(utf8, pos));
    }
    if (!space) {
      if (start == NONE) start = at;
    } else if (start != NONE) {
      f(utf8.substr(start, at - start));
      start = NONE;
    }
  }
  if (start != NONE) f(utf8.substr(start));
}

// The words of for_each_word, in order.
std::vector<std::string_view> split_words(std::string_view utf8);

// Number of scalar values, counted as decode_utf8 decodes: every maximal
// ill-formed subsequence is one character.
std::size_t char_count(std::string_view utf8);

// Whether an extended grapheme cluster (Unicode's default boundary rules,
// regional-indicator pairs and emoji ZWJ sequences included) begins at `pos`
// of `text`, judged from the start of the text, which begins one. True at 0
// and at text.size().
bool is_grapheme_break(std::u32string_view text, std::size_t pos);

// Whether `c` goes with the character before it rather than starting a
// cluster of its own after a letter: a combining or spacing mark, ZWJ, or a
// Hangul vowel or final jamo.
bool continues_grapheme(char32_t c);

// The twelve vowel letters of Vietnamese, lower case and without tone marks:
// a ă â e ê i o ô ơ u ư y.
constexpr bool is_vowel(char32_t c) {
  switch (c) {
    case U'a':
    case U'ă':
    case U'â':
    case U'e':
    case U'ê':
    case U'i':
    case U'o':
    case U'ô':
    case U'ơ':
    case U'u':
    case U'ư':
    case U'y': return true;
    default: return false;
  }
}

}  // namespace unicode
