#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvl_unicode/unicode.h"
#include "session/text_p.h"

namespace mvl_engine::session_text {
namespace {

// Every character the composed-text test lets through, then one on each side
// of its ranges.
std::vector<char32_t> composed_chars() {
  std::vector<char32_t> chars;
  for (char32_t c = 1; c < 0x300; ++c) chars.push_back(c);
  for (char32_t c = 0x1E00; c <= 0x1EFF; ++c) chars.push_back(c);
  return chars;
}

// The session shows such text without normalising it: that is only sound when
// normalisation would give back every such text unchanged, which holds when it
// gives back each character and each pair of them.
TEST(SessionText, ComposedTextIsAlreadyNormalised) {
  const std::vector<char32_t> chars = composed_chars();
  for (char32_t a : chars) {
    const std::u32string one(1, a);
    ASSERT_TRUE(is_composed(one));
    ASSERT_EQ(unicode::nfc(one), one) << std::hex << static_cast<unsigned>(a);
    for (char32_t b : chars) {
      const std::u32string two{a, b};
      ASSERT_EQ(unicode::nfc(two), two)
          << std::hex << static_cast<unsigned>(a) << " " << static_cast<unsigned>(b);
    }
  }
}

TEST(SessionText, CombiningMarksAndOtherScriptsAreNotComposed) {
  const std::u32string cases[] = {U"a\u0301", U"\u0300", U"\u1DFF", U"\u1F00", U"Vi\u1EC7t\u2126", U"\u212B"};
  for (const std::u32string& text : cases) EXPECT_FALSE(is_composed(text));
  EXPECT_TRUE(is_composed(U"Ti\u1EBFng Vi\u1EC7t \u0111\u01B0\u1EE3c"));
  EXPECT_TRUE(is_composed(U""));
}

}  // namespace
}  // namespace mvl_engine::session_text
