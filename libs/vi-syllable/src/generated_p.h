// The letter and syllable tables as vi_syllable_tablegen writes them at build
// time: constant data, nothing to compute at run time.
#pragma once

#include <span>
#include <string_view>

#include "vi_syllable/tone.h"

namespace vi_syllable::generated {

// compose_char for the bases a..z: [base - 'a'][mark byte][tone][upper].
extern const char32_t COMPOSED[26][NO_MARK + 1][6][2];

// decompose_char of every character of COMPOSED, sorted by character.
struct Decomposed {
  char32_t c;
  DecomposedChar d;
};
extern const std::span<const Decomposed> DECOMPOSED;

// The members of SyllableTables, each set in TextSet order and each map by key.
using Texts = std::span<const std::u32string_view>;
struct MapEntry {
  std::u32string_view key;
  Texts texts;
};
extern const Texts ONSET_PREFIXES;
extern const Texts OPEN_EXACT;
extern const Texts CLOSED_EXACT;
extern const Texts CH_NH_EXACT;
extern const Texts RELAXED_PREFIXES;
extern const std::span<const MapEntry> CODA_PREFIX_MAP;
extern const std::span<const MapEntry> CODA_PREFIX_MAP_K;

}  // namespace vi_syllable::generated
