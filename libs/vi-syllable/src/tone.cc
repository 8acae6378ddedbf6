#include "vi_syllable/tone.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <mvl_unicode/unicode.h>

#include "syllable_p.h"
#include "tone_p.h"
#include "vi_syllable/tables.h"

namespace vi_syllable {

namespace {

constexpr char32_t TONE_MARKS[] = {0, 0x0301, 0x0300, 0x0309, 0x0303, 0x0323};

constexpr char32_t mark_char(Mark mark) {
  switch (mark) {
    case Mark::Circumflex: return 0x0302;
    case Mark::Breve: return 0x0306;
    case Mark::Horn: return 0x031B;
    case Mark::Stroke: break;
  }
  return 0;
}

}  // namespace

namespace detail {

char32_t compose_slow(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper) {
  std::u32string seq;
  if (mark == Mark::Stroke) {
    seq.push_back(base == U'd' ? U'đ' : base);
  } else {
    seq.push_back(base);
    // An out-of-range Mark value adds nothing.
    if (const char32_t m = mark ? mark_char(*mark) : 0; m != 0) seq.push_back(m);
  }
  if (tone >= 1 && tone <= 5) seq.push_back(TONE_MARKS[tone]);
  const std::u32string composed = unicode::nfc(seq);
  const char32_t c = composed.empty() ? base : composed.front();
  return upper ? unicode::to_upper_single(c) : c;
}

DecomposedChar decompose_slow(char32_t c) {
  const char32_t lower = unicode::to_lower_single(c);
  DecomposedChar out;
  out.upper = lower != c;
  if (lower == U'đ') {
    out.base = U'd';
    out.mark = Mark::Stroke;
    return out;
  }
  const std::u32string parts = unicode::nfd(std::u32string_view(&lower, 1));
  out.base = parts.empty() ? lower : parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    switch (parts[i]) {
      case 0x0302: out.mark = Mark::Circumflex; break;
      case 0x0306: out.mark = Mark::Breve; break;
      case 0x031B: out.mark = Mark::Horn; break;
      case 0x0301: out.tone = 1; break;
      case 0x0300: out.tone = 2; break;
      case 0x0309: out.tone = 3; break;
      case 0x0303: out.tone = 4; break;
      case 0x0323: out.tone = 5; break;
      default: break;
    }
  }
  return out;
}

}  // namespace detail

namespace {

using detail::compose_slow;
using detail::decompose_slow;

// compose_slow and decompose_slow precomputed for the bases a..z; the
// composition runs through the normaliser only for other bases.
struct LetterTables {
  // [base - 'a'][mark byte][tone][upper]
  std::array<std::array<std::array<std::array<char32_t, 2>, 6>, NO_MARK + 1>, 26> composed{};
  // Every character of `composed` with its decomposition, sorted by character.
  std::vector<std::pair<char32_t, DecomposedChar>> decomposed;
};

const LetterTables& letter_tables() {
  static const LetterTables T = [] {
    LetterTables t;
    for (char32_t base = U'a'; base <= U'z'; ++base) {
      for (std::uint8_t m = 0; m <= NO_MARK; ++m) {
        for (std::uint8_t tone = 0; tone <= 5; ++tone) {
          for (bool upper : {false, true}) {
            const char32_t c = compose_slow(base, mark_from_byte(m), tone, upper);
            t.composed[base - U'a'][m][tone][upper] = c;
            t.decomposed.emplace_back(c, decompose_slow(c));
          }
        }
      }
    }
    std::sort(t.decomposed.begin(), t.decomposed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    t.decomposed.erase(std::unique(t.decomposed.begin(), t.decomposed.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       t.decomposed.end());
    return t;
  }();
  return T;
}

}  // namespace

char32_t compose_char(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper) {
  const std::uint8_t m = mark_to_byte(mark);
  if (base < U'a' || base > U'z' || m > NO_MARK) return compose_slow(base, mark, tone, upper);
  return letter_tables().composed[base - U'a'][m][tone <= 5 ? tone : 0][upper];
}

DecomposedChar decompose_char(char32_t c) {
  if (c < 0x80) {
    const bool upper = c >= U'A' && c <= U'Z';
    return {upper ? c + (U'a' - U'A') : c, upper, std::nullopt, 0};
  }
  const auto& list = letter_tables().decomposed;
  const auto it = std::lower_bound(list.begin(), list.end(), c,
                                   [](const auto& entry, char32_t key) { return entry.first < key; });
  if (it != list.end() && it->first == c) return it->second;
  return decompose_slow(c);
}

StrippedText strip_tone(std::u32string_view text) {
  StrippedText out;
  out.text.reserve(text.size());
  for (char32_t c : text) {
    const DecomposedChar d = decompose_char(c);
    out.text.push_back(compose_char(d.base, d.mark, 0, d.upper));
    if (d.tone != 0) out.tone = d.tone;
  }
  return out;
}

std::optional<std::size_t> tone_index(std::u32string_view text, ToneStyle style) {
  const detail::SyllableView s = detail::parse_view(text);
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
  if (!at) return out;
  const DecomposedChar d = decompose_char(out[*at]);
  out[*at] = compose_char(d.base, d.mark, tone, d.upper);
  return out;
}

std::string place_tone(std::string_view utf8, std::uint8_t tone, ToneStyle style) {
  return unicode::encode_utf8(place_tone(unicode::decode_utf8(utf8), tone, style));
}

}  // namespace vi_syllable
