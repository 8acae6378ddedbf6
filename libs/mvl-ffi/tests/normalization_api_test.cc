// Normalisation as the C interface hands it out: characters that Unicode
// excludes from composition (U+1D15E..U+1D164, U+1D1BB..U+1D1C0, U+2ADC) are
// never formed, neither by a charset conversion to Unicode nor in a session's
// NFC output.
#include <marivelle.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ffi_test_support.h"

namespace {

using namespace mvl_ffi_test;

// U+1D157 U+1D165 and U+2ADD U+0338 are canonical decompositions whose
// composed forms are excluded: NFC keeps them apart.
#define HALF_STEM "\xF0\x9D\x85\x97\xF0\x9D\x85\xA5"               // U+1D157 U+1D165
#define HALF_NOTE "\xF0\x9D\x85\x9E"                               // U+1D15E
#define QUARTER_STEM "\xF0\x9D\x85\x98\xF0\x9D\x85\xA5"            // U+1D158 U+1D165
#define EIGHTH "\xF0\x9D\x85\x98\xF0\x9D\x85\xA5\xF0\x9D\x85\xAE"  // U+1D158 U+1D165 U+1D16E
#define FORKING_PARTS "\xE2\xAB\x9D\xCC\xB8"                       // U+2ADD U+0338

struct DecodeCase {
  const char* name;
  const char* charset;
  bool encode;
  const char* in;
  const char* out;
};

const DecodeCase DECODE_CASES[] = {
    {"pair_stays_apart", "unicode", false, HALF_STEM, HALF_STEM},
    {"excluded_character_decomposes", "unicode", false, HALF_NOTE, HALF_STEM},
    {"quarter_note", "unicode", false, "\xF0\x9D\x85\x9F", QUARTER_STEM},       // U+1D15F
    {"eighth_note_three_parts", "unicode", false, "\xF0\x9D\x85\xA0", EIGHTH},  // U+1D160
    {"sixty_fourth_note", "unicode", false, "\xF0\x9D\x85\xA4",                 // U+1D164
     "\xF0\x9D\x85\x98\xF0\x9D\x85\xA5\xF0\x9D\x85\xB2"},                       // 1D158 1D165 1D172
    {"minima", "unicode", false, "\xF0\x9D\x86\xBB", "\xF0\x9D\x86\xB9\xF0\x9D\x85\xA5"},  // U+1D1BB
    {"fusa_nera", "unicode", false, "\xF0\x9D\x87\x80",                                    // U+1D1C0
     "\xF0\x9D\x86\xBA\xF0\x9D\x85\xA5\xF0\x9D\x85\xAF"},          // 1D1BA 1D165 1D16F
    {"forking", "unicode", false, "\xE2\xAB\x9C", FORKING_PARTS},  // U+2ADC
    {"forking_parts", "unicode", false, FORKING_PARTS, FORKING_PARTS},
    // Composition itself still runs, beside the pair and through its marks.
    {"vietnamese_beside_pair", "unicode", false, "Vie\xCC\xA3\xCC\x82t " HALF_STEM,
     "Vi\xE1\xBB\x87t " HALF_STEM},
    // Decoding gives composed text whatever the charset; encoding gives the form asked for.
    {"from_nfd", "unicode_nfd", false, HALF_NOTE, HALF_STEM},
    {"encode_to_unicode", "unicode", true, HALF_STEM FORKING_PARTS, HALF_STEM FORKING_PARTS},
    {"encode_to_nfd", "unicode_nfd", true, HALF_NOTE "\xE2\xAB\x9C", HALF_STEM FORKING_PARTS},
    {"decode_legacy_text", "vni_windows", false, "Vie\xC3\xA4t " HALF_STEM, "Vi\xE1\xBB\x87t " HALF_STEM},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ExcludedDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(ExcludedDecodeTest, NeverFormsAnExcludedCharacter) {
  const DecodeCase& c = GetParam();
  Session s = make_session();
  ASSERT_NE(s, nullptr);
  const char* got =
      c.encode ? mvl_charset_encode(s.get(), c.charset, c.in) : mvl_charset_decode(s.get(), c.charset, c.in);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got, c.out);
}

INSTANTIATE_TEST_SUITE_P(Charset, ExcludedDecodeTest, testing::ValuesIn(DECODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Macros whose values hold an excluded pair, typed on a field kept in UTF-16
// units; every character involved is a surrogate pair there, so a count that
// misses a character shows at once. Keys are UTF-8, "<" Backspace. Both
// output forms give the same field: NFC and NFD of these values agree.
struct MacroCase {
  const char* name;
  const char* keys;
  const char* field;
};

const MacroCase MACRO_CASES[] = {
    {"value_as_pair", "nh ", HALF_STEM " "},
    {"value_as_excluded_character", "nc ", HALF_STEM " "},
    {"value_with_three_parts", "nm ", EIGHTH " "},
    {"forking", "fk ", FORKING_PARTS " "},
    {"then_a_word", "nh ddi ", HALF_STEM " \xC4\x91i "},
    {"undo", "nh <", "nh "},
    // A later abbreviation reaches back over the pair as the field shows it.
    {"cross_word_over_the_pair", "nh x ", "Y "},
};

void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }

class ExcludedMacroTest : public testing::TestWithParam<std::tuple<MacroCase, bool, bool>> {};

TEST_P(ExcludedMacroTest, FieldHoldsThePairApart) {
  const auto& [c, nfd, reporting] = GetParam();
  const std::string config =
      std::string("{\"app_profiles\":{},\"unicode_form\":\"") + (nfd ? "NFD" : "NFC") +
      "\",\"macros\":{\"nh\":\"\\ud834\\udd57\\ud834\\udd65\",\"nc\":\"\\ud834\\udd5e\","
      "\"nm\":\"\\ud834\\udd60\",\"fk\":\"\\u2adc\",\"\\ud834\\udd57\\ud834\\udd65 x\":\"Y\"}}";
  Session s = make_session(config.c_str());
  ASSERT_NE(s, nullptr);
  Utf16Field f;
  f.type(s.get(), c.keys, reporting);
  EXPECT_EQ(f.text, utf16(c.field)) << f.utf8();
}

INSTANTIATE_TEST_SUITE_P(Macros, ExcludedMacroTest, testing::ValuesIn(form_params(MACRO_CASES)),
                         FormParamName());

}  // namespace
