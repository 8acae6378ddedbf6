// Letters as base + vowel mark + tone + case, and where a syllable's tone goes.
//
// Tone numbers: 0 none, 1 acute, 2 grave, 3 hook above, 4 tilde, 5 dot below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vi_syllable/syllable.h"

namespace vi_syllable {

enum class Mark : std::uint8_t {
  Circumflex = 0,  // â ê ô
  Breve = 1,       // ă
  Horn = 2,        // ơ ư
  Stroke = 3,      // đ
};

// The byte that stands for "no mark" where a mark is stored in one byte.
inline constexpr std::uint8_t NO_MARK = 4;

constexpr std::uint8_t mark_to_byte(std::optional<Mark> mark) {
  return mark ? static_cast<std::uint8_t>(*mark) : NO_MARK;
}
// Any byte above 3 reads as no mark.
constexpr std::optional<Mark> mark_from_byte(std::uint8_t byte) {
  if (byte < NO_MARK) return static_cast<Mark>(byte);
  return std::nullopt;
}

// Decides only the open syllables with the vowel run oa, oe or uy:
// Old puts the tone on the first vowel (hòa), New on the second (hoà).
enum class ToneStyle : std::uint8_t { Old = 0, New = 1 };

struct DecomposedChar {
  char32_t base = 0;  // lower case; d for đ and Đ
  bool upper = false;
  std::optional<Mark> mark;
  std::uint8_t tone = 0;
  bool operator==(const DecomposedChar&) const = default;
};

// One precomposed character from a lower-case base letter. Marks or tones with
// no precomposed form are dropped (a mark on a consonant gives the consonant);
// tone values above 5 add nothing; upper applies only when the upper-case
// mapping is a single character.
char32_t compose_char(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper);
// Diacritics other than the Vietnamese marks and tones are dropped (ü -> u).
DecomposedChar decompose_char(char32_t c);

struct StrippedText {
  std::u32string text;
  std::uint8_t tone = 0;  // of the last toned character, 0 when none
  bool operator==(const StrippedText&) const = default;
};
// Removes every tone; case and vowel marks stay.
StrippedText strip_tone(std::u32string_view text);

// Index of the letter that carries the tone of a lower-case word without tones,
// or nothing when the word has no vowel.
std::optional<std::size_t> tone_index(std::u32string_view text, ToneStyle style);
// The same on parse_view of the text.
std::optional<std::size_t> tone_index(const SyllableView& parts, ToneStyle style);

// The text with its tone removed and, unless tone is 0, set on the right letter.
std::u32string place_tone(std::u32string_view text, std::uint8_t tone, ToneStyle style);

// UTF-8 conveniences.
std::string place_tone(std::string_view utf8, std::uint8_t tone, ToneStyle style);

}  // namespace vi_syllable
