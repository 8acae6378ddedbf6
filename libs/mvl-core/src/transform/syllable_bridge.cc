/*
 * Adapts vi_syllable to the composer. It provides a table of composed characters for ASCII base
 * letters, built on first use, a test for onsets after which a horned "uo" may end the word, and a
 * forwarding spell check.
 */
#include "syllable_p.h"

#include <string>

namespace mvl_core::transform::detail {
namespace {

// Mark values below 5 can be looked up in the table. Others go to compose_char directly.
constexpr std::size_t MARKS = 5;  // four marks and NO_MARK
constexpr std::size_t TONES = 6;

std::optional<Mark> optional_mark(Mark mark) {
  if (mark == NO_MARK) return std::nullopt;
  return mark;
}

// compose_char for every ASCII base letter, mark, tone and case, built once.
struct ComposeTable {
  std::array<char32_t, 26 * MARKS * TONES * 2> chars{};
  ComposeTable() {
    for (char32_t b = U'a'; b <= U'z'; ++b) {
      for (std::size_t m = 0; m < MARKS; ++m) {
        for (std::size_t t = 0; t < TONES; ++t) {
          for (int u = 0; u < 2; ++u) {
            chars[index(b, static_cast<Mark>(m), static_cast<std::uint8_t>(t), u != 0)] =
                vi_syllable::compose_char(b, optional_mark(static_cast<Mark>(m)),
                                          static_cast<std::uint8_t>(t), u != 0);
          }
        }
      }
    }
  }
  // Row-major over base, mark, tone and case. Example: 'b' with mark 1, tone 2 and upper gives
  // ((1*5+1)*6+2)*2+1 = 77.
  static std::size_t index(char32_t base, Mark mark, std::uint8_t tone, bool upper) {
    return (((base - U'a') * MARKS + static_cast<std::size_t>(mark)) * TONES + tone) * 2 + (upper ? 1 : 0);
  }
};

}  // namespace

char32_t compose_slow(char32_t base, Mark mark, std::uint8_t tone, bool upper) {
  if (base >= U'a' && base <= U'z' && static_cast<std::size_t>(mark) < MARKS && tone < TONES) {
    // The function-local static is built once, on the first call inside the range.
    static const ComposeTable table;
    return table.chars[ComposeTable::index(base, mark, tone, upper)];
  }
  return vi_syllable::compose_char(base, optional_mark(mark), tone, upper);
}

bool soft_onset(std::u32string_view word) {
  // The onset is the leading part of the word, as long as vi_syllable reports it.
  const std::u32string_view onset = word.substr(0, vi_syllable::onset_length(word));
  return onset.empty() || onset == U"c" || onset == U"h" || onset == U"k" || onset == U"kh" ||
         onset == U"qu" || onset == U"th";
}

Validity check_with(std::u32string_view word, std::uint8_t tone, bool allow_coda_k) {
  return vi_syllable::check_with(word, tone, allow_coda_k);
}

}  // namespace mvl_core::transform::detail
