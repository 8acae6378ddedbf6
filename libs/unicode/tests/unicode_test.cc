/*
 * Table-driven tests of the Unicode library: UTF-8 decoding, encoding and sanitising,
 * normalisation and combining classes, full and single-character case mapping, and character
 * properties and categories. Each table holds inputs with the results the library must give, and
 * SCOPED_TRACE names the failing case inside the loop. Some tests check two functions against each
 * other: is_valid_utf8 against decode_utf8, and every encoded scalar against its decoding.
 */
#include "mvl_unicode/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using unicode::decode_utf8;
using unicode::encode_utf8;

// Raw bytes and the scalar values decode_utf8 must turn them into.
struct DecodeCase {
  std::string bytes;
  std::u32string text;
};

// Each maximal ill-formed subpart becomes exactly one U+FFFD.
const DecodeCase DECODE_CASES[] = {
    {"", U""},
    {"abc", U"abc"},
    {"Vi\xE1\xBB\x87t", U"Việt"},
    {"\xF0\x9F\x98\x80", U"\U0001F600"},
    {"a\x80"
     "b",
     U"a\uFFFDb"},
    {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong lead bytes never start a sequence
    {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},  // overlong three-byte form
    {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    {"\xE1\xBB", U"\uFFFD"},                  // truncated at the end
    {"\xE1\xBB"
     "a",
     U"\uFFFDa"},                                       // truncated before ASCII
    {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    {"\xF0\x9F\x98", U"\uFFFD"},
    {"\xFF\xFE", U"\uFFFD\uFFFD"},
};

TEST(Utf8, DecodesAndReplacesInvalidBytes) {
  for (const auto& c : DECODE_CASES) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(decode_utf8(c.bytes), c.text);
    // The bytes count as valid exactly when the expected decoding has no U+FFFD, which holds only
    // because no well-formed case here encodes U+FFFD itself.
    EXPECT_EQ(unicode::is_valid_utf8(c.bytes), c.text.find(U'\uFFFD') == std::u32string::npos);
  }
}

// decode_next reads one step at pos, moves pos past what it consumed and reports through valid
// whether that step was a well-formed scalar.
TEST(Utf8, DecodeNextStepsOverOneScalarOrOneIllFormedSubpart) {
  struct Case {
    std::string bytes;
    char32_t c;
    std::size_t end;
    bool valid;
  };
  // A truncated sequence before an ASCII letter stops at 2, so the letter is left for the next
  // call and is not swallowed.
  const Case cases[] = {
      {"a", U'a', 1, true},
      {"\xE1\xBB\x87x", U'\u1EC7', 3, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\x80", U'\uFFFD', 1, false},
      {"\xE1\xBB"
       "a",
       U'\uFFFD', 2, false},
      {"\xE0\x80", U'\uFFFD', 1, false},
      {"\xF0\x9F\x98", U'\uFFFD', 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::size_t pos = 0;
    // Starts as the opposite of the expected flag, so the check fails unless decode_next writes
    // it.
    bool valid = !c.valid;
    EXPECT_EQ(unicode::decode_next(c.bytes, pos, valid), c.c);
    EXPECT_EQ(pos, c.end);
    EXPECT_EQ(valid, c.valid);
  }
  // The overload without the flag, starting in the middle of the text: from index 1 it steps over
  // one two-byte sequence and lands at 3.
  std::string_view text = "x\xC3\xA0";
  std::size_t pos = 1;
  EXPECT_EQ(unicode::decode_next(text, pos), U'\u00E0');
  EXPECT_EQ(pos, 3u);
}

TEST(Utf8, EncodesEveryScalarAndRoundTrips) {
  // Walks all 0x110000 code points and skips those is_scalar rejects; ASSERT stops at the first
  // mismatch instead of reporting up to a million failures.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (!unicode::is_scalar(c)) continue;
    std::u32string one(1, c);
    auto bytes = encode_utf8(one);
    ASSERT_EQ(decode_utf8(bytes), one) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(encode_utf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(encode_utf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

TEST(Utf8, SanitizeKeepsValidTextAndReplacesTheRest) {
  EXPECT_EQ(unicode::sanitize_utf8("chào"), "chào");
  EXPECT_EQ(unicode::sanitize_utf8("a\xFF"), "a\xEF\xBF\xBD");
}

// Four characters of one UTF-16 unit each plus one supplementary character of two units: 4 + 2 =
// 6.
TEST(Utf8, Utf16Length) {
  EXPECT_EQ(unicode::utf16_length(U"chào\U0001F600"), 6u);
  EXPECT_EQ(unicode::utf16_length(U""), 0u);
}

// One text in composed form and in decomposed form.
struct NormCase {
  std::u32string composed, decomposed;
};

const NormCase NORM_CASES[] = {
    {U"Việt", U"Vie\u0323\u0302t"},
    {U"ấ", U"a\u0302\u0301"},
    {U"Ợ", U"O\u031B\u0323"},
    {U"đ", U"đ"},
    {U"abc", U"abc"},
    {U"\uAC00", U"\u1100\u1161"},  // Hangul syllables decompose algorithmically
};

// Both directions are checked, and nfc must leave text that is already composed unchanged.
TEST(Normalization, ComposesAndDecomposes) {
  for (const auto& c : NORM_CASES) {
    SCOPED_TRACE(encode_utf8(c.composed));
    EXPECT_EQ(unicode::nfc(c.decomposed), c.composed);
    EXPECT_EQ(unicode::nfd(c.composed), c.decomposed);
    EXPECT_EQ(unicode::nfc(c.composed), c.composed);
  }
}

TEST(Normalization, ReordersMarksCanonically) {
  // Dot below (class 220) sorts before circumflex (class 230) whatever the input order.
  EXPECT_EQ(unicode::nfc(U"e\u0323\u0302"), U"ệ");
  EXPECT_EQ(unicode::nfc(U"e\u0302\u0323"), U"ệ");
  EXPECT_EQ(unicode::nfd(U"ệ"), U"e\u0323\u0302");
  // The UTF-8 overload of nfc composes as well, here e with circumflex then acute.
  EXPECT_EQ(unicode::nfc(std::string("e\xCC\x82\xCC\x81")), "ế");
}

TEST(Normalization, CombiningClass) {
  EXPECT_EQ(unicode::combining_class(U'a'), 0);
  EXPECT_EQ(unicode::combining_class(U'\u0301'), 230);
  EXPECT_EQ(unicode::combining_class(U'\u0323'), 220);
  // The horn has class 216, below dot below (220), so in "Ợ" it comes first after decomposition.
  EXPECT_EQ(unicode::combining_class(U'\u031B'), 216);
}

struct CaseCase {
  std::u32string in, upper, lower;
};

// Full mappings can change the length: ß uppers to two letters, and İ lowers to i plus a combining
// dot above.
const CaseCase CASE_CASES[] = {
    {U"ß", U"SS", U"ß"}, {U"ﬁ", U"FI", U"ﬁ"}, {U"İ", U"İ", U"i\u0307"},
    {U"ŉ", U"ʼN", U"ŉ"}, {U"đ", U"Đ", U"đ"},  {U"Ợ", U"Ợ", U"ợ"},
    {U"ǅ", U"Ǆ", U"ǆ"},  {U"Σ", U"Σ", U"σ"},  {U"9", U"9", U"9"},
};

TEST(Case, FullMappings) {
  for (const auto& c : CASE_CASES) {
    SCOPED_TRACE(encode_utf8(c.in));
    EXPECT_EQ(unicode::to_upper(c.in), c.upper);
    EXPECT_EQ(unicode::to_lower(c.in), c.lower);
  }
  EXPECT_EQ(unicode::to_upper(std::string("tiếng việt")), "TIẾNG VIỆT");
}

TEST(Case, SingleCharacterMappingOnlyWhenOneCharacter) {
  // The full mapping of ß and İ is two characters, so the single-character versions give the input
  // back.
  EXPECT_EQ(unicode::to_upper_single(U'ß'), U'ß');
  EXPECT_EQ(unicode::to_lower_single(U'İ'), U'İ');
  EXPECT_EQ(unicode::to_upper_single(U'ư'), U'Ư');
  EXPECT_EQ(unicode::to_lower_single(U'Ấ'), U'ấ');
}

struct PropertyCase {
  char32_t c;
  bool white_space, alphabetic, lowercase, uppercase, numeric;
};

// Each row lists a character and its expected White_Space, Alphabetic, Lowercase, Uppercase and
// Numeric values.
const PropertyCase PROPERTY_CASES[] = {
    {U' ', true, false, false, false, false},
    {U'\u00A0', true, false, false, false, false},
    {U'\u3000', true, false, false, false, false},
    {U'\u0085', true, false, false, false, false},
    {U'\u200B', false, false, false, false, false},  // zero width space is not White_Space
    {U'a', false, true, true, false, false},
    {U'Ư', false, true, false, true, false},
    {U'ª', false, true, true, false, false},  // Other_Lowercase
    {U'Ⅻ', false, true, false, true, true},   // Nl, Other_Uppercase
    {U'٣', false, false, false, false, true},
    {U'½', false, false, false, false, true},
    {U'\u0301', false, false, false, false, false},
    {U'中', false, true, false, false, false},
    {U'\U0001F600', false, false, false, false, false},
};

TEST(Properties, MatchTheCharacterDatabase) {
  for (const auto& p : PROPERTY_CASES) {
    SCOPED_TRACE(static_cast<unsigned>(p.c));
    EXPECT_EQ(unicode::is_white_space(p.c), p.white_space);
    EXPECT_EQ(unicode::is_alphabetic(p.c), p.alphabetic);
    EXPECT_EQ(unicode::is_lowercase(p.c), p.lowercase);
    EXPECT_EQ(unicode::is_uppercase(p.c), p.uppercase);
    EXPECT_EQ(unicode::is_numeric(p.c), p.numeric);
  }
}

TEST(Properties, Categories) {
  EXPECT_EQ(unicode::category(U'a'), unicode::Category::Ll);
  EXPECT_EQ(unicode::category(U'\u0301'), unicode::Category::Mn);
  EXPECT_EQ(unicode::category(U'\u200B'), unicode::Category::Cf);
  // An unassigned code point reports Cn.
  EXPECT_EQ(unicode::category(U'\u0378'), unicode::Category::Cn);
  EXPECT_EQ(unicode::category(U'\n'), unicode::Category::Cc);
  EXPECT_TRUE(unicode::is_mark(U'\u0323'));
}

TEST(Properties, GraphemeExtend) {
  const std::pair<char32_t, bool> cases[] = {
      {U'\u0301', true},                          // Mn
      {U'\u20DD', true},                          // Me
      {U'\u09BE', true},                          // Mc, Other_Grapheme_Extend
      {U'\u0903', false},                         // Mc that spaces
      {U'\u200C', true},                          // ZWNJ
      {U'\u200D', false},                         // ZWJ is its own class
      {U'\U000E0061', true},                      // tag character
      {U'a', false},         {U'\u1EA1', false},  // precomposed ạ
  };
  for (auto [c, expected] : cases)
    EXPECT_EQ(unicode::is_grapheme_extend(c), expected) << std::hex << unsigned(c);
}

TEST(Trim, OnlyWhiteSpace) {
  EXPECT_EQ(unicode::trim(U"\u3000 an\u00A0\t"), U"an");
  // Only White_Space is trimmed; a leading zero-width space stays.
  EXPECT_EQ(unicode::trim(U"\u200Ban"), U"\u200Ban");
  // Text made only of white space trims to empty.
  EXPECT_EQ(unicode::trim(U"   "), U"");
}

}  // namespace
