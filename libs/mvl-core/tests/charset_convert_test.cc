/*
 * Checks the charset conversion API against fixed examples. The tests cover encode and decode
 * round trips per charset key, decode-only cases, byte forms, the windows-1252 reading of bytes
 * 0x80–0x9F, agreement between the direct byte tables and the text-form path, case changes,
 * diacritic removal and detection ranking. Table-driven cases loop under SCOPED_TRACE so that a
 * failure names its charset and text. The expectations treat an unknown key such as "nonsense" as
 * Unicode: encoding composes, decoding composes, and there are no bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "charset/byte_form_p.h"
#include "charset_test_util_p.h"
#include "mvl_core/charset.h"
#include "mvl_core/charset_tables.h"

namespace mvl_core::charset {
namespace {

using charset_test::hex_bytes;
using charset_test::letters;
using charset_test::to_hex;
using charset_test::utf8;

// Text in a legacy charset's text form from its bytes.
std::string byte_text(std::string_view hex) { return detail::bytes_to_text(hex_bytes(hex)); }

// One charset key with a Unicode text and that text's expected text form. The decode cases read
// encoded back to text.
struct TextCase {
  std::string_view charset;
  std::string text;     // Unicode
  std::string encoded;  // text form in the charset
};

// In viqr, punctuation that could be read as a mark after a letter is escaped with a backslash:
// "a'" becomes "a\'" and "Đi." becomes "DDi\.". After "x", the same dot is left as it is. The
// bkhcm1 row shows Ý and Đ written as ASCII braces.
const TextCase ROUND_TRIP_CASES[] = {
    {"tcvn3", "Tiếng Việt", byte_text("54 69 D5 6E 67 20 56 69 D6 74")},
    {"viqr", "Tiếng Việt", "Tie^'ng Vie^.t"},
    {"ncr_decimal", "Tiếng Việt", "Ti&#7871;ng Vi&#7879;t"},
    {"cstring_decimal", "Tiếng Việt", "Ti\\u7871ng Vi\\u7879t"},
    {"ncr_hex", "Tiếng Việt", "Ti&#x1EBF;ng Vi&#x1EC7;t"},
    {"cstring_hex", "Tiếng Việt", "Ti\\x1EBFng Vi\\x1EC7t"},
    {"vni", "Việt", byte_text("56 69 65 E4 74")},
    {"ncr_hex", "ÀĂ", "À&#x102;"},
    {"ncr_decimal", "ÀĂ", "&#192;&#258;"},
    {"viqr", "Đi.", "DDi\\."},
    {"viqr", "ị.", "i.."},
    {"viqr", "x.", "x."},
    {"viqr", "e(", "e("},
    {"viqr", "a'", "a\\'"},
    {"viqr", "â.", "a^\\."},
    {"viqr", "o+", "o\\+"},
    {"viqr", "a\\b", "a\\\\b"},
    {"viqr", "ă`", "a(\\`"},
    {"viqr", "e^.", "e\\^."},
    {"viqr", "dd", "dd"},  // only punctuation is protected: "dd" reads back as đ
    {"bkhcm1", "aÝbĐ", "a{b}"},
    {"cp1258", "Tiếng", byte_text("54 69 EA EC 6E 67")},
    {"unicode_nfd", "ệ", "e\u0323\u0302"},
    {"nonsense", "e\u0323\u0302", "ệ"},
};

// Decoding is compared with the NFC form of the text, because decode composes. The "dd" row is
// checked separately because it decodes to đ, not back to itself.
TEST(CharsetConvertTest, EncodeAndDecodeBack) {
  for (const TextCase& c : ROUND_TRIP_CASES) {
    SCOPED_TRACE(std::string(c.charset) + ": " + c.text);
    EXPECT_EQ(encode(c.text, c.charset), c.encoded);
    if (c.text != "dd") { EXPECT_EQ(decode(c.encoded, c.charset), unicode::nfc(c.text)); }
  }
  EXPECT_EQ(decode("dd", "viqr"), "đ");
}

// Each row decodes encoded and expects text. Inputs that match no code, or match only part of one,
// pass through unchanged.
const TextCase DECODE_CASES[] = {
    {"ncr_hex", "&#x1ea1;", "&#x1ea1;"},  // codes match exactly: small hex digits are no code
    {"ncr_hex", "ạ", "&#x1EA1;"},
    {"cstring_hex", "Ạ", "\\x1EA0"},  // longest match, not "\x1E" + "A0"
    {"cstring_hex", "À0", "\\xC00"},
    {"viqr", "\\", "\\"},      // lone backslash at the end
    {"viqr", "a\\b", "a\\b"},  // backslash before a letter stays
    {"viqr", "ấ", "a^'"},
    {"tcvn3", "á", "a\u0301"},  // decoding composes
    {"unicode", "á", "a\u0301"},
    {"unicode_nfd", "á", "a\u0301"},
    {"nonsense", "á", "a\u0301"},
    {"tcvn3", "ã", "\u00B7"},  // shared with Ã: reads as the small letter
};

TEST(CharsetConvertTest, Decode) {
  for (const TextCase& c : DECODE_CASES) {
    SCOPED_TRACE(std::string(c.charset) + ": " + c.encoded);
    EXPECT_EQ(decode(c.encoded, c.charset), c.text);
  }
}

// Encoding leaves unchanged any text it has no code for: a decomposed á, characters outside the
// table, and letters the ncr_hex table lacks, such as À.
TEST(CharsetConvertTest, EncodeLeavesDecomposedLettersAlone) {
  EXPECT_EQ(encode("a\u0301", "tcvn3"), "a\u0301");
  EXPECT_EQ(encode("中 x", "tcvn3"), "中 x");
  EXPECT_EQ(encode("ÀĂ", "ncr_hex"), "À&#x102;");
}

// Every letter through every table and back: only the codes the build rules
// share or drop lose the letter.
TEST(CharsetConvertTest, EveryLetterRoundTripsThroughEveryTextForm) {
  // Expected count of letters each key gets back wrong. Keys not in this map must lose none.
  const std::map<std::string_view, std::size_t> LOST = {
      {"tcvn3", 60}, {"vietware_full", 60}, {"vps", 14}, {"viscii", 7}, {"bkhcm1", 4}};
  for (std::string_view key : CHARSET_KEYS) {
    SCOPED_TRACE(key);
    std::size_t lost = 0;
    for (char32_t letter : letters()) {
      std::string text = utf8(letter);
      // A letter counts as lost when encoding and then decoding it does not give the same letter
      // back.
      std::string back = decode(encode(text, key), key);
      if (back == text) continue;
      ++lost;
      // Lost only to the shared code of the small letter, or (bkhcm1) to the code itself.
      if (key == "bkhcm1") {
        EXPECT_EQ(back, encode(text, key));
      } else {
        EXPECT_EQ(back, unicode::to_lower(text));
      }
    }
    auto expected = LOST.find(key);
    EXPECT_EQ(lost, expected == LOST.end() ? 0 : expected->second);
  }
}

// encode_bytes gives bytes only for a single-byte key, and only when every character has a byte. A
// CJK character, invalid UTF-8 and any key without a byte form give nullopt, while empty input
// gives empty bytes. Keys are looked up through aliases, so "VNI" works.
TEST(CharsetConvertTest, EncodeBytes) {
  EXPECT_EQ(encode_bytes("Xin chào", "tcvn3"), hex_bytes("58 69 6E 20 63 68 B5 6F"));
  EXPECT_EQ(encode_bytes("Xin chào 中", "tcvn3"), std::nullopt);
  EXPECT_EQ(encode_bytes("", "tcvn3"), std::string());
  for (std::string_view key : {"cp1258", "viqr", "unicode", "ncr_hex", "nonsense"}) {
    EXPECT_EQ(encode_bytes("a", key), std::nullopt) << key;
  }
  EXPECT_EQ(encode_bytes("Việt", "VNI"), hex_bytes("56 69 65 E4 74"));
  EXPECT_EQ(encode_bytes("bad \xff utf8", "tcvn3"), std::nullopt);
}

// The "unicode" row shows that bytes are read one character each, not as UTF-8: C3 A0 gives Ã
// followed by a no-break space. The cp1258 row shows that decoding composes a letter and its mark.
TEST(CharsetConvertTest, DecodeBytes) {
  EXPECT_EQ(decode_bytes(hex_bytes("B5 41"), "tcvn3"), "àA");
  EXPECT_EQ(decode_bytes(hex_bytes("C3 A0"), "unicode"), "Ã\u00A0");
  EXPECT_EQ(decode_bytes(hex_bytes("61 EC"), "cp1258"), "á");
  EXPECT_EQ(decode_bytes(hex_bytes("56 69 65 E4 74"), "vni_windows"), "Việt");
  EXPECT_EQ(decode_bytes("", "viscii"), "");
}

// Bytes 0x80-0x9F are read and written as windows-1252 characters, so the byte
// forms agree with the text forms of the four tables that use them.
TEST(CharsetConvertTest, Bytes0x80To0x9FFollowWindows1252) {
  struct Case {
    std::string_view charset;
    std::string text;
    std::string_view bytes;
  };
  // Each row must encode to its bytes and decode back to the same text.
  const Case cases[] = {
      {"vps", "ệ", "8C"},
      {"viscii", "Ạ", "80"},
      {"vietware_full", "ă", "9F"},
      {"vietware_full", "Đ", "98"},
      {"tcvn3", "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178", "80 81 8D 8F 90 9D 9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.text);
    EXPECT_EQ(encode_bytes(c.text, c.charset), hex_bytes(c.bytes));
    EXPECT_EQ(decode_bytes(hex_bytes(c.bytes), c.charset), c.text);
  }
  // C1 controls that windows-1252 replaces have no byte.
  EXPECT_EQ(encode_bytes("\u0080", "tcvn3"), std::nullopt);
  EXPECT_EQ(encode_bytes("\u009F", "tcvn3"), std::nullopt);
  // byte_to_char and char_to_byte undo each other for all 256 byte values.
  for (int b = 0; b < 256; ++b) {
    auto c = detail::byte_to_char(static_cast<std::uint8_t>(b));
    EXPECT_EQ(detail::char_to_byte(c), b);
  }
}

// Bytes -> text -> bytes for every letter of the eight byte forms.
TEST(CharsetConvertTest, EveryLetterRoundTripsThroughBytes) {
  // Only single-byte keys have a byte form. For each letter, the bytes read as text must equal the
  // text-form encoding, and decoding the bytes must equal decoding that text.
  for (std::string_view key : CHARSET_KEYS) {
    if (!is_single_byte(key)) continue;
    SCOPED_TRACE(key);
    for (char32_t letter : letters()) {
      std::string text = utf8(letter);
      auto bytes = encode_bytes(text, key);
      ASSERT_TRUE(bytes) << text;
      EXPECT_EQ(detail::bytes_to_text(*bytes), encode(text, key)) << text;
      EXPECT_EQ(decode_bytes(*bytes, key), decode(encode(text, key), key)) << text;
    }
    // A single string holding every lower-case letter, each followed by a space, must decode back
    // unchanged.
    std::string all;
    for (char32_t letter : letters()) {
      if (unicode::is_lowercase(letter)) all += utf8(letter) + " ";
    }
    EXPECT_EQ(decode_bytes(*encode_bytes(all, key), key), all);
  }
}

// The direct byte tables give exactly what the text forms give.
TEST(CharsetConvertTest, ByteTablesAgreeWithTextForms) {
  // A fixed seed keeps the random inputs the same on every run.
  std::mt19937 rng(1258);
  for (std::string_view key : CHARSET_KEYS) {
    if (!is_single_byte(key)) continue;
    SCOPED_TRACE(key);
    ASSERT_NE(detail::byte_form(key), nullptr);
    // Every two-byte input is compared first, then 2000 random strings of 0 to 11 bytes.
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        std::string pair{static_cast<char>(a), static_cast<char>(b)};
        ASSERT_EQ(decode_bytes(pair, key), detail::decode_bytes_via_text(pair, key)) << to_hex(pair);
      }
    }
    for (int i = 0; i < 2000; ++i) {
      std::string bytes(rng() % 12, '\0');
      for (char& c : bytes) c = static_cast<char>(rng());
      ASSERT_EQ(decode_bytes(bytes, key), detail::decode_bytes_via_text(bytes, key)) << to_hex(bytes);
    }
    // The encode inputs are every code point below 0x2200, each letter placed on both sides of an
    // x, and malformed UTF-8: a lone 0xFF, a cut-off sequence, an encoded surrogate, an overlong
    // form and a code point above U+10FFFF.
    std::vector<std::string> texts;
    for (char32_t c = 0; c < 0x2200; ++c) {
      if (c < 0xD800) texts.push_back(utf8(c));
    }
    for (char32_t c : letters()) texts.push_back(utf8(c) + "x" + utf8(c));
    texts.insert(texts.end(), {"", "Tiếng Việt", "\xff", "a\xe1\xbb", "\xed\xa0\x80", "\xc0\xaf",
                               "\xf4\x90\x80\x80", "a\u0301", "\U0001F600"});
    for (const std::string& t : texts) {
      ASSERT_EQ(encode_bytes(t, key), detail::encode_bytes_via_text(t, key)) << to_hex(t);
    }
  }
}

// convert decodes from the first key and encodes to the second. Both keys are matched through
// aliases and in any case.
TEST(CharsetConvertTest, Convert) {
  EXPECT_EQ(convert(byte_text("54 69 D5 6E 67"), "tcvn3", "viqr"), "Tie^'ng");
  EXPECT_EQ(convert("Vie^.t", "VIQR", "NCR"), "Vi&#7879;t");
  EXPECT_EQ(convert("Việt", "unicode", "unicode_nfd"), unicode::nfd(std::string_view("Việt")));
}

// out is nullopt when the mode name is not accepted.
struct CaseChange {
  std::string_view text;
  std::string_view mode;
  std::optional<std::string_view> out;
};
// Title case raises only the first letter after whitespace, so "a-b" gives "A-b", and it leaves
// the other letters as they are. Mode names ignore case but not surrounding spaces. "ß"
// title-cases to "SS".
const CaseChange CASE_CHANGES[] = {
    {"hà nội", "title", "Hà Nội"},
    {"hÀ nỘI", "title", "HÀ NỘI"},
    {"a-b", "title", "A-b"},
    {"a\tb  c", "title", "A\tb  C"},
    {"ßa", "title", "SSa"},
    {"Tiếng Việt", "Upper", "TIẾNG VIỆT"},
    {"TIẾNG VIỆT", "LOWER", "tiếng việt"},
    {"x", " upper", std::nullopt},
    {"x", "capitalize", std::nullopt},
    {"", "upper", ""},
};

TEST(CharsetConvertTest, ChangeCase) {
  for (const CaseChange& c : CASE_CHANGES) {
    SCOPED_TRACE(std::string(c.text) + " " + std::string(c.mode));
    auto out = change_case(c.text, c.mode);
    ASSERT_EQ(out.has_value(), c.out.has_value());
    if (out) { EXPECT_EQ(*out, *c.out); }
  }
}

// Marks and đ are stripped, including from decomposed input, and ñ and ç lose theirs too.
// Characters with no Latin base letter are kept.
TEST(CharsetConvertTest, RemoveDiacritics) {
  EXPECT_EQ(remove_diacritics("Đà Nẵng"), "Da Nang");
  EXPECT_EQ(remove_diacritics("Tiếng Việt"), "Tieng Viet");
  EXPECT_EQ(remove_diacritics("e\u0323\u0302 ñ ç"), "e n c");
  EXPECT_EQ(remove_diacritics("中文 ok"), "中文 ok");
}

struct DetectCase {
  std::string text;
  std::vector<std::string_view> keys;
};

TEST(CharsetConvertTest, Detect) {
  // Expected rank order when a decomposed letter matches every legacy and escaped form.
  const std::vector<std::string_view> ALL_RANKED = {
      "tcvn3",         "vni_windows", "viscii", "vps",     "bkhcm1",      "bkhcm2",      "vietware_x",
      "vietware_full", "cp1258",      "viqr",   "ncr_hex", "ncr_decimal", "cstring_hex", "cstring_decimal"};
  // Plain ASCII and NFC Unicode text match nothing. An escaped form matches only the keys that can
  // read it, in rank order.
  const DetectCase cases[] = {
      {"a\u0301", ALL_RANKED},
      {"", {}},
      {"hello", {}},
      {"Tiếng Việt", {}},
      {"Vi&#7879;t", {"ncr_decimal"}},
      {"Vie^.t", {"bkhcm1", "viqr"}},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detect(c.text), c.keys);
  }
  // Real tcvn3 text must rank tcvn3 first, although other keys may follow it.
  std::string tcvn3 = encode("Tiếng Việt là ngôn ngữ", "tcvn3");
  ASSERT_FALSE(detect(tcvn3).empty());
  EXPECT_EQ(detect(tcvn3).front(), "tcvn3");
}

}  // namespace
}  // namespace mvl_core::charset
