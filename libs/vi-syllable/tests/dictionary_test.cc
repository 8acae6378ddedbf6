// Runs the rules over the Vietnamese hunspell word list, read at run time.
#include <algorithm>

#include <gtest/gtest.h>

#include "vi_syllable/syllable.h"
#include "vi_syllable/tone.h"
#include "vi_syllable_test_support.h"

namespace vi_syllable {
namespace {

using vi_syllable_test::u8;

TEST(HunspellWords, ToneRoundTripAndValid) {
  const auto words = vi_syllable_test::read_hunspell_words(MVL_HUNSPELL_VI);
  if (!words) GTEST_SKIP() << "no Vietnamese hunspell list at " << MVL_HUNSPELL_VI;
  ASSERT_GT(words->size(), 5000u);

  std::size_t checked = 0;
  for (const std::u32string& word : *words) {
    const std::string word8 = u8(word);
    SCOPED_TRACE(word8);
    const StrippedText bare = strip_tone(word);
    // The list writes oa, oe and uy in either style ("hòa" beside "thuở"); the two
    // styles differ only there, so a word must come back in one of them.
    const std::u32string as_new = place_tone(bare.text, bare.tone, ToneStyle::New);
    const std::u32string as_old = place_tone(bare.text, bare.tone, ToneStyle::Old);
    EXPECT_TRUE(as_new == word || as_old == word)
        << "new style: " << u8(as_new) << ", old style: " << u8(as_old);

    if (vi_syllable_test::is_loanword(word8)) {
      EXPECT_NE(check_final(bare.text, bare.tone, false), Validity::Valid)
          << "listed as rejected but is valid";
      continue;
    }
    EXPECT_EQ(check_final(bare.text, bare.tone, false), Validity::Valid);
    ++checked;
  }
  EXPECT_GT(checked, 5000u);

  // Keeps the exclusion list to words the list really holds.
  for (const vi_syllable_test::Loanword& l : vi_syllable_test::LOANWORDS) {
    EXPECT_NE(std::find(words->begin(), words->end(), unicode::decode_utf8(l.word)), words->end())
        << l.word << " is not in the word list";
  }
}

}  // namespace
}  // namespace vi_syllable
