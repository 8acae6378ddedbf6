/*
 * Converts between letters and their parts (base letter, mark, tone, case) and places tone marks
 * on syllables. compose_char and decompose_char read the generated tables for common input and
 * fall back to the normaliser path in detail for the rest. strip_tone decomposes each character
 * and recomposes it toneless; tone_index picks a vowel position from the parsed syllable;
 * place_tone strips, finds that position on a lower-case copy and recomposes only that letter.
 */
#include "vi_syllable/tone.h"

#include <algorithm>

#include <mvl_unicode/unicode.h>

#include "generated_p.h"
#include "syllable_p.h"
#include "tone_p.h"
#include "vi_syllable/tables.h"

namespace vi_syllable {

char32_t compose_char(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper) {
  const std::uint8_t m = mark_to_byte(mark);
  // Only a to z with a mark byte up to NO_MARK reads the table; a tone above 5 reads column 0, so
  // it adds no tone.
  if (base < U'a' || base > U'z' || m > NO_MARK) return detail::compose_slow(base, mark, tone, upper);
  return generated::COMPOSED[base - U'a'][m][tone <= 5 ? tone : 0][upper];
}

DecomposedChar decompose_char(char32_t c) {
  // ASCII is split without a table: A to Z fold by a fixed offset, and every other ASCII character
  // is its own base with no mark and tone 0.
  if (c < 0x80) {
    const bool upper = c >= U'A' && c <= U'Z';
    return {upper ? c + (U'a' - U'A') : c, upper, std::nullopt, 0};
  }
  const auto& list = generated::DECOMPOSED;
  // DECOMPOSED is searched as a list sorted by character; a character not in it goes through the
  // slow path.
  const auto it =
      std::lower_bound(list.begin(), list.end(), c,
                       [](const generated::Decomposed& entry, char32_t key) { return entry.c < key; });
  if (it != list.end() && it->c == c) return it->d;
  return detail::decompose_slow(c);
}

StrippedText strip_tone(std::u32string_view text) {
  StrippedText out;
  out.text.reserve(text.size());
  // Returns the unmarked letter for each of the six vowels with a breve, circumflex or horn and
  // any other character unchanged, so đ stays đ; relax relies on a changed result to know a
  // position has a second spelling.
  for (char32_t c : text) {
    const DecomposedChar d = decompose_char(c);
    out.text.push_back(compose_char(d.base, d.mark, 0, d.upper));
    // The tone kept is the last nonzero one, so "áà" yields tone 2 and text "aa".
    if (d.tone != 0) out.tone = d.tone;
  }
  return out;
}

std::optional<std::size_t> tone_index(std::u32string_view text, ToneStyle style) {
  return tone_index(parse_view(text), style);
}

// Rules apply in order: ơ first, then any other marked vowel, the last vowel before a coda, the
// middle of three, a lone vowel, and for oa, oe and uy the style picks first or second. The onset
// length is added, so "hoa" gives 1 in the old style and 2 in the new.
std::optional<std::size_t> tone_index(const SyllableView& s, ToneStyle style) {
  const std::u32string_view v = s.vowel;
  const std::size_t n = s.onset.size();
  if (v.empty()) return std::nullopt;
  if (const std::size_t p = v.find(U'ơ'); p != std::u32string_view::npos) return n + p;
  if (const std::size_t p = v.find_first_of(MARKED_VOWELS); p != std::u32string_view::npos) return n + p;
  if (!s.coda.empty()) return n + v.size() - 1;
  if (v.size() == 3) return n + 1;
  if (v.size() == 1) return n;
  if (v == U"oa" || v == U"oe" || v == U"uy") return style == ToneStyle::New ? n + 1 : n;
  return n;
}

std::u32string place_tone(std::u32string_view text, std::uint8_t tone, ToneStyle style) {
  std::u32string out = strip_tone(text).text;
  if (tone == 0) return out;
  // Lower-case one character at a time so indices stay those of the text.
  std::u32string lower = out;
  for (char32_t& c : lower) c = unicode::to_lower_single(c);
  const std::optional<std::size_t> at = tone_index(lower, style);
  // A text with no vowel keeps no tone at all, so "bć" becomes "bc".
  if (!at) return out;
  const DecomposedChar d = decompose_char(out[*at]);
  out[*at] = compose_char(d.base, d.mark, tone, d.upper);
  return out;
}

std::string place_tone(std::string_view utf8, std::uint8_t tone, ToneStyle style) {
  return unicode::encode_utf8(place_tone(unicode::decode_utf8(utf8), tone, style));
}

}  // namespace vi_syllable
