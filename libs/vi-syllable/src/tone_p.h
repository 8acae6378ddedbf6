// compose_char and decompose_char straight through the normaliser, without the
// precomputed tables; the tables are built from these.
#pragma once

#include <cstdint>
#include <optional>

#include "vi_syllable/tone.h"

namespace vi_syllable::detail {

char32_t compose_slow(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper);
DecomposedChar decompose_slow(char32_t c);

}  // namespace vi_syllable::detail
