// Allocation-free parse used on the per-key path.
#pragma once

#include <string_view>

#include <mvl_unicode/text.h>

namespace vi_syllable::detail {

using unicode::is_vowel;

}  // namespace vi_syllable::detail
