// compose_char and decompose_char straight through the normaliser; the
// build-time generator makes the letter tables with these.
#include <mvl_unicode/unicode.h>

#include <string>

#include "tone_p.h"

namespace vi_syllable {

namespace {

// Indexed by tone number 1..5; slot 0 is never read, since tone 0 adds no mark.
constexpr char32_t TONE_MARKS[] = {0, 0x0301, 0x0300, 0x0309, 0x0303, 0x0323};

// The combining mark for each vowel mark; Stroke gives 0 because đ is a letter of its own, not a
// combining mark.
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

// Builds base, combining vowel mark and combining tone, composes with NFC and keeps only the first
// character. When no precomposed form exists the leftover marks are dropped: b with a circumflex
// composes to b followed by the mark, and front() gives b.
char32_t compose_slow(char32_t base, std::optional<Mark> mark, std::uint8_t tone, bool upper) {
  std::u32string seq;
  // Stroke changes only d; on any other base it adds nothing.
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
  // to_upper_single keeps c when its upper-case mapping is more than one character.
  return upper ? unicode::to_upper_single(c) : c;
}

// Lowers first so that case can be recorded, then splits the lower-case letter with NFD and reads
// the marks after the base; marks not in the switch are ignored, so ü gives u.
DecomposedChar decompose_slow(char32_t c) {
  const char32_t lower = unicode::to_lower_single(c);
  DecomposedChar out;
  out.upper = lower != c;
  // đ has no canonical decomposition, so NFD could not reveal its stroke.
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

}  // namespace vi_syllable
