// Allocation-free parse used on the per-key path.
#pragma once

#include <string_view>

#include <mvl_unicode/text.h>

namespace vi_syllable::detail {

struct SyllableView {
  std::u32string_view onset;
  std::u32string_view vowel;
  std::u32string_view coda;
};

using unicode::is_vowel;

SyllableView parse_view(std::u32string_view text);

}  // namespace vi_syllable::detail
