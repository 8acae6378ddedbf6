/*
 * Tests the Mark and ToneStyle encodings, compose_char and decompose_char on chosen letters and on
 * every Vietnamese letter round trip, strip_tone, tone_index in both styles and place_tone. A last
 * test compares the table paths of compose_char and decompose_char with the slow normaliser paths
 * over every base, mark byte, tone and case and over a range of code points.
 */
#include "vi_syllable/tone.h"

#include <gtest/gtest.h>

#include "tone_p.h"
#include "vi_syllable_test_support.h"

namespace vi_syllable {
namespace {

using vi_syllable_test::u8;

TEST(MarkEncoding, NumericValues) {
  EXPECT_EQ(static_cast<int>(Mark::Circumflex), 0);
  EXPECT_EQ(static_cast<int>(Mark::Breve), 1);
  EXPECT_EQ(static_cast<int>(Mark::Horn), 2);
  EXPECT_EQ(static_cast<int>(Mark::Stroke), 3);
  // Byte 4 stands for no mark, and mark_from_byte gives no mark for 4 and for any larger byte, as
  // 200 shows.
  EXPECT_EQ(mark_to_byte(std::nullopt), 4);
  EXPECT_EQ(mark_from_byte(2), Mark::Horn);
  EXPECT_EQ(mark_from_byte(4), std::nullopt);
  EXPECT_EQ(mark_from_byte(200), std::nullopt);
  EXPECT_EQ(static_cast<int>(ToneStyle::Old), 0);
  EXPECT_EQ(static_cast<int>(ToneStyle::New), 1);
}

struct ComposeCase {
  char32_t base;
  std::optional<Mark> mark;
  std::uint8_t tone;
  bool upper;
  char32_t expected;
};

// The stroke composes only on d and drops any tone, so đ with tone 3 stays đ; tone 9 is out of
// range and adds nothing.
const ComposeCase COMPOSE_CASES[] = {
    {U'a', Mark::Circumflex, 1, false, U'ấ'},
    {U'o', Mark::Horn, 5, true, U'Ợ'},
    {U'd', Mark::Stroke, 0, true, U'Đ'},
    {U'd', Mark::Stroke, 3, false, U'đ'},
    {U'b', Mark::Stroke, 0, false, U'b'},
    {U'x', Mark::Horn, 0, false, U'x'},
    {U'y', std::nullopt, 4, false, U'ỹ'},
    {U'a', std::nullopt, 9, false, U'a'},
    {U'a', Mark::Breve, 5, false, U'ặ'},
    {U'u', Mark::Horn, 2, true, U'Ừ'},
    {U'e', Mark::Circumflex, 3, false, U'ể'},
    // No precomposed letter: the part that does not compose is lost.
    {U'a', Mark::Horn, 0, false, U'a'},
    {U'a', Mark::Horn, 1, false, U'á'},
    {U'k', Mark::Circumflex, 2, false, U'k'},
    // û exists as a precomposed letter, so the circumflex stays.
    {U'u', Mark::Circumflex, 0, false, U'û'},
    // A Mark byte outside the enumeration adds nothing.
    {U'a', static_cast<Mark>(9), 1, false, U'á'},
    // ß has no one-character upper case.
    {U'ß', std::nullopt, 0, true, U'ß'},
};

class ComposeTest : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTest, FirstCharacterOfComposition) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(compose_char(c.base, c.mark, c.tone, c.upper), c.expected) << u8(std::u32string(1, c.base));
}

INSTANTIATE_TEST_SUITE_P(Letters, ComposeTest, testing::ValuesIn(COMPOSE_CASES));

struct DecomposeCase {
  char32_t c;
  DecomposedChar expected;
};

// Letters outside Vietnamese still split: ǹ gives tone 2, while ü and ç report no mark because no
// Mark value fits them.
const DecomposeCase DECOMPOSE_CASES[] = {
    {U'Ấ', {U'a', true, Mark::Circumflex, 1}}, {U'đ', {U'd', false, Mark::Stroke, 0}},
    {U'Đ', {U'd', true, Mark::Stroke, 0}},     {U'D', {U'd', true, std::nullopt, 0}},
    {U'5', {U'5', false, std::nullopt, 0}},    {U'ǹ', {U'n', false, std::nullopt, 2}},
    {U'ặ', {U'a', false, Mark::Breve, 5}},     {U'Ữ', {U'u', true, Mark::Horn, 4}},
    {U'ü', {U'u', false, std::nullopt, 0}},    {U'ç', {U'c', false, std::nullopt, 0}},
};

class DecomposeTest : public testing::TestWithParam<DecomposeCase> {};

TEST_P(DecomposeTest, SplitsLetter) {
  const DecomposeCase& c = GetParam();
  EXPECT_EQ(decompose_char(c.c), c.expected) << u8(std::u32string(1, c.c));
}

INSTANTIATE_TEST_SUITE_P(Letters, DecomposeTest, testing::ValuesIn(DECOMPOSE_CASES));

// Every Vietnamese letter survives decomposing and composing again.
TEST(ComposeDecompose, RoundTripOverAllVietnameseLetters) {
  // marks[m] pairs with marked[m]: no mark over six vowels, circumflex over a, e, o, breve over a
  // and horn over o and u; the stroke is not looped.
  const std::optional<Mark> marks[] = {std::nullopt, Mark::Circumflex, Mark::Breve, Mark::Horn};
  const std::u32string_view marked[] = {U"aeiouy", U"aeo", U"a", U"ou"};
  for (std::size_t m = 0; m < 4; ++m) {
    for (char32_t base : marked[m]) {
      for (std::uint8_t tone = 0; tone <= 5; ++tone) {
        for (bool upper : {false, true}) {
          const char32_t c = compose_char(base, marks[m], tone, upper);
          SCOPED_TRACE(u8(std::u32string(1, c)));
          EXPECT_EQ(decompose_char(c), (DecomposedChar{base, upper, marks[m], tone}));
        }
      }
    }
  }
}

TEST(StripTone, KeepsCaseAndMarksReturnsLastTone) {
  // ờ carries tone 2 and leaves ơ with its horn, and the capital N stays.
  EXPECT_EQ(strip_tone(U"Người"), (StrippedText{U"Ngươi", 2}));
  EXPECT_EQ(strip_tone(U"áà"), (StrippedText{U"aa", 2}));
  EXPECT_EQ(strip_tone(U"abc"), (StrippedText{U"abc", 0}));
  EXPECT_EQ(strip_tone(U"ĐẶNG"), (StrippedText{U"ĐĂNG", 5}));
  EXPECT_EQ(strip_tone(U""), (StrippedText{U"", 0}));
}

struct IndexCase {
  std::u32string_view text;
  std::optional<std::size_t> old_style, new_style;
};

// Indices count from the start of the text, onset included: "hoa" is 1 old and 2 new, "toan" has a
// coda so both give 2, and "bc" has no vowel so both give none.
const IndexCase INDEX_CASES[] = {
    {U"hoa", 1, 2},   {U"thuy", 2, 3},   {U"oe", 0, 1},
    {U"toan", 2, 2},  {U"mua", 1, 1},    {U"mưa", 1, 1},
    {U"ngươi", 3, 3}, {U"khuya", 3, 3},  {U"oai", 1, 1},
    {U"muôi", 2, 2},  {U"qua", 2, 2},    {U"quy", 2, 2},
    {U"gi", 1, 1},    {U"giương", 3, 3}, {U"bc", std::nullopt, std::nullopt},
    {U"thuơ", 3, 3},  {U"quyên", 3, 3},  {U"hoai", 2, 2},
    {U"a", 0, 0},     {U"uyê", 2, 2},    {U"ăn", 0, 0},
    {U"hoăc", 2, 2},  {U"aoao", 0, 0},
};

class ToneIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(ToneIndexTest, ByStyle) {
  const IndexCase& c = GetParam();
  SCOPED_TRACE(u8(c.text));
  EXPECT_EQ(tone_index(c.text, ToneStyle::Old), c.old_style);
  EXPECT_EQ(tone_index(c.text, ToneStyle::New), c.new_style);
}

INSTANTIATE_TEST_SUITE_P(Words, ToneIndexTest, testing::ValuesIn(INDEX_CASES));

struct PlaceCase {
  std::u32string_view text;
  std::uint8_t tone;
  ToneStyle style;
  std::u32string_view expected;
};

// An existing tone is removed before the new one is placed, so "Hóa" with tone 2 in the new style
// gives "Hoà"; tone 0 only strips, and tone 9 strips and adds nothing.
const PlaceCase PLACE_CASES[] = {
    {U"hoa", 1, ToneStyle::Old, U"hóa"},     {U"hoa", 1, ToneStyle::New, U"hoá"},
    {U"Hóa", 2, ToneStyle::New, U"Hoà"},     {U"hóa", 0, ToneStyle::New, U"hoa"},
    {U"bc", 1, ToneStyle::New, U"bc"},       {U"bć", 1, ToneStyle::New, U"bc"},
    {U"NGUOI", 2, ToneStyle::New, U"NGUÒI"}, {U"Người", 4, ToneStyle::New, U"Ngưỡi"},
    {U"THUY", 3, ToneStyle::Old, U"THỦY"},   {U"quốc", 5, ToneStyle::Old, U"quộc"},
    {U"hoa", 9, ToneStyle::New, U"hoa"},
};

class PlaceToneTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToneTest, MovesOrSetsTone) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(u8(place_tone(c.text, c.tone, c.style)), u8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Words, PlaceToneTest, testing::ValuesIn(PLACE_CASES));

TEST(PlaceTone, Utf8Overload) { EXPECT_EQ(place_tone("thuy", 1, ToneStyle::New), "thuý"); }

}  // namespace
}  // namespace vi_syllable

namespace vi_syllable {
namespace {

// The precomputed letter tables must give what the normaliser gives.
TEST(LetterTables, AgreeWithNormaliser) {
  for (char32_t base = U'a'; base <= U'z'; ++base) {
    // Mark byte 200 and tones 6 and 7 reach the out-of-range branches of compose_char, which must
    // agree with the slow path too.
    for (std::uint8_t m : {0, 1, 2, 3, 4, 200}) {
      for (std::uint8_t tone = 0; tone <= 7; ++tone) {
        for (bool upper : {false, true}) {
          const std::optional<Mark> mark = mark_from_byte(m);
          ASSERT_EQ(compose_char(base, mark, tone, upper), detail::compose_slow(base, mark, tone, upper))
              << char(base) << ' ' << int(m) << ' ' << int(tone) << ' ' << upper;
        }
      }
    }
  }
  // Code points below 0x2000 include all of ASCII and the Latin letters with marks that DECOMPOSED
  // may hold.
  for (char32_t c = 0; c < 0x2000; ++c) {
    ASSERT_EQ(decompose_char(c), detail::decompose_slow(c)) << std::hex << uint32_t(c);
  }
  for (char32_t c = 0x1E00; c < 0x1F00; ++c) {
    ASSERT_EQ(decompose_char(c), detail::decompose_slow(c)) << std::hex << uint32_t(c);
  }
}

}  // namespace
}  // namespace vi_syllable
