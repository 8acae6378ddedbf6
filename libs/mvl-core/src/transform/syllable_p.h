// The syllable services the composer uses, in the form it needs them: word
// texts as views of scalar values, marks as the mark byte (NO_MARK for none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <mvl_unicode/text.h>
#include <mvl_unicode/unicode.h>
#include <vi_syllable/syllable.h>
#include <vi_syllable/tone.h>

#include "mvl_core/word_state.h"

namespace mvl_core::transform::detail {

using vi_syllable::Mark;
using vi_syllable::Validity;

using unicode::is_vowel;

inline bool is_ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }

char32_t compose_slow(char32_t base, Mark mark, std::uint8_t tone, bool upper);

// compose_char with the mark byte; answers common letters from a table.
inline char32_t compose(char32_t base, Mark mark, std::uint8_t tone, bool upper) {
  if (mark == NO_MARK && tone == 0 && !upper && base < 0x80) return base;
  return compose_slow(base, mark, tone, upper);
}

inline char32_t lower_key(char32_t key) {
  if (key < 0x80) return key >= U'A' && key <= U'Z' ? key + (U'a' - U'A') : key;
  return unicode::to_lower_single(key);
}

// Up to Letters::CAPACITY characters without heap storage (left
// uninitialised past `size`).
struct WordText {
  std::array<char32_t, Letters::CAPACITY> buf;
  std::size_t size = 0;
  std::u32string_view view() const { return {buf.data(), size}; }
};

WordText toneless_text(std::span<const Letter> letters);

using vi_syllable::SyllableView;

struct Span {
  std::size_t onset_len;
  std::size_t cluster_end;
};
inline Span span_of(const SyllableView& parts) {
  return {parts.onset.size(), parts.onset.size() + parts.vowel.size()};
}
inline Span parse_span(std::u32string_view word) { return span_of(vi_syllable::parse_view(word)); }
// The onset of the word is empty or one of c, h, k, kh, qu, th (a horned "uo"
// after it may end the word as "uơ").
bool soft_onset(std::u32string_view word);

Validity check_with(std::u32string_view word, std::uint8_t tone, bool allow_coda_k);

}  // namespace mvl_core::transform::detail
