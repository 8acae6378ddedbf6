// Helpers shared by tests that run the syllable rules over real words; link the
// target vi-syllable-test-support, which also defines MVL_HUNSPELL_VI, the path
// of the Vietnamese hunspell list.
#pragma once

#include <algorithm>
#include <fstream>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mvl_unicode/unicode.h>

#include "vi_syllable/syllable.h"
#include "vi_syllable/tone.h"

// Readable failure messages.
namespace vi_syllable {

inline void PrintTo(Validity v, std::ostream* os) {
  static constexpr const char* NAMES[] = {"Valid", "Incomplete", "Invalid"};
  const int n = static_cast<int>(v);
  *os << (n <= 2 ? NAMES[n] : "Validity?") << " (" << n << ')';
}

inline void PrintTo(const DecomposedChar& d, std::ostream* os) {
  *os << "{base U+" << std::hex << static_cast<std::uint32_t>(d.base) << std::dec
      << (d.upper ? ", upper" : ", lower") << ", mark " << int(mark_to_byte(d.mark)) << ", tone "
      << int(d.tone) << '}';
}

}  // namespace vi_syllable

namespace vi_syllable_test {

inline std::string u8(std::u32string_view text) { return unicode::encode_utf8(text); }

// Words of the Vietnamese hunspell list that the syllable rules reject on
// purpose; each reason names the rule.
struct Loanword {
  std::string_view word;
  std::string_view reason;
};

inline constexpr Loanword LOANWORDS[] = {
    {"web", "w is neither an onset nor a vowel"},
    {"gram", "no vowel after the onset g"},
    {"email", "two vowel runs"},
    {"basoi", "two vowel runs"},
    {"internet", "two vowel runs"},
    {"intranet", "two vowel runs"},
    {"palăng", "two vowel runs"},
    {"tivi", "two vowel runs"},
    {"tout", "ou is no vowel cluster"},
    {"gen", "g does not stand before e"},
    {"ka", "k stands only before e, ê, i, y"},
    {"gip", "a stop coda needs the acute or the dot below"},
    {"têt", "a stop coda needs the acute or the dot below"},
    {"xit", "a stop coda needs the acute or the dot below"},
    {"v", "an onset alone is not a syllable"},
};

inline bool is_loanword(std::string_view word) {
  return std::any_of(std::begin(LOANWORDS), std::end(LOANWORDS),
                     [&](const Loanword& l) { return l.word == word; });
}

// The single all-lower-case words of a hunspell .dic file (first line a count,
// "/flags" stripped), composed; nothing when the file cannot be read.
inline std::optional<std::vector<std::u32string>> read_hunspell_words(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::u32string> words;
  std::string line;
  std::getline(in, line);  // entry count
  while (std::getline(in, line)) {
    if (const std::size_t slash = line.find('/'); slash != std::string::npos) line.resize(slash);
    const std::u32string word = unicode::nfc(unicode::trim(unicode::decode_utf8(line)));
    if (word.empty()) continue;
    const bool lower_letters = std::all_of(word.begin(), word.end(), [](char32_t c) {
      return unicode::is_alphabetic(c) && !unicode::is_uppercase(c);
    });
    if (lower_letters) words.push_back(word);
  }
  return words;
}

}  // namespace vi_syllable_test
