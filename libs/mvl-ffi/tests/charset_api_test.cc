/*
 * Checks the charset functions on a session made by make_session, comparing results with the
 * session's own buffers. Text conversions return a pointer into s->charset_text, which each call
 * resizes to exactly its result. Byte encodings use a separate buffer that a refused encode or any
 * text decode leaves unchanged. Unknown charset names fall back to composed Unicode, and the
 * charset list is one fixed, stable string.
 */
#include <marivelle.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ffi_test_support.h"
#include "session_p.h"

namespace {

using namespace mvl_ffi_test;

TEST(CharsetListTest, SixteenLinesInKeyOrder) {
  const char* list = mvl_charset_list();
  EXPECT_EQ(list, mvl_charset_list());
  std::string text = list;
  EXPECT_EQ(text.size(), 356u);
  EXPECT_EQ(text.rfind("unicode\tUnicode (NFC)\n", 0), 0u);
  std::vector<std::string> lines;
  // Each line is cut at its '\n'. Because the text ends in '\n', the loop ends without an empty
  // sixteenth-plus-one line.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[1], "unicode_nfd\tUnicode t\xE1\xBB\x95 h\xE1\xBB\xA3p (NFD)");
  EXPECT_EQ(lines[15], "cstring_decimal\tUnicode C string Decimal");
  EXPECT_EQ(text.back(), '\n');
}

TEST(CharsetTest, TextConversions) {
  Session s = make_session();
  struct Case {
    bool encode;
    const char* charset;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {true, "VNI", "Vi\xE1\xBB\x87t", "Vie\xC3\xA4t"},
      {false, "vni_windows", "Vie\xC3\xA4t", "Vi\xE1\xBB\x87t"},
      {true, "nonsense", "Vie\xCC\xA3\xCC\x82t", "Vi\xE1\xBB\x87t"},  // unknown name: unicode (composed)
      {true, "tcvn3\xFF", "a", "a"},                                  // invalid bytes in the name
      {true, "ncr_decimal", "\xE1\xBB\x87", "&#7879;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.in);
    const char* got = c.encode ? mvl_charset_encode(s.get(), c.charset, c.in)
                               : mvl_charset_decode(s.get(), c.charset, c.in);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.out);
    // Every text result is a pointer into charset_text, so it is valid only until the next
    // conversion on that session.
    EXPECT_EQ(got, s->charset_text.c_str());
  }
}

TEST(CharsetTest, BytesInAndOut) {
  Session s = make_session();
  std::size_t len = 99;
  const std::uint8_t* bytes = mvl_charset_encode_bytes(s.get(), "tcvn3", "Xin ch\xC3\xA0o", &len);
  const std::uint8_t expected[] = {0x58, 0x69, 0x6E, 0x20, 0x63, 0x68, 0xB5, 0x6F};
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(len, 8u);
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

  // No byte form: NULL, and the earlier result and length stay.
  EXPECT_EQ(mvl_charset_encode_bytes(s.get(), "cp1258", "Xin ch\xC3\xA0o", &len), nullptr);
  EXPECT_EQ(len, 8u);
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

  // A text decode does not touch the byte buffer.
  const std::uint8_t b5a[] = {0xB5, 0x41};
  EXPECT_STREQ(mvl_charset_decode_bytes(s.get(), "tcvn3", b5a, 2),
               "\xC3\xA0"
               "A");
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

  // Empty input gives a non-null pointer with len 0, so an empty result can be told apart from a
  // refusal, which returns NULL.
  const std::uint8_t* empty = mvl_charset_encode_bytes(s.get(), "tcvn3", "", &len);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(len, 0u);
  // len may be null; the bytes are still returned.
  EXPECT_NE(mvl_charset_encode_bytes(s.get(), "tcvn3", "a", nullptr), nullptr);
}

TEST(CharsetTest, DecodeBytesWithNulFailsAndKeepsTheBuffer) {
  Session s = make_session();
  const char* before = mvl_charset_decode(s.get(), "vni", "Vie\xC3\xA4t");
  const std::uint8_t with_nul[] = {0x41, 0x00, 0x42};
  EXPECT_EQ(mvl_charset_decode_bytes(s.get(), "tcvn3", with_nul, 3), nullptr);
  EXPECT_STREQ(before, "Vi\xE1\xBB\x87t");
  const std::uint8_t one = 0x41;
  // A null data pointer is refused even with length 0, while a real pointer with length 0 decodes
  // to "".
  EXPECT_EQ(mvl_charset_decode_bytes(s.get(), "tcvn3", nullptr, 0), nullptr);
  EXPECT_STREQ(mvl_charset_decode_bytes(s.get(), "tcvn3", &one, 0), "");
}

// The byte conversions reuse the session's buffers: a short result after a long
// one is exactly its own, and a refused one leaves the last result in place.
TEST(CharsetTest, ReusedBuffersHoldExactlyTheLastResult) {
  Session s = make_session();
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t l\xC3\xA0 ";
  std::size_t len = 0;
  ASSERT_NE(mvl_charset_encode_bytes(s.get(), "tcvn3", long_text.c_str(), &len), nullptr);
  // Each repetition is 14 characters, each encoded as one byte, so 200 repetitions give 2800
  // bytes.
  EXPECT_EQ(len, 200u * 14u);
  const std::uint8_t* bytes = mvl_charset_encode_bytes(s.get(), "TCVN3", "\xC3\xA0!", &len);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(len, 2u);
  EXPECT_EQ(std::memcmp(bytes, "\xB5!", 2), 0);
  // Ill-formed UTF-8 reads as U+FFFD, which has no byte.
  EXPECT_EQ(mvl_charset_encode_bytes(s.get(), "tcvn3", "a\xE1\xBB", &len), nullptr);
  EXPECT_EQ(len, 2u);
  EXPECT_EQ(std::memcmp(bytes, "\xB5!", 2), 0);

  std::string long_bytes(3000, '\xB5');
  ASSERT_NE(
      mvl_charset_decode_bytes(s.get(), "tcvn3", reinterpret_cast<const std::uint8_t*>(long_bytes.data()),
                               long_bytes.size()),
      nullptr);
  // Each 0xB5 decodes to a two-byte UTF-8 character, so 3000 bytes give 6000.
  EXPECT_EQ(s->charset_text.size(), 6000u);
  const std::uint8_t two[] = {0xB5, 0x41};
  EXPECT_STREQ(mvl_charset_decode_bytes(s.get(), "tcvn3", two, 2),
               "\xC3\xA0"
               "A");
  // The buffer shrinks to the 3-byte result (2 + 1) and holds nothing of the earlier 6000.
  EXPECT_EQ(s->charset_text.size(), 3u);
  const std::uint8_t vni[] = {0x61, 0xF8, 0x61};  // a + grave, then a
  // The VNI mark byte joins the letter before it, so the output matches the tcvn3 decode of 0xB5
  // followed by 'A', apart from the case of the last letter.
  EXPECT_STREQ(mvl_charset_decode_bytes(s.get(), "vni", vni, 3),
               "\xC3\xA0"
               "a");
}

// A null session, charset name or input each give NULL. A null len alone does not, as
// BytesInAndOut shows.
TEST(CharsetTest, NullArgumentsGiveNull) {
  Session s = make_session();
  const std::uint8_t one = 0x41;
  EXPECT_EQ(mvl_charset_decode(nullptr, "vni", "a"), nullptr);
  EXPECT_EQ(mvl_charset_encode(nullptr, "vni", "a"), nullptr);
  EXPECT_EQ(mvl_charset_decode_bytes(nullptr, "vni", &one, 1), nullptr);
  EXPECT_EQ(mvl_charset_encode_bytes(nullptr, "tcvn3", "a", nullptr), nullptr);
  EXPECT_EQ(mvl_charset_decode(s.get(), nullptr, "a"), nullptr);
  EXPECT_EQ(mvl_charset_encode(s.get(), "vni", nullptr), nullptr);
  EXPECT_EQ(mvl_charset_decode_bytes(s.get(), nullptr, &one, 1), nullptr);
  EXPECT_EQ(mvl_charset_encode_bytes(s.get(), nullptr, "a", nullptr), nullptr);
  EXPECT_EQ(mvl_charset_encode_bytes(s.get(), "tcvn3", nullptr, nullptr), nullptr);
}

}  // namespace
