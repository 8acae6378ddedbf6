#include "mvl_unicode/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string_view> words;
};

const SplitCase SPLIT_CASES[] = {
    {"empty", "", {}},
    {"only_white_space", " \n\t ", {}},
    {"runs_and_ends", "  một   hai\tba\n", {"một", "hai", "ba"}},
    // NBSP, ideographic space, line separator, NEL and the C0 separators are
    // White_Space; zero-width space, BOM and the Mongolian vowel separator are not.
    {"unicode_white_space",
     "\u00A0a\u3000b\u2028c\u0085d\te\x0B"
     "f\x0C"
     "g\rh\u200Bi\uFEFFj\u180Ek\u205F",
     {"a", "b", "c", "d", "e", "f", "g", "h\u200Bi\uFEFFj\u180Ek"}},
    // Bytes that are not UTF-8 stay in the word, as they are.
    {"stray_byte", "a\xFF b", {"a\xFF", "b"}},
    {"truncated_before_space", "\xE1\xBB a", {"\xE1\xBB", "a"}},
    // A cut-off lead byte does not swallow the NBSP after it.
    {"cut_lead_before_nbsp", "x\xE1\xC2\xA0y", {"x\xE1", "y"}},
};

TEST(Words, SplitAtWhiteSpace) {
  for (const SplitCase& c : SPLIT_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unicode::split_words(c.text), c.words);
  }
}

TEST(Words, AreViewsOfTheText) {
  const std::string text = "ab cd";
  const std::vector<std::string_view> words = unicode::split_words(text);
  ASSERT_EQ(words.size(), 2U);
  EXPECT_EQ(words[1].data(), text.data() + 3);
}

struct CountCase {
  std::string text;
  std::size_t chars;
};

const CountCase COUNT_CASES[] = {
    {"", 0},
    {"việt", 4},
    {"vie\xCC\xA3\xCC\x82t", 6},  // decomposed: two marks of their own
    {"\xF0\x9F\x98\x80", 1},
    {"a\x80"
     "b",
     3},
    {"\xE1\xBB", 1},      // one ill-formed subpart
    {"\xC0\xAF", 2},      // overlong lead: two
    {"\xED\xA0\x80", 3},  // encoded surrogate
    {"\xF0\x9F\x98!", 2},
};

TEST(CharCount, CountsAsDecodingDoes) {
  for (const CountCase& c : COUNT_CASES) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unicode::char_count(c.text), c.chars);
    EXPECT_EQ(unicode::char_count(c.text), unicode::decode_utf8(c.text).size());
  }
}

TEST(Letters, VowelsAreTheTwelveBareLowerCaseOnes) {
  for (char32_t c : std::u32string_view(U"aăâeêioôơuưy")) EXPECT_TRUE(unicode::is_vowel(c)) << +c;
  for (char32_t c : std::u32string_view(U"AĂÊbdđáạỳwq\u0301")) EXPECT_FALSE(unicode::is_vowel(c)) << +c;
}

}  // namespace
