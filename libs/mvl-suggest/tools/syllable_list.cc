/*
 * Builds the Vietnamese syllable list by brute force. Every onset (including none) is combined
 * with every vowel cluster and every coda (including none), and each combination is tried under
 * tones 0 to 5. A combination is kept when vi_syllable::check_with accepts it, with the tone then
 * placed in the old style and the result encoded as UTF-8.
 */
#include "syllable_list.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "mvl_unicode/unicode.h"
#include "vi_syllable/syllable.h"
#include "vi_syllable/tables.h"
#include "vi_syllable/tone.h"

namespace mvl_suggest {

std::string syllable_list() {
  std::vector<std::u32string_view> onsets = {U""};
  for (std::u32string_view o : vi_syllable::ONSETS) onsets.push_back(o);
  for (std::u32string_view o : vi_syllable::EXTRA_ONSETS) onsets.push_back(o);

  // A set, so a cluster that appears in both the open and the closed tables is tried only once.
  std::set<std::u32string_view> vowels;
  for (std::u32string_view v : vi_syllable::OPEN_CLUSTERS) vowels.insert(v);
  for (std::u32string_view v : vi_syllable::CLOSED_CLUSTERS) vowels.insert(v);

  std::vector<std::u32string_view> codas = {U""};
  for (std::u32string_view c : vi_syllable::CODAS) codas.push_back(c);

  std::set<std::string> syllables;  // std::string orders by bytes
  for (std::u32string_view onset : onsets) {
    for (std::u32string_view vowel : vowels) {
      for (std::u32string_view coda : codas) {
        const std::u32string text = std::u32string(onset) + std::u32string(vowel) + std::u32string(coda);
        for (std::uint8_t tone = 0; tone <= 5; ++tone) {
          if (vi_syllable::check_with(text, tone, false) != vi_syllable::Validity::Valid) continue;
          syllables.insert(
              unicode::encode_utf8(vi_syllable::place_tone(text, tone, vi_syllable::ToneStyle::Old)));
        }
      }
    }
  }
  // The set has already sorted the syllables by bytes and dropped any spelling reached through two
  // different combinations; each syllable gets one line ending in '\n'.
  std::string out;
  for (const std::string& s : syllables) {
    out += s;
    out += '\n';
  }
  return out;
}

}  // namespace mvl_suggest
