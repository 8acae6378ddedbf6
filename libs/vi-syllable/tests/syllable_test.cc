/*
 * Tests parse, which splits a text into onset, vowel and coda, with a fixed case table and with
 * every text of up to three letters against a rule written here. It then tests the validity
 * judgements of check, check_with and check_final, including tone against stop codas and k as a
 * coda, tone_allowed, and the UTF-8 overloads.
 */
#include "vi_syllable/syllable.h"

#include <gtest/gtest.h>

#include "vi_syllable_test_support.h"

namespace vi_syllable {
namespace {

using vi_syllable_test::u8;

struct ParseCase {
  std::u32string_view text, onset, vowel, coda;
};

// "gi" alone splits as g plus i while "gia" takes gi as onset; "qu" alone is an onset with no
// vowel; and texts without a usable start such as "q" and "fan" put every character in the coda.
const ParseCase PARSE_CASES[] = {
    {U"nghiêng", U"ngh", U"iê", U"ng"}, {U"giêng", U"gi", U"ê", U"ng"}, {U"gia", U"gi", U"a", U""},
    {U"gi", U"g", U"i", U""},           {U"gin", U"g", U"i", U"n"},     {U"quyt", U"qu", U"y", U"t"},
    {U"qu", U"qu", U"", U""},           {U"q", U"", U"", U"q"},         {U"xyz", U"x", U"y", U"z"},
    {U"oa", U"", U"oa", U""},           {U"đi", U"đ", U"i", U""},       {U"khuya", U"kh", U"uya", U""},
    {U"fan", U"", U"", U"fan"},         {U"", U"", U"", U""},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, SplitsOnsetVowelCoda) {
  const ParseCase& c = GetParam();
  const Syllable s = parse(c.text);
  EXPECT_EQ(u8(s.onset), u8(c.onset));
  EXPECT_EQ(u8(s.vowel), u8(c.vowel));
  EXPECT_EQ(u8(s.coda), u8(c.coda));
  EXPECT_EQ(s.onset_len, c.onset.size());
  EXPECT_EQ(s.cluster_end(), c.onset.size() + c.vowel.size());
  // The three parts joined give back the input, so for these cases parse drops and reorders
  // nothing.
  EXPECT_EQ(u8(s.onset + s.vowel + s.coda), u8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Words, ParseTest, testing::ValuesIn(PARSE_CASES));

// The onset ngh has 3 characters and the vowel iê 2, so the cluster ends at 5.
TEST(Parse, ClusterEndOfNghieng) { EXPECT_EQ(parse(U"nghiêng").cluster_end(), 5u); }

// Every text of up to three letters: the onset is the longest written onset
// that begins it, gi only before a vowel.
TEST(Parse, OnsetOfEveryShortText) {
  const std::u32string_view letters = U"abcdđeêghiklmnopqrstuvxyâăôơư";
  const std::u32string_view vowels = U"aăâeêioôơuưy";
  const std::u32string_view onsets[] = {U"ngh", U"ng", U"nh", U"gh", U"kh", U"ph", U"th", U"tr", U"ch",
                                        U"qu",  U"b",  U"c",  U"d",  U"đ",  U"g",  U"h",  U"k",  U"l",
                                        U"m",   U"n",  U"p",  U"r",  U"s",  U"t",  U"v",  U"x"};
  // gi counts as an onset only in a three-letter text whose third letter is a vowel; otherwise
  // onsets are tried longest first, so ngh wins over ng and n, and no match gives 0.
  auto expected = [&](std::u32string_view text) -> std::size_t {
    if (text.starts_with(U"gi") && text.size() == 3 && vowels.find(text[2]) != std::u32string_view::npos)
      return 2;
    for (std::u32string_view o : onsets) {
      if (text.starts_with(o)) return o.size();
    }
    return 0;
  };
  std::u32string text;
  for (char32_t a : letters) {
    // A leading space stands for no letter, so the loops also produce one- and two-letter texts; a
    // third letter after a blank second one is dropped, so short texts are checked more than once.
    for (char32_t b : U" " + std::u32string(letters)) {
      for (char32_t c : U" " + std::u32string(letters)) {
        text.assign(1, a);
        if (b != U' ') text.push_back(b);
        if (b != U' ' && c != U' ') text.push_back(c);
        ASSERT_EQ(parse(text).onset_len, expected(text)) << u8(text);
      }
    }
  }
}

struct CheckCase {
  std::u32string_view text;
  std::uint8_t tone;
  bool allow_coda_k;
  Validity expected;
};

// One-letter names keep each row of the case tables short enough to read at a glance.
constexpr Validity V = Validity::Valid, I = Validity::Incomplete, X = Validity::Invalid;

// Incomplete marks texts such as "ngh", "ă" or "tien" that are judged unfinished rather than
// wrong; Invalid covers wrong letters, capitals, tone marks inside the text and clusters such as
// "ae".
const CheckCase CHECK_CASES[] = {
    {U"", 0, false, I},
    {U"ngh", 0, false, I},
    {U"q", 0, false, I},
    {U"w", 0, false, X},
    {U"bc", 0, false, X},
    {U"Ba", 0, false, X},
    {U"a", 0, false, V},
    {U"ă", 0, false, I},
    {U"ai", 0, false, V},
    {U"ae", 0, false, X},
    {U"uơ", 0, false, V},
    {U"ươ", 0, false, I},
    {U"uo", 0, false, I},
    {U"ke", 0, false, V},
    {U"ka", 0, false, X},
    {U"ce", 0, false, X},
    {U"ca", 0, false, V},
    {U"ghe", 0, false, V},
    {U"gha", 0, false, X},
    {U"nghe", 0, false, V},
    {U"ngha", 0, false, X},
    {U"nge", 0, false, X},
    {U"nga", 0, false, V},
    {U"ge", 0, false, X},
    {U"gi", 0, false, V},
    {U"gy", 0, false, V},
    {U"quu", 0, false, X},
    {U"quy", 0, false, V},
    {U"qua", 0, false, V},
    {U"anh", 0, false, V},
    {U"ênh", 0, false, V},
    {U"enh", 0, false, I},
    {U"ônh", 0, false, X},
    {U"bana", 0, false, X},
    {U"uông", 0, false, V},
    {U"uong", 0, false, I},
    {U"oong", 0, false, V},
    {U"xoăn", 0, false, V},
    {U"quyên", 0, false, V},
    {U"tien", 0, false, I},
    {U"tie", 0, false, I},
    // Characters outside the lower-case toneless alphabet.
    {U"bá", 1, false, X},
    {U"b1", 0, false, X},
    {U"ba ", 0, false, X},
    // Tone against a stop coda.
    {U"quyt", 0, false, V},
    {U"quyt", 1, false, V},
    {U"quyt", 5, false, V},
    {U"quyt", 2, false, X},
    {U"quyt", 3, false, X},
    {U"quyt", 4, false, X},
    {U"uoc", 0, false, I},
    {U"uoc", 1, false, I},
    {U"uoc", 2, false, X},
    {U"ach", 3, false, X},
    {U"anh", 3, false, V},
    {U"an", 2, false, V},
    // The open syllable ignores the tone.
    {U"ba", 4, false, V},
    // "k" as a coda.
    {U"ak", 1, false, X},
    {U"ak", 1, true, V},
    {U"ak", 2, true, X},
    {U"uok", 0, true, I},
    {U"uok", 0, false, X},
    // A vowel run too long for any cluster after "qu".
    {U"quyyyy", 0, false, X},
};

class CheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, Judges) {
  const CheckCase& c = GetParam();
  SCOPED_TRACE(u8(c.text));
  EXPECT_EQ(check_with(c.text, c.tone, c.allow_coda_k), c.expected);
  // check takes no k flag, so it is compared only on rows that leave k disabled.
  if (!c.allow_coda_k) { EXPECT_EQ(check(c.text, c.tone), c.expected); }
}

INSTANTIATE_TEST_SUITE_P(Words, CheckTest, testing::ValuesIn(CHECK_CASES));

// check_final, unlike check, judges a stop coda with tone 0 as Invalid: "ac" is Valid only with
// tone 1 or 5, and an Incomplete text stays Incomplete.
const CheckCase FINAL_CASES[] = {
    {U"ac", 0, false, X},  {U"ac", 1, false, V},  {U"ac", 2, false, X}, {U"ac", 5, false, V},
    {U"anh", 0, false, V}, {U"uoc", 1, false, I}, {U"ak", 0, true, X},  {U"ak", 5, true, V},
    {U"ak", 1, false, X},  {U"ba", 0, false, V},  {U"ươ", 0, false, I},
};

class CheckFinalTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFinalTest, StopNeedsAcuteOrDotBelow) {
  const CheckCase& c = GetParam();
  SCOPED_TRACE(u8(c.text));
  EXPECT_EQ(check_final(c.text, c.tone, c.allow_coda_k), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Words, CheckFinalTest, testing::ValuesIn(FINAL_CASES));

TEST(ToneAllowed, OnlyHarshTonesBarredOnStops) {
  // Tones 2 to 4 are barred on a stop; 0, 1, 5 and 6 are not. "ak" ends in a stop only when k is
  // allowed as a coda.
  for (std::uint8_t tone = 0; tone <= 6; ++tone) {
    SCOPED_TRACE(int(tone));
    const bool harsh = tone >= 2 && tone <= 4;
    EXPECT_EQ(tone_allowed(U"ac", tone), !harsh);
    EXPECT_TRUE(tone_allowed(U"an", tone));
    EXPECT_TRUE(tone_allowed_with(U"ak", tone, false));
    EXPECT_EQ(tone_allowed_with(U"ak", tone, true), !harsh);
    // No validity judgement: "kat" is no syllable but still ends in a stop.
    EXPECT_EQ(tone_allowed(U"kat", tone), !harsh);
  }
}

// The char overloads take UTF-8 and must judge as the u32 versions do.
TEST(Utf8, OverloadsDecode) {
  EXPECT_EQ(check_with("quyên", 0, false), Validity::Valid);
  EXPECT_EQ(check_final("ac", 2, false), Validity::Invalid);
}

}  // namespace
}  // namespace vi_syllable
