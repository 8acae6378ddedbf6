// Allocation-free parse used on the per-key path.
#pragma once

#include <string_view>

namespace vi_syllable::detail {

struct SyllableView {
  std::u32string_view onset;
  std::u32string_view vowel;
  std::u32string_view coda;
};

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

SyllableView parse_view(std::u32string_view text);

}  // namespace vi_syllable::detail
