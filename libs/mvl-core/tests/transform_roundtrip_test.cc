// Every syllable of the Vietnamese hunspell list (read at run time) turns into
// keys and back under each typing convention, in lower case, capitalised
// and in capitals.
#include <gtest/gtest.h>

#include <mvl_unicode/unicode.h>

#include <optional>
#include <string>
#include <vector>

#include "mvl_core/transform.h"
#include "vi_syllable_test_support.h"

namespace {

using mvl_core::rules::InputMethodSpec;
using mvl_core::transform::TransformOptions;
namespace rules = mvl_core::rules;

// The all-lower-case words of the list, without the loanwords that the syllable
// rules reject on purpose.
std::optional<std::vector<std::u32string>> read_words(const std::string& path) {
  auto words = vi_syllable_test::read_hunspell_words(path);
  if (!words) return std::nullopt;
  std::erase_if(
      *words, [](const std::u32string& w) { return vi_syllable_test::is_loanword(vi_syllable_test::u8(w)); });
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
