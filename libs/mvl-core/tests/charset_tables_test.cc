/*
 * Checks the charset tables built from the embedded charsets.json document. The tests cover
 * per-key counts and sample codes, the rules for codes that two letters share, and how
 * build_tables reads valid documents, documents without a charsets object and broken ones. They
 * also check that the tables generated at build time match a run-time build of the source
 * document, that tables() is built once for all threads, and how charset names are normalised,
 * given display names and classed as single-byte.
 */
#include "mvl_core/charset_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "charset/byte_form_p.h"
#include "charset_test_util_p.h"
#include "mvl_core/charset.h"

namespace mvl_core::charset {
namespace {

using charset_test::hex_bytes;
using charset_test::letters;
using charset_test::utf8;

// Expected sizes for one key: how many letters the encoder maps, how many codes the decoder maps
// back, and the longest code in characters.
struct CountCase {
  std::string_view key;
  std::size_t letters;
  std::size_t decodable;
  std::size_t max_len;
};

// Where a decoder is smaller than its encoder, as with tcvn3's 134 letters against 74 codes, the
// difference is codes shared by letters. The build either gives such a code to one letter or drops
// it.
const CountCase COUNT_CASES[] = {
    {"tcvn3", 134, 74, 1},         {"vni_windows", 134, 134, 2},     {"cp1258", 134, 134, 2},
    {"viqr", 134, 134, 3},         {"viscii", 134, 134, 1},          {"vps", 134, 120, 1},
    {"bkhcm1", 134, 130, 1},       {"bkhcm2", 134, 134, 2},          {"vietware_x", 134, 134, 2},
    {"vietware_full", 134, 74, 1}, {"ncr_decimal", 134, 134, 7},     {"ncr_hex", 102, 102, 8},
    {"cstring_hex", 134, 134, 6},  {"cstring_decimal", 134, 134, 6},
};

// Also checks that first_chars is exactly the set of first characters of the decoder's codes, and
// that every encoded letter appears in the test letter list.
TEST(CharsetTablesTest, EmbeddedDocumentCounts) {
  const CharsetTables& t = tables();
  EXPECT_EQ(t.encoders.size(), 14u);
  EXPECT_EQ(t.decoders.size(), 14u);
  for (const CountCase& c : COUNT_CASES) {
    SCOPED_TRACE(c.key);
    auto enc = t.encoders.find(c.key);
    auto dec = t.decoders.find(c.key);
    ASSERT_NE(enc, t.encoders.end());
    ASSERT_NE(dec, t.decoders.end());
    EXPECT_EQ(enc->second.map.size(), c.letters);
    EXPECT_EQ(dec->second.map.size(), c.decodable);
    EXPECT_EQ(dec->second.max_len, c.max_len);
    std::set<char32_t> firsts;
    for (const auto& [code, letter] : dec->second.map) firsts.insert(code.front());
    EXPECT_EQ(std::set<char32_t>(dec->second.first_chars.begin(), dec->second.first_chars.end()), firsts);
    for (const auto& [letter, code] : enc->second.map) {
      EXPECT_NE(std::find(letters().begin(), letters().end(), letter), letters().end());
    }
  }
}

// Codes of the telling letters: bytes in hex for the legacy byte encodings, the
// text itself for viqr.
struct SampleRow {
  char32_t letter;
  // One code per key, in SAMPLE_KEYS order.
  std::string_view codes[10];
};
constexpr std::string_view SAMPLE_KEYS[10] = {"tcvn3",      "vni_windows",  "cp1258", "viqr",
                                              "viscii",     "vps",          "bkhcm1", "bkhcm2",
                                              "vietware_x", "vietware_full"};
const SampleRow SAMPLE_ROWS[] = {
    {U'à', {"B5", "61 F8", "61 CC", "a`", "E0", "E0", "BF", "61 E2", "61 EC", "AA"}},
    {U'ệ', {"D6", "65 E4", "EA F2", "e^.", "AE", "8C", "E8", "EF E5", "E3 FB", "D6"}},
    {U'Đ', {"A7", "D1", "D0", "DD", "D0", "F1", "7D", "C0", "C2", "98"}},
    {U'Ạ', {"B9", "41 CF", "41 F2", "A.", "80", "E5", "84", "41 C5", "41 DB", "C1"}},
    {U'ă', {"A8", "61 EA", "E3", "a(", "E5", "E6", "D7", "F9", "E0", "9F"}},
};

// viqr compares the encoded text directly. cp1258 compares against text built by reading each hex
// byte as one code point. The other keys compare encode_bytes with the listed bytes.
TEST(CharsetTablesTest, SampleRows) {
  for (const SampleRow& row : SAMPLE_ROWS) {
    for (std::size_t i = 0; i < 10; ++i) {
      std::string_view key = SAMPLE_KEYS[i];
      SCOPED_TRACE(std::string(key) + " " + utf8(row.letter));
      if (key == "viqr") {
        EXPECT_EQ(encode(utf8(row.letter), key), row.codes[i]);
      } else if (key == "cp1258") {
        // cp1258 has no byte form; its codes use no byte between 0x80 and 0x9F.
        std::string text;
        for (unsigned char b : hex_bytes(row.codes[i])) text += utf8(b);
        EXPECT_EQ(encode(utf8(row.letter), key), text);
      } else {
        EXPECT_EQ(encode_bytes(utf8(row.letter), key), hex_bytes(row.codes[i]));
      }
    }
  }
}

// Codes for bytes 0x80–0x9F are stored as the windows-1252 characters for those bytes. For
// example, vps stores ệ, whose byte is 8C, as U+0152.
TEST(CharsetTablesTest, WindowsCharactersStandForBytes0x80To0x9F) {
  const CharsetTables& t = tables();
  EXPECT_EQ(t.encoders.at("vps").map.at(U'ệ'), "\u0152");
  EXPECT_EQ(t.encoders.at("viscii").map.at(U'Ạ'), "\u20AC");
  EXPECT_EQ(t.encoders.at("vietware_full").map.at(U'ă'), "\u0178");
  EXPECT_EQ(t.encoders.at("vietware_full").map.at(U'Đ'), "\u02DC");
}

// In tcvn3, À and à share one code, which decodes to à. bkhcm1 drops codes shared by two different
// letters but keeps its brace codes. viscii decodes U+0002 as Ẳ, yet encodes Ẳ to the same code as
// ẳ.
TEST(CharsetTablesTest, SharedCodesFollowTheBuildRules) {
  const CharsetTables& t = tables();
  const DecodeTable& tcvn3 = t.decoders.at("tcvn3");
  EXPECT_EQ(tcvn3.map.at(U"\u00B5"), U'à');
  EXPECT_EQ(t.encoders.at("tcvn3").map.at(U'À'), t.encoders.at("tcvn3").map.at(U'à'));

  const DecodeTable& bkhcm1 = t.decoders.at("bkhcm1");
  EXPECT_FALSE(bkhcm1.map.contains(U"\u02DC"));  // byte 0x98: Ặ and Ụ
  EXPECT_FALSE(bkhcm1.map.contains(U"\u017D"));  // byte 0x8E: Ị and Ỵ
  EXPECT_EQ(bkhcm1.map.at(U"{"), U'Ý');
  EXPECT_EQ(bkhcm1.map.at(U"}"), U'Đ');

  const DecodeTable& viscii = t.decoders.at("viscii");
  EXPECT_EQ(viscii.map.at(U"\u0002"), U'Ẳ');
  EXPECT_EQ(viscii.map.at(U"\u00A0"), U'Õ');
  EXPECT_EQ(t.encoders.at("viscii").map.at(U'Ẳ'), t.encoders.at("viscii").map.at(U'ẳ'));
}

// An entry with a non-string code or an empty letter key is skipped, and a longer letter key keeps
// only its first letter. A charset that is not an object, or has a non-string name, still gets a
// table named by its key. Members other than charsets are ignored, and max_len counts characters,
// so "zz" gives 2.
TEST(CharsetTablesTest, BuildReadsWhatAValidDocumentHas) {
  CharsetTables t = build_tables(R"({
    "charsets": {
      "b": {"map": {"á": "x", "à": 5, "": "y", "ấu": "zz", "ấ": "q"}},
      "a": {"name": "Shared", "map": {"à": "s", "À": "s", "ả": "t", "ạ": "t"}},
      "c": [1, 2],
      "d": {"name": 7, "map": []}
    },
    "other": {}
  })");
  ASSERT_EQ(t.encoders.size(), 4u);
  const Table& b = t.encoders.at("b");
  EXPECT_EQ(b.name, "b");
  ASSERT_EQ(b.map.size(), 2u);
  EXPECT_EQ(b.map.at(U'á'), "x");
  EXPECT_EQ(b.map.at(U'ấ'), "zz");  // "ấu" sorts after "ấ" and replaces it
  EXPECT_EQ(t.decoders.at("b").max_len, 2u);

  EXPECT_EQ(t.encoders.at("a").name, "Shared");
  const DecodeTable& a = t.decoders.at("a");
  EXPECT_EQ(a.map.size(), 1u);
  EXPECT_EQ(a.map.at(U"s"), U'à');     // capital and small letter: the small one
  EXPECT_FALSE(a.map.contains(U"t"));  // two different letters: dropped

  EXPECT_EQ(t.encoders.at("c").name, "c");
  EXPECT_TRUE(t.encoders.at("c").map.empty());
  EXPECT_EQ(t.encoders.at("d").name, "d");
  EXPECT_EQ(t.decoders.at("d").max_len, 0u);
}

// A charsets member that is missing or is not an object gives empty tables rather than an error.
TEST(CharsetTablesTest, DocumentWithoutCharsetsObjectGivesNoTables) {
  for (std::string_view doc : {R"({"charsets": []})", R"({"_meta": {}})", "[1]", "\"x\""}) {
    SCOPED_TRACE(doc);
    CharsetTables t = build_tables(doc);
    EXPECT_TRUE(t.encoders.empty());
    EXPECT_TRUE(t.decoders.empty());
  }
}

// Empty input, unclosed JSON, trailing text and invalid UTF-8 all throw BrokenDocument, with a
// message that starts with the fixed prefix. Whitespace around a valid document is accepted.
TEST(CharsetTablesTest, BrokenDocumentThrows) {
  for (std::string_view doc : {"", "{", R"({"charsets": {}} x)", "{\"a\": \"\xff\"}"}) {
    SCOPED_TRACE(doc);
    try {
      (void)build_tables(doc);
      ADD_FAILURE() << "no exception";
    } catch (const BrokenDocument& e) {
      EXPECT_TRUE(std::string_view(e.what()).starts_with("charsets.json hỏng: ")) << e.what();
    }
  }
  EXPECT_NO_THROW((void)build_tables("  {\"charsets\": {}}\n\t "));
}

// The threadsafe style runs the statement in a fresh child process. The noexcept lambda turns the
// escaping exception into termination, and the child's error output must carry the message.
TEST(CharsetTablesDeathTest, BrokenDocumentStopsTheProcessWhenNothingCatches) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto load = [](std::string_view doc) noexcept { (void)build_tables(doc); };
  EXPECT_DEATH(load("{\"charsets\": "), "charsets.json hỏng");
}

// The tables and byte forms made at build time hold exactly what reading the
// document and building them at run time gives.
TEST(CharsetTablesTest, GeneratedTablesMatchTheDocument) {
  // The source document is found through MVL_SOURCE_DIR, and the test is skipped when that
  // variable is not set.
  const char* source = std::getenv("MVL_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "MVL_SOURCE_DIR is not set";
  std::ifstream in(std::string(source) + "/libs/mvl-core/data/charsets.json", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream document;
  document << in.rdbuf();
  const CharsetTables expected = build_tables(document.str());
  const CharsetTables& t = tables();
  ASSERT_EQ(t.encoders.size(), expected.encoders.size());
  for (const auto& [key, table] : expected.encoders) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(t.encoders.contains(key));
    EXPECT_EQ(t.encoders.at(key).name, table.name);
    EXPECT_EQ(t.encoders.at(key).map, table.map);
    const DecodeTable& want = expected.decoders.at(key);
    const DecodeTable& got = t.decoders.at(key);
    EXPECT_EQ(got.map, want.map);
    EXPECT_EQ(got.first_chars, want.first_chars);
    EXPECT_EQ(got.max_len, want.max_len);
  }
  // For every single-byte key, the generated byte form must match one built now from the
  // document's tables.
  for (std::string_view key : detail::SINGLE_BYTE_KEYS) {
    SCOPED_TRACE(key);
    auto built = detail::build_byte_form(expected.encoders.at(std::string(key)),
                                         expected.decoders.at(std::string(key)));
    const detail::ByteForm* form = detail::byte_form(key);
    ASSERT_TRUE(built);
    ASSERT_NE(form, nullptr);
    // The byte tables and each pair are compared as raw memory with memcmp, so any stored
    // difference fails.
    EXPECT_EQ(std::memcmp(&form->tables(), &built->tables, sizeof built->tables), 0);
    ASSERT_EQ(form->pairs().size(), built->pairs.size());
    for (std::size_t i = 0; i < built->pairs.size(); ++i) {
      EXPECT_EQ(std::memcmp(&form->pairs()[i], &built->pairs[i], sizeof built->pairs[i]), 0);
    }
  }
}

// Eight threads call tables() at the same time. Each must get the same address as a later call
// from the main thread.
TEST(CharsetTablesTest, TablesAreBuiltOnceForAllThreads) {
  std::vector<const CharsetTables*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &tables(); });
  for (auto& th : threads) th.join();
  for (const CharsetTables* t : seen) EXPECT_EQ(t, &tables());
}

struct NameCase {
  std::string_view name;
  std::string_view key;
};
// Names are trimmed, including a U+3000 space and a newline, and matched without regard to case.
// Any name that is not accepted, such as "latin1", "vni-windows", "bkhcm  1" or the empty name,
// gives "unicode".
const NameCase NAME_CASES[] = {
    {"  VNI ", "vni_windows"},
    {"UTF-8", "unicode"},
    {"", "unicode"},
    {"latin1", "unicode"},
    {"Windows-1258", "cp1258"},
    {"vni-windows", "unicode"},
    {"Unicode tổ hợp (NFD)", "unicode"},
    {"Unicode tổ hợp", "unicode_nfd"},
    {"UNICODE TỔ HỢP", "unicode_nfd"},
    {"\u3000nfd\n", "unicode_nfd"},
    {"Unicode (NFC)", "unicode"},
    {"abc", "tcvn3"},
    {"TCVN3 (ABC)", "tcvn3"},
    {"BKHCM 1", "bkhcm1"},
    {"bkhcm  1", "unicode"},
    {"Vietware Full", "vietware_full"},
    {"NCR", "ncr_decimal"},
    {"NCR Hex", "ncr_hex"},
    {"Unicode C string Hex", "cstring_hex"},
    {"Unicode C string Decimal", "cstring_decimal"},
    {"decomposed", "unicode_nfd"},
};

TEST(CharsetNamesTest, NormalizeAcceptsKeysAliasesAndDisplayNames) {
  for (const NameCase& c : NAME_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalize(c.name), c.key);
  }
  // Every key normalises to itself. The next loop skips the first two keys of CHARSET_KEYS.
  for (std::string_view key : CHARSET_KEYS) EXPECT_EQ(normalize(key), key);
  // Every document display name, in any case, names its own key.
  for (std::string_view key : std::span(CHARSET_KEYS).subspan<2>()) {
    SCOPED_TRACE(key);
    auto name = display_name(key);
    ASSERT_TRUE(name);
    EXPECT_EQ(normalize(*name), key);
  }
}

// display_name accepts aliases, and an unknown key gets the Unicode (NFC) name.
TEST(CharsetNamesTest, DisplayNameAndByteForm) {
  EXPECT_EQ(display_name("abc"), "TCVN3 (ABC)");
  EXPECT_EQ(display_name("NCR"), "NCR Decimal");
  EXPECT_EQ(display_name("nonsense"), "Unicode (NFC)");
  EXPECT_EQ(display_name("nfd"), "Unicode tổ hợp (NFD)");
  EXPECT_EQ(display_name("vps"), "VPS");

  // Exactly these eight keys are single-byte. Lookup goes through aliases, so "VNI" counts as
  // single-byte.
  const std::set<std::string_view> single = {"vps",    "tcvn3",      "viscii",      "bkhcm1",
                                             "bkhcm2", "vietware_x", "vni_windows", "vietware_full"};
  for (std::string_view key : CHARSET_KEYS) {
    SCOPED_TRACE(key);
    EXPECT_EQ(is_single_byte(key), single.contains(key));
  }
  EXPECT_FALSE(is_single_byte("cp1258"));
  EXPECT_FALSE(is_single_byte("viqr"));
  EXPECT_TRUE(is_single_byte("VNI"));
}

}  // namespace
}  // namespace mvl_core::charset
