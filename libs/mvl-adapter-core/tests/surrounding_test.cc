/*
 * Table-driven tests for the surrounding-text helpers: conversions between character index, UTF-16
 * offset and byte offset, slicing by UTF-16 units or characters, lengths, codepoint lookup,
 * word-character classification and check_replace. Ill-formed UTF-8 is expected to act as U+FFFD
 * throughout, three bytes and one UTF-16 unit each. Parameterised suites take their cases from
 * OffsetCase and CheckCase arrays, and each case's name becomes its test name.
 */
#include <mvl_adapter_core/surrounding.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mvl_adapter_core {
namespace {

using std::nullopt;
using Off = std::optional<std::size_t>;

const std::string A_SMILE_B = "a\U0001F600b";  // a, U+1F600 (2 units, 4 bytes), b
const std::string VIET = "vi\u1EC7t";          // "việt": ệ is 3 bytes
const std::string INVALID =
    "a\xFF"
    "b";  // read as a, U+FFFD, b

// Every offset of a text: for each character index, and for each UTF-16
// offset, what the conversions give (one past the end included).
struct OffsetCase {
  // Becomes the test name, with spaces turned into underscores.
  const char* name;
  std::string text;
  // Each list runs one entry past the end of the text, so both the end offset and the first offset
  // beyond it are checked.
  std::vector<Off> char_to_byte;  // index 0, 1, ...
  std::vector<Off> char_to_utf16;
  std::vector<Off> utf16_to_byte;  // offset 0, 1, ...
  std::vector<Off> utf16_to_char;
};

// In "viet", character 3 is byte 5 because ệ spans bytes 2 to 4. In "surrogate pair", UTF-16
// offset 2 falls between the two halves of U+1F600, so it maps to nullopt.
const OffsetCase OFFSET_CASES[] = {
    {"empty", "", {0, nullopt}, {0, nullopt}, {0, nullopt}, {0, nullopt}},
    {"viet",
     VIET,
     {0, 1, 2, 5, 6, nullopt},
     {0, 1, 2, 3, 4, nullopt},
     {0, 1, 2, 5, 6, nullopt},
     {0, 1, 2, 3, 4, nullopt}},
    {"surrogate pair",
     A_SMILE_B,
     {0, 1, 5, 6, nullopt},
     {0, 1, 3, 4, nullopt},
     {0, 1, nullopt, 5, 6, nullopt},
     {0, 1, nullopt, 2, 3, nullopt}},
    // Offsets are those of the repaired text: U+FFFD takes 3 bytes.
    {"invalid byte",
     INVALID,
     {0, 1, 4, 5, nullopt},
     {0, 1, 2, 3, nullopt},
     {0, 1, 4, 5, nullopt},
     {0, 1, 2, 3, nullopt}},
    // A truncated 3-byte sequence is one U+FFFD; a lone continuation byte is one too.
    {"truncated and stray",
     "\xE1\xBB"
     "x"
     "\x80",
     {0, 3, 4, 7, nullopt},
     {0, 1, 2, 3, nullopt},
     {0, 3, 4, 7, nullopt},
     {0, 1, 2, 3, nullopt}},
    // An encoded surrogate is ill-formed: each of its bytes becomes U+FFFD.
    {"encoded surrogate",
     "\xED\xA0\x80",
     {0, 3, 6, 9, nullopt},
     {0, 1, 2, 3, nullopt},
     {0, 3, 6, 9, nullopt},
     {0, 1, 2, 3, nullopt}},
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

class OffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetTest, Converts) {
  const OffsetCase& c = GetParam();
  // Bounded by the list length, so the index one past the text's end, which expects nullopt, is
  // covered too.
  for (std::size_t i = 0; i < c.char_to_byte.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "character index " << i);
    EXPECT_EQ(char_to_byte_offset(c.text, i), c.char_to_byte[i]);
    EXPECT_EQ(char_to_utf16_offset(c.text, i), c.char_to_utf16[i]);
  }
  for (std::size_t u = 0; u < c.utf16_to_byte.size(); ++u) {
    SCOPED_TRACE(testing::Message() << "UTF-16 offset " << u);
    EXPECT_EQ(utf16_to_byte_offset(c.text, u), c.utf16_to_byte[u]);
    EXPECT_EQ(utf16_to_char_offset(c.text, u), c.utf16_to_char[u]);
  }
  // The largest std::size_t must also give nullopt, a case the per-offset lists cannot hold.
  EXPECT_EQ(char_to_byte_offset(c.text, static_cast<std::size_t>(-1)), nullopt);
  EXPECT_EQ(utf16_to_byte_offset(c.text, static_cast<std::size_t>(-1)), nullopt);
}

// Test names may hold only letters, digits and underscores, so spaces are replaced.
INSTANTIATE_TEST_SUITE_P(Texts, OffsetTest, testing::ValuesIn(OFFSET_CASES), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
});

TEST(OffsetToU32Test, MapsNoneToTheFailureValue) {
  EXPECT_EQ(offset_to_u32(5), 5u);
  EXPECT_EQ(offset_to_u32(nullopt), NO_OFFSET);
  EXPECT_EQ(NO_OFFSET, 0xFFFFFFFFu);
  // "việt" has four characters, so index 5 is past the end: nullopt, which offset_to_u32 turns
  // into NO_OFFSET.
  EXPECT_EQ(offset_to_u32(char_to_byte_offset(VIET, 5)), 0xFFFFFFFFu);
}

TEST(SliceTest, Utf16PrefixStopsOnlyAtCharacterBoundaries) {
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 0), "");
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 1), "a");
  // Offset 2 would cut U+1F600 between its surrogates, so no prefix exists there.
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 2), nullopt);
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 3), "a\U0001F600");
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 4), A_SMILE_B);
  // Past the text's four UTF-16 units.
  EXPECT_EQ(utf16_prefix(A_SMILE_B, 5), nullopt);
  EXPECT_EQ(utf16_prefix(INVALID, 2), "a\uFFFD");
}

// The count is UTF-16 units taken from the end: 2 takes the whole U+1F600, 3 adds the x.
TEST(SliceTest, Utf16SuffixStopsOnlyAtCharacterBoundaries) {
  const std::string smile_end = "x\U0001F600";
  EXPECT_EQ(utf16_suffix(smile_end, 0), "");
  EXPECT_EQ(utf16_suffix(smile_end, 1), nullopt);  // half of the pair
  EXPECT_EQ(utf16_suffix(smile_end, 2), "\U0001F600");
  EXPECT_EQ(utf16_suffix(smile_end, 3), smile_end);
  EXPECT_EQ(utf16_suffix(smile_end, 4), nullopt);
  EXPECT_EQ(utf16_suffix("", 0), "");
  EXPECT_EQ(utf16_suffix(INVALID, 2),
            "\uFFFD"
            "b");
}

// char_suffix counts characters from the end, while char_suffix_utf16_len gives the UTF-16 length
// of that same suffix.
TEST(SliceTest, CharSuffix) {
  const std::string chao_smile = "ch\u00E0o\U0001F600";  // "chào" + U+1F600
  EXPECT_EQ(char_suffix(chao_smile, 0), "");
  EXPECT_EQ(char_suffix(chao_smile, 2), "o\U0001F600");
  EXPECT_EQ(char_suffix(chao_smile, 5), chao_smile);
  EXPECT_EQ(char_suffix(chao_smile, 6), nullopt);
  // Deleting two characters from "chào" + U+1F600 removes three UTF-16 units.
  EXPECT_EQ(char_suffix_utf16_len(chao_smile, 2), 3u);
  // One character is U+1F600 alone, two units. All five are c, h, à and o at one unit each, plus
  // two, giving 6.
  EXPECT_EQ(char_suffix_utf16_len(chao_smile, 1), 2u);
  EXPECT_EQ(char_suffix_utf16_len(chao_smile, 5), 6u);
  EXPECT_EQ(char_suffix_utf16_len(chao_smile, 6), nullopt);
  EXPECT_EQ(char_suffix(INVALID, 2),
            "\uFFFD"
            "b");
}

TEST(SliceTest, Lengths) {
  EXPECT_EQ(utf16_len(""), 0u);
  EXPECT_EQ(utf16_len(A_SMILE_B), 4u);
  EXPECT_EQ(char_count(A_SMILE_B), 3u);
  // a, U+FFFD, b: one unit each.
  EXPECT_EQ(utf16_len(INVALID), 3u);
  EXPECT_EQ(utf16_len("\xF0\x9F\x98"), 1u);  // truncated 4-byte sequence: one U+FFFD
}

// The offset is in UTF-16 units: b starts at 3, after the two units of U+1F600. Offset 2 is inside
// the pair, and offsets at or past the end give nullopt.
TEST(SliceTest, NextCodepoint) {
  EXPECT_EQ(next_codepoint(A_SMILE_B, 0), U'a');
  EXPECT_EQ(next_codepoint(A_SMILE_B, 1), U'\U0001F600');
  EXPECT_EQ(next_codepoint(A_SMILE_B, 2), nullopt);
  EXPECT_EQ(next_codepoint(A_SMILE_B, 3), U'b');
  EXPECT_EQ(next_codepoint(A_SMILE_B, 4), nullopt);
  EXPECT_EQ(next_codepoint(A_SMILE_B, 9), nullopt);
  EXPECT_EQ(next_codepoint(INVALID, 1), U'\uFFFD');
  EXPECT_EQ(next_codepoint(VIET, 2), U'\u1EC7');
}

struct WordCase {
  char32_t c;
  bool word;
};

// Word characters here are ASCII letters, digits, underscore, U+00C0 to U+024F (× and ÷ included),
// combining marks U+0300 to U+036F and U+1E00 to U+1EFF. The false rows sit just outside each
// range to pin its edges.
const WordCase WORD_CASES[] = {
    {U'a', true},       {U'z', true},       {U'A', true},       {U'Z', true},       {U'0', true},
    {U'9', true},       {U'_', true},       {U'\u00EA', true},  {U'\u01B0', true},  {U'\u0301', true},
    {U'\u1EBF', true},  {U'\u00C0', true},  {U'\u00D7', true},  {U'\u00F7', true},  {U'\u024F', true},
    {U'\u0300', true},  {U'\u036F', true},  {U'\u1E00', true},  {U'\u1EFF', true},  {U'-', false},
    {U' ', false},      {U'@', false},      {U'[', false},      {U'`', false},      {U'{', false},
    {U'\x7F', false},   {U'\u00AA', false}, {U'\u00BF', false}, {U'\u0250', false}, {U'\u0370', false},
    {U'\u1DFF', false}, {U'\u1F00', false}, {U'\u2019', false}, {U'\u4E00', false}, {U'\U0001F600', false},
};

TEST(WordCodepointTest, Table) {
  for (const WordCase& c : WORD_CASES) {
    // Hex output names the failing code point.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.c));
    EXPECT_EQ(is_word_codepoint(c.c), c.word);
  }
}

// before is the text expected just before the caret and n the UTF-16 units to delete. field
// carries the surrounding text with its caret and anchor, also UTF-16 offsets. expected is the
// confirmed replacement, or nullopt to refuse.
struct CheckCase {
  const char* name;
  std::string before;
  std::size_t n;
  SurroundingField field;
  std::optional<CheckedReplace> expected;
};

const std::string VIE = "vi\u00EA";  // "viê"

SurroundingField field(std::string text, std::uint32_t cursor, std::uint32_t anchor) {
  return {std::move(text), cursor, anchor};
}
// The deleted text, its length in UTF-16 units, then in characters.
std::optional<CheckedReplace> confirmed(std::string text, std::size_t units, std::size_t chars) {
  return CheckedReplace{std::move(text), units, chars};
}
const std::string IE = "i\u00EA";

const std::vector<CheckCase>& check_cases() {
  // "pair" shows n counting UTF-16 units: deleting 2 units removes U+1F600, one character, while n
  // = 1 in "deletion splits pair" is refused. With an empty before, the deleted text is read from
  // the field, as "hà" from "xin chà". A word character or a combining mark right after the caret
  // also refuses. Invalid bytes on both sides still match, since each reads as U+FFFD.
  static const std::vector<CheckCase> cases = {
      {"confirmed", VIE, 2, field(VIE, 3, 3), confirmed(IE, 2, 2)},
      {"confirmed mid text", VIE, 2, field(VIE + " xa", 3, 3), confirmed(IE, 2, 2)},
      {"nothing to delete", VIE, 0, field(VIE, 3, 3), nullopt},
      {"selection", VIE, 2, field(VIE, 3, 1), nullopt},
      {"word character after caret", VIE, 2, field(VIE + "t", 3, 3), nullopt},
      {"mark after caret", VIE, 2, field(VIE + "\u0301", 3, 3), nullopt},
      {"other text", VIE, 2, field("xyz", 3, 3), nullopt},
      {"caret past end", VIE, 2, field(VIE, 4, 4), nullopt},
      {"caret inside pair", "\U0001F600", 2, field("\U0001F600", 1, 1), nullopt},
      {"deletion longer than field", VIE, 3, field(IE, 2, 2), nullopt},
      {"deletion splits pair", "a\U0001F600", 1, field("a\U0001F600", 3, 3), nullopt},
      {"before text from field", "", 2, field("xin ch\u00E0", 7, 7), confirmed("h\u00E0", 2, 2)},
      {"pair", "a\U0001F600", 2, field("a\U0001F600", 3, 3), confirmed("\U0001F600", 2, 1)},
      {"whole field", VIE, 3, field(VIE, 3, 3), confirmed(VIE, 3, 3)},
      {"invalid bytes both sides", "a\xFF", 1, field("a\xC0", 2, 2), confirmed("\uFFFD", 1, 1)},
  };
  return cases;
}

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckReplaceTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckReplaceTest, Decides) {
  const CheckCase& c = GetParam();
  // Covers the full decision: the deleted text, both counts, or the refusal.
  EXPECT_EQ(check_replace(c.before, c.n, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckReplaceTest, testing::ValuesIn(check_cases()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
});

}  // namespace
}  // namespace mvl_adapter_core
