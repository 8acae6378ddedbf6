// Splitting a written Vietnamese syllable into onset, vowel run and coda, and
// judging whether it is valid, can still become valid, or never can.
//
// Every function takes the lower-case word without tone marks (vowel marks and
// đ included); the tone travels separately as a tone number 0..5 (0 none,
// 1 acute, 2 grave, 3 hook above, 4 tilde, 5 dot below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vi_syllable {

enum class Validity : std::uint8_t {
  Valid = 0,       // a complete syllable for the given tone
  Incomplete = 1,  // not yet valid, but more letters or marks can make it so
  Invalid = 2,     // no continuation can make it valid
};

struct Syllable {
  std::u32string onset;  // leading consonants, possibly empty
  std::u32string vowel;  // the run of vowel letters right after the onset
  std::u32string coda;   // everything after the vowel run, any characters
  std::size_t onset_len = 0;

  // Character index just past the vowel run.
  std::size_t cluster_end() const { return onset_len + vowel.size(); }
  bool operator==(const Syllable&) const = default;
};

// Accepts any text; onset + vowel + coda always gives the text back.
Syllable parse(std::u32string_view text);

// The parts of parse(text) as views into the text, without copies. Callers
// that judge one text several times split it once and pass the parts on.
struct SyllableView {
  std::u32string_view onset;
  std::u32string_view vowel;
  std::u32string_view coda;
};
SyllableView parse_view(std::u32string_view text);
// Letters of the onset that begins the text: the onset of parse(text),
// decided by the first three letters alone.
std::size_t onset_length(std::u32string_view text);

// The judgement after each key. With allow_coda_k, "k" counts as a coda and a stop.
Validity check_with(std::u32string_view text, std::uint8_t tone, bool allow_coda_k);
Validity check(std::u32string_view text, std::uint8_t tone);
// The judgement of a finished word: a syllable ending in a stop must carry the
// acute or the dot below.
Validity check_final(std::u32string_view text, std::uint8_t tone, bool allow_coda_k);
// The same on a text and its parse_view(text).
Validity check_with(std::u32string_view text, const SyllableView& parts, std::uint8_t tone,
                    bool allow_coda_k);
Validity check_final(std::u32string_view text, const SyllableView& parts, std::uint8_t tone,
                     bool allow_coda_k);

// False only for the grave, hook above and tilde on a word ending in a stop.
bool tone_allowed_with(std::u32string_view text, std::uint8_t tone, bool allow_coda_k);
bool tone_allowed(std::u32string_view text, std::uint8_t tone);
bool tone_allowed_with(const SyllableView& parts, std::uint8_t tone, bool allow_coda_k);

// UTF-8 conveniences.
Validity check_with(std::string_view utf8, std::uint8_t tone, bool allow_coda_k);
Validity check_final(std::string_view utf8, std::uint8_t tone, bool allow_coda_k);

}  // namespace vi_syllable
