// Every syllable of the Vietnamese hunspell list (read at run time) turns into
// keys and back under each typing convention, in lower case, capitalised
// and in capitals.
#include <gtest/gtest.h>

#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_core/transform.h"

namespace {

using mvl_core::rules::InputMethodSpec;
using mvl_core::transform::TransformOptions;
namespace rules = mvl_core::rules;

// Loanwords of the list that the syllable rules reject on purpose.
constexpr std::string_view LOANWORDS[] = {
    "web", "gram", "email", "basoi", "internet", "intranet", "palăng", "tivi",
    "tout", "gen", "ka", "gip", "têt", "xit", "v",
};

// The all-lower-case words of a hunspell .dic file, composed.
std::optional<std::vector<std::u32string>> read_words(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::u32string> words;
  std::string line;
  std::getline(in, line);  // entry count
  while (std::getline(in, line)) {
    if (std::size_t slash = line.find('/'); slash != std::string::npos) line.resize(slash);
    std::u32string word = unicode::nfc(unicode::trim(unicode::decode_utf8(line)));
    if (word.empty()) continue;
    bool lower = std::all_of(word.begin(), word.end(), [](char32_t c) {
      return unicode::is_alphabetic(c) && !unicode::is_uppercase(c);
    });
    std::string utf8 = unicode::encode_utf8(word);
    bool loan = std::find(std::begin(LOANWORDS), std::end(LOANWORDS), utf8) != std::end(LOANWORDS);
    if (lower && !loan) words.push_back(word);
  }
  return words;
}

TEST(HunspellRoundTrip, ToRawThenTransformGivesTheWord) {
  std::optional<std::vector<std::u32string>> words = read_words(MVL_HUNSPELL_VI);
  if (!words) GTEST_SKIP() << "no Vietnamese hunspell list at " << MVL_HUNSPELL_VI;
  ASSERT_GT(words->size(), 5000u);

  TransformOptions opt;
  opt.w_as_u = true;
  opt.bracket_keys = true;
  for (const InputMethodSpec* spec : {&rules::TELEX, &rules::VNI, &rules::VIQR, &rules::SIMPLE_TELEX}) {
    std::size_t failures = 0;
    for (const std::u32string& lower : *words) {
      // The word as listed, capitalised and in capitals.
      std::u32string title = lower;
      title[0] = unicode::to_upper_single(title[0]);
      for (const std::u32string& word : {lower, title, unicode::to_upper(lower)}) {
        std::optional<std::u32string> keys = mvl_core::transform::to_raw(word, *spec);
        bool ok = false;
        std::u32string got;
        // The list writes the open oa, oe and uy in either tone style.
        for (vi_syllable::ToneStyle style : {vi_syllable::ToneStyle::New, vi_syllable::ToneStyle::Old}) {
          opt.tone_style = style;
          if (!keys) break;
          got = mvl_core::transform::transform(*keys, *spec, opt, false).text;
          if (got == word) {
            ok = mvl_core::transform::rebuild(word, *spec, opt) == keys;
            break;
          }
        }
        if (!ok && ++failures <= 20) {
          ADD_FAILURE() << spec->name << ": \"" << unicode::encode_utf8(word) << "\" keys \""
                        << (keys ? unicode::encode_utf8(*keys) : "(none)") << "\" give \""
                        << unicode::encode_utf8(got) << "\"";
        }
      }
    }
    EXPECT_EQ(failures, 0u) << spec->name;
  }
}

}  // namespace
