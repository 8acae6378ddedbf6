/*
 * Tests the word-level functions. to_raw gives the keys that type a word, or nullopt; rebuild
 * gives them only when transforming them with the given options yields the word again; transform
 * handles the 24-key limit and keys that are not scalar values; transform_str decodes UTF-8 first.
 * Other tests check cluster_span against vi_syllable::parse, vni_literal against a table, and
 * diff, which turns one text into another by erasing from the end and appending.
 */
#include <gtest/gtest.h>

#include <mvl_unicode/unicode.h>

#include <optional>
#include <string>
#include <string_view>

#include "mvl_core/diff.h"
#include "mvl_core/transform.h"

namespace {

using mvl_core::rules::InputMethodSpec;
using mvl_core::transform::rebuild;
using mvl_core::transform::to_raw;
using mvl_core::transform::transform;
using mvl_core::transform::TransformOptions;
using vi_syllable::Validity;
namespace rules = mvl_core::rules;

// Only these two fields are set. The defaults give the new tone style, as the hòa checks in
// RefusesWhatTheKeysDoNotGiveBack show.
TransformOptions example_options() {
  TransformOptions o;
  o.w_as_u = true;
  o.bracket_keys = true;
  return o;
}

std::u32string u32(std::string_view s) { return unicode::decode_utf8(s); }

struct RawCase {
  const InputMethodSpec* spec;
  std::string_view text;
  // nullopt means no key sequence exists, as for a digit in Telex, a space or a Cyrillic letter. ü
  // and ç drop their marks instead.
  std::optional<std::string_view> keys;
};

// Telex "aa" needs "aaa" because "aa" alone gives "â" and the third key undoes it. VNI has no
// doubling, so its "aa" is just "aa".
const RawCase RAW_CASES[] = {
    {&rules::TELEX, "việt", "vieetj"},
    {&rules::TELEX, "Việt", "Vieetj"},
    {&rules::TELEX, "VIỆT", "VIEETj"},
    {&rules::TELEX, "người", "nguwowif"},
    {&rules::TELEX, "thuở", "thuowr"},
    {&rules::TELEX, "hương", "huwowng"},
    {&rules::TELEX, "đi", "ddi"},
    {&rules::TELEX, "Đi", "DDi"},
    {&rules::TELEX, "aa", "aaa"},
    {&rules::TELEX, "oo", "ooo"},
    {&rules::TELEX, "hoà", "hoaf"},
    {&rules::TELEX, "xoong", "xooong"},
    // The key that undoes a doubled letter's circumflex keeps the letter's case.
    {&rules::TELEX, "XOONG", "XOOONG"},
    {&rules::TELEX, "Oo", "Ooo"},
    {&rules::TELEX, "oO", "oOO"},
    {&rules::SIMPLE_TELEX, "người", "nguwowif"},
    {&rules::VNI, "việt", "vie6t5"},
    {&rules::VNI, "đi", "d9i"},
    {&rules::VNI, "aa", "aa"},
    {&rules::VNI, "Ương", "U7o7ng"},
    {&rules::VIQR, "việt", "vie^t."},
    {&rules::VIQR, "người", "ngu+o+i`"},
    {&rules::VIQR, "Đi", "DDi"},
    {&rules::TELEX, "a1", std::nullopt},
    {&rules::TELEX, "xin chào", std::nullopt},
    {&rules::TELEX, "ü", "u"},
    {&rules::TELEX, "ç", "c"},
    {&rules::TELEX, "ж", std::nullopt},
    {&rules::TELEX, "", ""},
    {&rules::VNI, "", ""},
};

TEST(ToRawTest, KeysOfAWord) {
  for (const RawCase& c : RAW_CASES) {
    SCOPED_TRACE(testing::Message() << c.spec->name << " \"" << c.text << "\"");
    std::optional<std::u32string> keys = to_raw(u32(c.text), *c.spec);
    // ASSERT ends the test on a mismatch, so *c.keys is only read when a value is expected.
    ASSERT_EQ(keys.has_value(), c.keys.has_value());
    if (keys) { EXPECT_EQ(unicode::encode_utf8(*keys), *c.keys); }
  }
}

// For words whose keys transform back to them, rebuild must match to_raw exactly. Telex "aa" gives
// "aaa".
TEST(RebuildTest, AnswersWhenTheKeysTypeTheWord) {
  for (const InputMethodSpec* spec : {&rules::TELEX, &rules::VNI, &rules::VIQR}) {
    for (std::string_view word :
         {"việt", "Việt", "VIỆT", "người", "thuở", "hương", "đi", "Đi", "hoà", "XOONG", "Oo", "oO"}) {
      SCOPED_TRACE(testing::Message() << spec->name << " \"" << word << "\"");
      std::optional<std::u32string> keys = rebuild(u32(word), *spec, example_options());
      ASSERT_TRUE(keys);
      EXPECT_EQ(keys, to_raw(u32(word), *spec));
    }
  }
  EXPECT_EQ(unicode::encode_utf8(*rebuild(U"aa", rules::TELEX, example_options())), "aaa");
}

TEST(RebuildTest, RefusesWhatTheKeysDoNotGiveBack) {
  TransformOptions opt = example_options();
  // The keys for these words do not transform back into them under these options. "hòa" only
  // succeeds once the old tone style is set.
  EXPECT_EQ(rebuild(u32("ôô"), rules::TELEX, opt), std::nullopt);
  EXPECT_EQ(rebuild(u32("đđ"), rules::TELEX, opt), std::nullopt);
  EXPECT_EQ(rebuild(u32("hòa"), rules::TELEX, opt), std::nullopt);  // the new style gives hoà
  opt.tone_style = vi_syllable::ToneStyle::Old;
  EXPECT_TRUE(rebuild(u32("hòa"), rules::TELEX, opt));
  EXPECT_EQ(rebuild(u32("a1"), rules::VNI, opt), std::nullopt);
}

// 25 keys are over the limit, so the text is the keys themselves. At 24 'a's, "aaa" gives two
// letters and the other 21 stay, so the text is 23 'a's.
TEST(TransformTest, OverlongWordsAreTheirKeys) {
  std::u32string keys(25, U'a');
  auto r = transform(keys, rules::TELEX, example_options(), false);
  EXPECT_EQ(r.text, keys);
  EXPECT_FALSE(r.restored_raw);
  EXPECT_EQ(r.validity, Validity::Invalid);
  auto at24 = transform(keys.substr(1), rules::TELEX, example_options(), false);
  EXPECT_EQ(at24.text, std::u32string(23, U'a'));  // "aaa" cancelled the circumflex
}

// A doubled VNI digit types the digit once; the shown text is the word to
// commit, so it is literal text, not the raw keys given back.
TEST(TransformTest, VniDoubledDigitIsLiteralText) {
  auto r = transform(U"a11", rules::VNI, example_options(), false);
  EXPECT_EQ(r.text, U"a1");
  EXPECT_FALSE(r.restored_raw);
  EXPECT_EQ(r.literal_text, U"a1");
  EXPECT_EQ(r.validity, Validity::Invalid);
  auto fin = transform(U"a11", rules::VNI, example_options(), true);
  // The final flag does not change this result.
  EXPECT_EQ(fin, r);
  // Digits of other methods are letters.
  EXPECT_EQ(transform(U"a11", rules::TELEX, example_options(), false).text, U"a11");
}

TEST(TransformTest, TransformStrDecodesUtf8) {
  EXPECT_EQ(mvl_core::transform::transform_str("Vieejt", rules::TELEX, example_options(), false).text,
            U"Việt");
  // An invalid UTF-8 byte decodes to U+FFFD, which passes through as one letter.
  EXPECT_EQ(mvl_core::transform::transform_str("\xff", rules::TELEX, example_options(), false).text,
            U"\uFFFD");
}

TEST(TransformTest, KeysThatAreNoScalarValuesStayLetters) {
  // 0xD800 and 0x110000 are not scalar values. All four keys come out as four letters, so 's' adds
  // no tone, and to_raw refuses the result.
  std::u32string keys = {U'a', char32_t{0xD800}, char32_t{0x110000}, U's'};
  for (const InputMethodSpec* spec : {&rules::TELEX, &rules::VNI}) {
    auto r = transform(keys, *spec, example_options(), true);
    EXPECT_EQ(r.text.size(), 4u);
    EXPECT_EQ(to_raw(r.text, *spec), std::nullopt);
  }
}

// The span the composer works with is that of the full parse, also for words
// whose onset, vowel run or tail are longer than a few letters.
TEST(ClusterSpanTest, MatchesTheFullParse) {
  for (std::u32string_view word :
       {U"", U"q", U"qu", U"gi", U"gin", U"gia", U"nghieng", U"ngh", U"quyt", U"strength", U"xxxxxxxx",
        U"aaaaaaa", U"khuyaaaa", U"đi", U"baaaaanggggg", U"giiiiin"}) {
    SCOPED_TRACE(unicode::encode_utf8(word));
    mvl_core::transform::Letters letters;
    for (char32_t c : word) letters.push_back(mvl_core::transform::Letter::literal(c));
    // For "đi" the first letter is given as base d carrying Mark::Stroke, rather than as a literal
    // đ.
    if (word == U"đi") letters[0] = {U'd', false, false, false, vi_syllable::Mark::Stroke};
    vi_syllable::Syllable s = vi_syllable::parse(word);
    // Both onset length and cluster end must equal the full parse, including long runs such as
    // "baaaaanggggg".
    mvl_core::transform::ClusterSpan span = mvl_core::transform::cluster_span(letters);
    EXPECT_EQ(span.onset_len, s.onset_len);
    EXPECT_EQ(span.cluster_end, s.cluster_end());
  }
}

struct VniLiteralCase {
  std::u32string_view keys;
  std::optional<std::u32string_view> text;
};

// With the flag true, keys with a doubled digit give literal text: "x1111" gives "x11" and "a6b66"
// gives "a6b6". "a12" and "120" come back as typed, while "a16", "a1", "abc" and "" give nullopt.
const VniLiteralCase VNI_LITERAL_CASES[] = {
    {U"a11", U"a1"}, {U"a66", U"a6"},  {U"a666", U"a66"},  {U"a12", U"a12"},
    {U"a16", {}},    {U"120", U"120"}, {U"abc", {}},       {U"a1", {}},
    {U"1", {}},      {U"11", U"1"},    {U"a1b1", {}},      {U"a6b66", U"a6b6"},
    {U"a96", {}},    {U"a00", U"a0"},  {U"x1111", U"x11"}, {U"", {}},
};

TEST(VniLiteralTest, Table) {
  for (const VniLiteralCase& c : VNI_LITERAL_CASES) {
    SCOPED_TRACE(unicode::encode_utf8(c.keys));
    auto got = mvl_core::transform::vni_literal(c.keys, true);
    ASSERT_EQ(got.has_value(), c.text.has_value());
    if (got) { EXPECT_EQ(*got, *c.text); }
    // With the flag false every row gives nullopt.
    EXPECT_EQ(mvl_core::transform::vni_literal(c.keys, false), std::nullopt);
  }
}

struct DiffCase {
  std::string_view from, to, insert;
  std::size_t erase;
};

// erase counts code points removed from the end of from, and insert is then appended. For "người"
// to "ngươi" the shared start is "ngư", so 2 are erased and "ơi" is inserted.
const DiffCase DIFF_CASES[] = {
    {"việ", "việt", "t", 0}, {"viet", "việt", "ệt", 2}, {"abc", "abc", "", 0},
    {"", "a", "a", 0},       {"ab", "", "", 2},         {"aa", "aaa", "a", 0},
    {"ê", "ế", "ế", 1},      {"", "", "", 0},           {"người", "ngươi", "ơi", 2},
};

TEST(DiffTest, EditAtTheEnd) {
  for (const DiffCase& c : DIFF_CASES) {
    SCOPED_TRACE(testing::Message() << "\"" << c.from << "\" -> \"" << c.to << "\"");
    mvl_core::TextEdit e = mvl_core::diff(u32(c.from), u32(c.to));
    EXPECT_EQ(unicode::encode_utf8(e.insert), c.insert);
    EXPECT_EQ(e.erase, c.erase);
  }
}

}  // namespace
