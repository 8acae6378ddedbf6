/*
 * Implements the out-of-line text helpers: word splitting built on for_each_word, scalar counting
 * that follows the same decoding rules as decode_utf8, and grapheme-boundary tests delegated to
 * utf8proc.
 */
#include "mvl_unicode/text.h"

#include <utf8proc.h>

namespace unicode {

std::vector<std::string_view> split_words(std::string_view utf8) {
  std::vector<std::string_view> words;
  for_each_word(utf8, [&](std::string_view word) { words.push_back(word); });
  return words;
}

// ASCII bytes advance one at a time. Any other byte goes through decode_next, which consumes a
// whole sequence or a whole maximal ill-formed subpart, so each counts once; "ế" is three bytes
// and counts 1.
std::size_t char_count(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
    } else {
      decode_next(utf8, pos);
    }
    ++count;
  }
  return count;
}

bool is_grapheme_break(std::u32string_view text, std::size_t pos) {
  if (pos == 0 || pos >= text.size()) return true;
  // The state carries regional-indicator parity and emoji sequences along.
  utf8proc_int32_t state = 0;
  bool brk = true;
  // Replays the pairwise break rules from the start of the text so that state reflects everything
  // before pos. The value from the last step is the break between text[pos-1] and text[pos], and
  // the cost grows linearly with pos.
  for (std::size_t i = 1; i <= pos; ++i) {
    brk = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(text[i - 1]),
                                           static_cast<utf8proc_int32_t>(text[i]), &state);
  }
  return brk;
}

bool continues_grapheme(char32_t c) {
  if (!is_scalar(c)) return false;
  switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_V:
    case UTF8PROC_BOUNDCLASS_T: return true;
    default: return false;
  }
}

}  // namespace unicode
