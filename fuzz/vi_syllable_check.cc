// Any text, tone and flag: parsing gives the text back, judgements stay in range,
// and tone placement keeps the length and is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <mvl_unicode/unicode.h>

#include "vi_syllable/vi_syllable.h"

using namespace vi_syllable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The tone is the low three bits (0 to 7, not limited to real tones), bit 3 allows a k coda, and
  // bit 4 picks the new style.
  const std::uint8_t tone = data[0] & 0x07;
  const bool allow_coda_k = data[0] & 0x08;
  const ToneStyle style = data[0] & 0x10 ? ToneStyle::New : ToneStyle::Old;
  const std::u32string text =
      unicode::decode_utf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  const Syllable s = parse(text);
  // The three parts must rebuild the text exactly, and the cluster end must stay within it.
  if (s.onset + s.vowel + s.coda != text || s.cluster_end() > text.size()) std::abort();
  // Both judgements must fall in 0 to 2 for any tone, even an out-of-range one.
  if (static_cast<int>(check_with(text, tone, allow_coda_k)) > 2) std::abort();
  if (static_cast<int>(check_final(text, tone, allow_coda_k)) > 2) std::abort();
  (void)tone_allowed_with(text, tone, allow_coda_k);

  if (const auto at = tone_index(text, style); at && *at >= text.size()) std::abort();
  const std::u32string placed = place_tone(text, tone, style);
  if (placed.size() != text.size()) std::abort();
  // Placing the same tone on already-placed text must change nothing.
  if (place_tone(placed, tone, style) != placed) std::abort();
  if (strip_tone(placed).text.size() != text.size()) std::abort();
  return 0;
}
