// Words typed key by key in the four conventions, with the options that
// change what a key does switched on and off.
#include <gtest/gtest.h>

#include <mvl_unicode/unicode.h>

#include <string>
#include <string_view>

#include "mvl_core/composer.h"
#include "mvl_core/transform.h"

namespace {

using mvl_core::rules::InputMethodSpec;
using mvl_core::transform::Composer;
using mvl_core::transform::TransformOptions;
using mvl_core::transform::TransformResult;
using vi_syllable::Validity;
namespace rules = mvl_core::rules;

// The options most examples assume: new style, spell check, w_as_u and
// bracket keys on; quick Telex and coda k off.
TransformOptions example_options() {
  // Every field that a case depends on is set here explicitly, so the rows hold whatever the
  // TransformOptions defaults are.
  TransformOptions o;
  o.tone_style = vi_syllable::ToneStyle::New;
  o.spell_check = true;
  o.w_as_u = true;
  o.bracket_keys = true;
  o.quick_telex = false;
  o.allow_coda_k = false;
  return o;
}

// Option changes from the example options, one letter each.
enum Opt : unsigned {
  // Each value is a separate bit, so a case can combine several with |. For example, FINAL |
  // NO_SPELL is 66, and each bit is applied on its own.
  NONE = 0,
  OLD = 1,         // old tone style
  NO_SPELL = 2,    // spell_check off
  NO_W = 4,        // w_as_u off
  NO_BRACKET = 8,  // bracket_keys off
  QUICK = 16,      // quick_telex on
  CODA_K = 32,     // allow_coda_k on
  // Not an option change: options_for ignores this bit, and the test passes it to result() as the
  // final flag.
  FINAL = 64,      // result with the final flag
};

// Starts from example_options and changes one field for each bit that is set, in any combination.
TransformOptions options_for(unsigned opt) {
  TransformOptions o = example_options();
  if (opt & OLD) o.tone_style = vi_syllable::ToneStyle::Old;
  if (opt & NO_SPELL) o.spell_check = false;
  if (opt & NO_W) o.w_as_u = false;
  if (opt & NO_BRACKET) o.bracket_keys = false;
  if (opt & QUICK) o.quick_telex = true;
  if (opt & CODA_K) o.allow_coda_k = true;
  return o;
}

// Any and the unchecked literal state skip their checks, so a row only asserts what it states.
enum class Restored { No, Yes, Any };
enum class Lit { None, Same, Any };  // literal_text empty, equal to text, unchecked

// One typed word. With the defaults, a short row such as {T, "aa", "â"} checks only the text and
// the two agreement checks at the end of Composes.
struct KeysCase {
  const InputMethodSpec* spec;
  std::string_view keys;
  std::string_view text;
  unsigned opt = NONE;
  Restored restored = Restored::Any;
  Lit literal = Lit::Any;
  // Compared against the validity cast to int. 1 is what the empty word gives
  // (Validity::Incomplete), and 2 is what VNI "a11" gives (Validity::Invalid).
  int validity = -1;  // -1: unchecked
};

// Lets gtest print a failing row by its convention, keys and option bits.
std::ostream& operator<<(std::ostream& os, const KeysCase& c) {
  return os << c.spec->name << " \"" << c.keys << "\" opt " << c.opt;
}

// One-letter aliases keep the rows short. K means the raw keys were not given back.
constexpr auto* T = &rules::TELEX;
constexpr auto* S = &rules::SIMPLE_TELEX;
constexpr auto* N = &rules::VNI;
constexpr auto* Q = &rules::VIQR;
constexpr auto R = Restored::Yes;
constexpr auto K = Restored::No;

// Each row gives a convention, the keys typed one by one and the expected text. For example,
// "vieet" shows "viêt" while typing, but with FINAL it is judged 2 and the raw "vieet" comes back.
const KeysCase WORD_CASES[] = {
    // Composing, judging and restoring.
    {T, "vieets", "viết", NONE, K, Lit::None, 0},
    {T, "vieet", "viêt", NONE, K, Lit::None, 0},
    {T, "vieet", "vieet", FINAL, R, Lit::None, 2},
    {T, "vieetj", "việt", FINAL, K, Lit::None, 0},
    // A finished word cut short after its onset and part of its vowels.
    {T, "tiee", "tiê", NONE, K, Lit::None, 1},
    {T, "tiee", "tiee", FINAL, R, Lit::None, 1},
    {T, "iee", "iê", FINAL, K, Lit::None, 1},
    {T, "truow", "trươ", FINAL, K, Lit::None, 1},
    {T, "tiee", "tiê", FINAL | NO_SPELL, K, Lit::None, 1},
    {T, "hoaf", "hoà"},
    {T, "hoaf", "hòa", OLD},
    {T, "thuys", "thuý"},
    {T, "thuys", "thúy", OLD},
    {T, "toanf", "toàn", OLD},
    {T, "qus", "qú"},
    {T, "qusa", "quá"},
    {T, "ass", "as", NONE, K, Lit::Same, 2},
    {T, "aaa", "aa", NONE, K, Lit::None, 2},
    {T, "a[", "a[", NONE, R, Lit::None, 2},
    {T, "ddx", "đx", NONE, K, Lit::None, 2},
    {T, "class", "class", NONE, K, Lit::None, 2},
    {T, "", "", NONE, K, Lit::None, 1},
    {T, "add", "ađ", NO_SPELL, K, Lit::None, 2},
    {T, "Vieejt", "Việt"},
    {T, "VIEEJT", "VIỆT"},
    {T, "DDi", "Đi"},
    {T, "NGUWOWIF", "NGƯỜI"},
    // Circumflex by doubling, and its undo.
    {T, "aa", "â"},
    {T, "aaa", "aa"},
    {T, "aaaa", "aaa"},
    {T, "oo", "ô"},
    {T, "ee", "ê"},
    {T, "eee", "ee"},
    {S, "aa", "â"},
    {S, "aaa", "aa"},
    // Breve and horn by w.
    {T, "aw", "ă"},
    {T, "aww", "aw"},
    {T, "ow", "ơ"},
    {T, "uw", "ư"},
    {T, "uww", "uw", NONE, K, Lit::None, 2},
    {S, "aw", "ă"},
    {S, "uw", "ư"},
    // Stand-alone w.
    {T, "w", "ư", NONE, K, Lit::None},
    {T, "ww", "w", NONE, K, Lit::Same, 2},
    {T, "www", "ww", NONE, K, Lit::Same},
    {T, "W", "Ư"},
    {T, "Ww", "W", NONE, K, Lit::Same},
    {T, "tw", "tư"},
    {T, "w", "w", NO_W},
    {T, "tw", "tw", NO_W},
    {S, "w", "w"},
    {S, "ww", "ww"},
    // Insert keys.
    {T, "[", "ơ"},
    {T, "]", "ư"},
    {T, "tr]", "trư"},
    {T, "[", "[", NO_BRACKET},
    {T, "]", "]", NO_BRACKET},
    {T, "tr]", "tr]", NO_BRACKET},
    {S, "tr]", "tr]"},
    {N, "tr]", "tr]"},
    // The u-o pair.
    {T, "uow", "uơ"},
    {T, "uoww", "ươ"},
    {T, "uowww", "uow"},
    {T, "thuow", "thuơ"},
    {T, "thuowr", "thuở"},
    {T, "truow", "trươ"},
    {T, "quow", "quơ"},
    {T, "huowng", "hương"},
    {T, "nguwowif", "người"},
    {S, "huowng", "hương"},
    {T, "muaw", "mưa"},
    // Stroke.
    {T, "dd", "đ"},
    {T, "ddd", "dd", NONE, K, Lit::None, 2},
    {T, "dad", "đa"},
    {T, "add", "add", NONE, K, Lit::None, 2},
    {T, "ddaa", "đâ"},
    {T, "ddi", "đi"},
    // Tones.
    {T, "as", "á"},
    {T, "ass", "as"},
    {T, "asss", "ass"},
    {T, "asns", "án"},
    {T, "tr", "tr"},
    {T, "asz", "a"},
    {T, "aasz", "â"},
    {T, "aaz", "a"},
    {T, "az", "az"},
    {T, "acf", "acf"},
    {T, "acs", "ác"},
    {T, "taks", "taks", NONE, K, Lit::None, 2},
    {T, "taks", "ták", CODA_K, K, Lit::None, 0},
    {T, "takf", "takf", CODA_K},
    {T, "acf", "àc", NO_SPELL},
    // Quick pairs.
    {T, "cc", "ch", QUICK},
    {T, "gg", "gi", QUICK},
    {T, "kk", "kh", QUICK},
    {T, "nn", "ng", QUICK},
    {T, "pp", "ph", QUICK},
    {T, "qq", "qu", QUICK},
    {T, "tt", "th", QUICK},
    {T, "Cc", "Ch", QUICK},
    {T, "CC", "CH", QUICK},
    {T, "tT", "th", QUICK},
    {T, "tta", "tha", QUICK},
    {T, "ttt", "ttt", QUICK, R},
    {T, "cc", "cc"},
    {S, "nnaf", "ngà", QUICK},
    {N, "nna2", "ngà", QUICK},
    {Q, "tta`", "thà", QUICK},
    // VNI.
    {N, "tu7o7", "tươ"},
    {N, "tu7o7ng", "tương"},
    {N, "d9", "đ"},
    {N, "d9i", "đi"},
    {N, "vie6t5", "việt"},
    {N, "viet65", "việt"},
    {N, "a1", "á"},
    {N, "a10", "a10", NONE, R},
    {N, "a1n0", "an"},
    {N, "a11", "a1", NONE, K, Lit::Same, 2},
    {N, "a66", "a6", NONE, K, Lit::Same, 2},
    {N, "a666", "a66", NONE, K, Lit::Same, 2},
    {N, "a12", "a12", NONE, R, Lit::None, 2},
    {N, "a16", "ấ"},
    {N, "120", "120", NONE, R, Lit::None, 2},
    {N, "a11", "a1", NO_SPELL, K, Lit::Same, 2},
    {N, "u7", "ư"},
    {N, "a8", "ă"},
    {N, "a88", "a8", NONE, K, Lit::Same},
    {N, "w", "w"},
    {N, "aa", "aa"},
    {N, "ac2", "ac2", NONE, K, Lit::None, 2},
    {N, "ac2", "àc", NO_SPELL},
    {N, "d9d9", "đd9", NONE},
    {N, "u7o7", "ươ", OLD},
    // VIQR.
    {Q, "u+o+ng", "ương"},
    {Q, "dd", "đ"},
    {Q, "a'", "á"},
    {Q, "a''", "a'", NONE, K, Lit::Same},
    {Q, "vie^t.", "việt"},
    {Q, "ngu+o+i`", "người"},
    {Q, "a(", "ă"},
    {Q, "a^", "â"},
    {Q, "a^0", "a"},
    {Q, "a'0", "a"},
    {Q, "hoa`", "hòa", OLD},
    {Q, "hoa`", "hoà"},
    {Q, "w", "w"},
    {Q, "ac`", "ac`", NONE, K, Lit::None, 2},
    {Q, "ac`", "àc", NO_SPELL},
    {Q, "a((", "a(", NONE, K, Lit::None, 2},
};

class ComposerKeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(ComposerKeysTest, Composes) {
  const KeysCase& c = GetParam();
  // Decoded from UTF-8 so that a key such as "[" or a digit is one code point and one push.
  std::u32string keys = unicode::decode_utf8(c.keys);
  Composer comp(*c.spec, options_for(c.opt));
  // Keys go in one at a time, as typing does, rather than through a whole-word call.
  for (char32_t k : keys) comp.push(k);
  // Only the FINAL bit decides whether the word is judged as finished.
  TransformResult r = comp.result((c.opt & FINAL) != 0);
  EXPECT_EQ(unicode::encode_utf8(r.text), c.text);
  if (c.restored != Restored::Any) { EXPECT_EQ(r.restored_raw, c.restored == Restored::Yes); }
  if (c.literal == Lit::None) { EXPECT_EQ(unicode::encode_utf8(r.literal_text), ""); }
  if (c.literal == Lit::Same) { EXPECT_EQ(unicode::encode_utf8(r.literal_text), c.text); }
  if (c.validity >= 0) { EXPECT_EQ(static_cast<int>(r.validity), c.validity); }
  // The lower-case toneless text follows the display rules.
  std::u32string shown;
  // Each displayed entry's base and mark are composed into one character without a tone. The
  // resulting string must equal toneless_lower of the same letters.
  for (const auto& d : mvl_core::transform::display(comp.state().letters)) {
    shown.push_back(vi_syllable::compose_char(
        d.base, vi_syllable::mark_from_byte(static_cast<std::uint8_t>(d.mark)), 0, false));
  }
  EXPECT_EQ(mvl_core::transform::toneless_lower(comp.state().letters), shown);
  // The whole-word transform agrees with the composer.
  EXPECT_EQ(mvl_core::transform::transform(keys, *c.spec, options_for(c.opt), (c.opt & FINAL) != 0), r);
}

// Turns each row of WORD_CASES into its own test instance.
INSTANTIATE_TEST_SUITE_P(Words, ComposerKeysTest, testing::ValuesIn(WORD_CASES));

// In Telex "aa" gives "â" and a third 'a' cancels it. The state then records 'a' as cancelled, so
// a later 'a' or 'A' is typed as a plain letter, giving "aaA".
TEST(ComposerTest, RepeatedMarkKeyBecomesALetter) {
  Composer comp(rules::TELEX, example_options());
  for (char32_t k : std::u32string_view(U"aaa")) comp.push(k);
  const auto& s = comp.state();
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(s.cancel_key, U'a');
  EXPECT_TRUE(s.cancelled_keys.contains(U'a'));
  EXPECT_FALSE(s.literal);
  comp.push(U'A');  // a cancelled key stays a letter, whatever its case
  EXPECT_EQ(comp.result(false).text, U"aaA");
}

// Popping an empty composer leaves it empty and its result unchanged, still Incomplete with no
// text.
TEST(ComposerTest, EmptyComposerIsIncomplete) {
  Composer comp(rules::TELEX, example_options());
  TransformResult r = comp.result(false);
  EXPECT_EQ(r.text, U"");
  EXPECT_EQ(r.validity, Validity::Incomplete);
  comp.pop();
  EXPECT_EQ(comp.keys(), U"");
  EXPECT_EQ(comp.result(false), r);
}

// seen[i] is the result after the first i keys. Popping from the full word back to zero keys must
// give those same results in reverse order.
TEST(ComposerTest, PopRestoresEveryEarlierWord) {
  std::u32string keys = U"nguwowif";
  Composer comp(rules::TELEX, example_options());
  std::vector<TransformResult> seen;
  for (char32_t k : keys) {
    seen.push_back(comp.result(false));
    comp.push(k);
  }
  // i counts down from keys.size() - 1 to 0 because the decrement happens inside the loop
  // condition.
  for (std::size_t i = keys.size(); i-- > 0;) {
    comp.pop();
    EXPECT_EQ(comp.keys(), keys.substr(0, i));
    EXPECT_EQ(comp.result(false), seen[i]);
  }
}

// 'b' followed by 23 'a's is 24 keys, the most that are still composed. The first three 'a's give
// two letters and the other 20 stay letters, so the text is "b" plus 22 'a's.
TEST(ComposerTest, TwentyFourKeysApplyTheRestStayRaw) {
  std::u32string keys(24, U'a');
  keys[0] = U'b';
  Composer comp(rules::TELEX, example_options());
  for (char32_t k : keys) comp.push(k);
  // All 24 applied: "baa" gives "bâ", the third a cancels the circumflex
  // (two letters for three keys), the rest are letters.
  TransformResult at24 = comp.result(false);
  EXPECT_EQ(at24.text, U"b" + std::u32string(22, U'a'));
  EXPECT_FALSE(at24.restored_raw);

  // The 25th key goes past the limit, so the text is the raw keys. This is not flagged as
  // restored, has no literal text and is judged Invalid.
  comp.push(U's');
  TransformResult at25 = comp.result(false);
  EXPECT_EQ(at25.text, keys + U"s");
  EXPECT_FALSE(at25.restored_raw);
  EXPECT_TRUE(at25.literal_text.empty());
  EXPECT_EQ(at25.validity, Validity::Invalid);

  // Past the limit a further key stays raw even in a final result. Popping back across the 24-key
  // boundary gives exactly the earlier results.
  comp.push(U'x');
  EXPECT_EQ(comp.result(true).text, keys + U"sx");
  comp.pop();
  EXPECT_EQ(comp.keys(), keys + U"s");
  EXPECT_EQ(comp.result(false), at25);
  comp.pop();
  EXPECT_EQ(comp.result(false), at24);
}

// with_raw, given a whole key string, must leave the same keys and result as pushing those keys
// one at a time. In VNI "tu7o7ng2" gives "tường".
TEST(ComposerTest, WithRawMatchesPushes) {
  Composer a = Composer::with_raw(rules::VNI, example_options(), U"tu7o7ng2");
  Composer b(rules::VNI, example_options());
  for (char32_t k : std::u32string_view(U"tu7o7ng2")) b.push(k);
  EXPECT_EQ(a.keys(), b.keys());
  EXPECT_EQ(a.result(false), b.result(false));
  EXPECT_EQ(a.result(false).text, U"tường");
}

}  // namespace
