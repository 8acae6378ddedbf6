/*
 * Checks the library's three text offset conversions against a table of cases, and checks its word
 * code point test and its version text. Each case picks a conversion, a text, an input offset and
 * the expected result, and the parameterized test dispatches on the conversion.
 */
#include <marivelle.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

enum class Conv { CharToByte, CharToUtf16, Utf16ToByte };

struct OffsetCase {
  const char* name;
  Conv conv;
  const char* text;
  std::uint32_t offset;
  std::uint32_t expected;
};

const char* const VIET = "vi\xE1\xBB\x87t";  // "việt"
const char* const A_EMOJI_B =
    "a\xF0\x9F\x98\x80"
    "b";  // "a😀b"

// In VIET, v and i take one byte each and ệ takes three, so character 3 starts at byte 5 and the
// end, character 4, is byte 6. The emoji takes four bytes and two UTF-16 units, so UTF-16 offset 2
// falls inside it and has no byte offset.
const OffsetCase OFFSET_CASES[] = {
    {"viet_char2_byte", Conv::CharToByte, VIET, 2, 2},
    {"viet_char3_byte", Conv::CharToByte, VIET, 3, 5},
    {"viet_end_byte", Conv::CharToByte, VIET, 4, 6},
    {"viet_past_end", Conv::CharToByte, VIET, 5, MVL_NO_OFFSET},
    {"empty_start", Conv::CharToByte, "", 0, 0},
    {"empty_past_end", Conv::CharToByte, "", 1, MVL_NO_OFFSET},
    {"huge_index", Conv::CharToByte, VIET, 0xFFFFFFFF, MVL_NO_OFFSET},
    {"emoji_char2_utf16", Conv::CharToUtf16, A_EMOJI_B, 2, 3},
    {"emoji_end_utf16", Conv::CharToUtf16, A_EMOJI_B, 3, 4},
    {"emoji_past_end_utf16", Conv::CharToUtf16, A_EMOJI_B, 4, MVL_NO_OFFSET},
    {"emoji_utf16_1_byte", Conv::Utf16ToByte, A_EMOJI_B, 1, 1},
    {"emoji_inside_pair", Conv::Utf16ToByte, A_EMOJI_B, 2, MVL_NO_OFFSET},
    {"emoji_after_pair", Conv::Utf16ToByte, A_EMOJI_B, 3, 5},
    {"emoji_end_byte", Conv::Utf16ToByte, A_EMOJI_B, 4, 6},
    {"emoji_utf16_past_end", Conv::Utf16ToByte, A_EMOJI_B, 5, MVL_NO_OFFSET},
    // Ill-formed bytes count as U+FFFD: 1 character, 1 unit, 3 bytes.
    {"invalid_byte_char2", Conv::CharToByte,
     "a\xFF"
     "b",
     2, 4},
    {"invalid_byte_end", Conv::CharToByte,
     "a\xFF"
     "b",
     3, 5},
    {"invalid_byte_utf16", Conv::CharToUtf16,
     "a\xFF"
     "b",
     3, 3},
    {"invalid_utf16_to_byte", Conv::Utf16ToByte,
     "a\xFF"
     "b",
     2, 4},
    {"truncated_sequence", Conv::CharToByte, "\xE1\xBB", 1, 3},
    {"lone_surrogate_bytes", Conv::CharToUtf16,
     "\xED\xA0\x80"
     "x",
     4, 4},
};

class OffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetTest, Converts) {
  const OffsetCase& c = GetParam();
  std::uint32_t got = 0;
  switch (c.conv) {
    // In the invalid-byte cases, byte offsets count the replacement's three bytes rather than the
    // single input byte: character 2 of a, bad byte, b is byte 1 + 3 = 4.
    case Conv::CharToByte: got = mvl_char_to_byte_offset(c.text, c.offset); break;
    case Conv::CharToUtf16: got = mvl_char_to_utf16_offset(c.text, c.offset); break;
    case Conv::Utf16ToByte: got = mvl_utf16_to_byte_offset(c.text, c.offset); break;
  }
  EXPECT_EQ(got, c.expected);
}

// The case name becomes the test name, so every name must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, OffsetTest, testing::ValuesIn(OFFSET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A null text yields no offset, even for offset 0.
TEST(OffsetTest, NullTextHasNoOffset) {
  EXPECT_EQ(mvl_char_to_byte_offset(nullptr, 0), MVL_NO_OFFSET);
  EXPECT_EQ(mvl_char_to_utf16_offset(nullptr, 0), MVL_NO_OFFSET);
  EXPECT_EQ(mvl_utf16_to_byte_offset(nullptr, 0), MVL_NO_OFFSET);
}

TEST(WordCodepointTest, LettersMarksAndNothingElse) {
  struct Case {
    std::uint32_t c;
    bool word;
  };
  // The surrogates 0xD800 and 0xDFFF and the values from 0x110000 up are all expected to be
  // refused.
  const Case cases[] = {{0x61, true},       {0x5F, true},    {0x1EBF, true},  {0x01B0, true},
                        {0x0301, true},     {0x2D, false},   {0x20, false},   {0xAA, false},
                        {0x2019, false},    {0xD800, false}, {0xDFFF, false}, {0x110000, false},
                        {0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    // Puts the failing code point in the message, since one test covers every case.
    SCOPED_TRACE(c.c);
    EXPECT_EQ(mvl_is_word_codepoint(c.c), c.word);
  }
}

TEST(VersionTest, StaticText) {
  EXPECT_STREQ(mvl_version(), "0.1.2");
  EXPECT_STREQ(mvl_version(), MVL_VERSION);
  // Compares pointers, so each call must return the same static text.
  EXPECT_EQ(mvl_version(), mvl_version());
}

}  // namespace
