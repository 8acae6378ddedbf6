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

// Grapheme clusters: the positions where one begins, the end included.
struct ClusterCase {
  const char* name;
  std::u32string text;
  std::vector<std::size_t> breaks;
};

const ClusterCase CLUSTER_CASES[] = {
    {"empty", U"", {0}},
    {"letter_and_mark", U"a\u0301b", {0, 2, 3}},
    {"hangul_jamo_l_v_t", U"\u1100\u1161\u11A8x", {0, 3, 4}},
    {"hangul_lv_and_t", U"\uAC00\u11A8\uAC00", {0, 2, 3}},
    {"two_part_vowel", U"\u0B15\u0B47\u0B3E\u0B15", {0, 3, 4}},
    {"spacing_mark_after_space", U" \u0B47", {0, 2}},
    {"prepend", U"\u0600a ", {0, 2, 3}},
    {"flags_in_pairs", U"\U0001F1FB\U0001F1F3\U0001F1FA\U0001F1F8\U0001F1EB", {0, 2, 4, 5}},
    {"zwj_sequence", U"\U0001F469\u200D\U0001F4BBx", {0, 3, 4}},
    {"mark_on_emoji", U"\U0001F600\u0301 ", {0, 2, 3}},
    {"mark_after_line_break", U"\r\n\u0301", {0, 2, 3}},
};

TEST(Graphemes, BreakWhereAClusterBegins) {
  for (const ClusterCase& c : CLUSTER_CASES) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> breaks;
    for (std::size_t i = 0; i <= c.text.size(); ++i) {
      if (unicode::is_grapheme_break(c.text, i)) breaks.push_back(i);
    }
    EXPECT_EQ(breaks, c.breaks);
  }
}

TEST(Graphemes, MarksAndDependentJamoContinueACluster) {
  for (char32_t c : std::u32string_view(U"\u0301\u200D\u0B47\u0B3E\u1161\u11A8\u0E33")) {
    EXPECT_TRUE(unicode::continues_grapheme(c)) << std::hex << +c;
  }
  for (char32_t c : std::u32string_view(U"a \u1100\uAC00\u0600\U0001F600\U0001F1FB\u0B15")) {
    EXPECT_FALSE(unicode::continues_grapheme(c)) << std::hex << +c;
  }
}

TEST(Letters, VowelsAreTheTwelveBareLowerCaseOnes) {
  for (char32_t c : std::u32string_view(U"aăâeêioôơuưy")) EXPECT_TRUE(unicode::is_vowel(c)) << +c;
  for (char32_t c : std::u32string_view(U"AĂÊbdđáạỳwq\u0301")) EXPECT_FALSE(unicode::is_vowel(c)) << +c;
}

}  // namespace
