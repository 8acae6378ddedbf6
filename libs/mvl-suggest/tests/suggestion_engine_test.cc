/*
 * Covers the text helpers that turn words into search keys (removing marks, lower-casing,
 * splitting on Unicode white space, counting scalar values, edit distance) and the
 * SuggestionEngine built on them. Engines here come from engine_of, which adds priority words
 * before loading text; suggest(prefix, limit) is expected to give priority words first, then
 * shorter words by scalar count, then bytes, with limit 0 meaning the engine's own default. For
 * prefixes that complete nothing, the tests expect a fallback to priority words whose whole key is
 * one or two edits away. The last tests check that the prebuilt default engine equals one
 * assembled step by step from the same word lists.
 */
#include "mvl_suggest/suggestion_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvl_suggest/default_engine.h"
#include "mvl_suggest/word_lists.h"
#include "mvl_unicode/unicode.h"

namespace mvl_suggest {
namespace {

using Words = std::vector<std::string>;

// "việt" and "Hà" with their marks as separate combining characters.
const std::string VIET_NFD = "vie\xCC\x82\xCC\xA3t";
const std::string HA_NFD = "Ha\xCC\x80";

// An input and its expected output, shared by the remove_diacritics and search_key tables.
struct TextCase {
  std::string in;
  std::string out;
};

class RemoveDiacriticsTest : public testing::TestWithParam<TextCase> {};
TEST_P(RemoveDiacriticsTest, StripsMarks) { EXPECT_EQ(remove_diacritics(GetParam().in), GetParam().out); }
// Marks are removed after canonical decomposition; đ and Đ also become d and D, unlike ø and ł in
// the last case.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveDiacriticsTest,
                         testing::Values(TextCase{"", ""}, TextCase{"Tiếng Việt", "Tieng Viet"},
                                         TextCase{"đường", "duong"}, TextCase{"ĐẶNG", "DANG"},
                                         TextCase{"Đi", "Di"}, TextCase{VIET_NFD, "viet"},
                                         TextCase{"ươ ă â ê ô ơ ư", "uo a a e o o u"},
                                         TextCase{"ñ ç Å ǖ", "n c A u"},
                                         // Greek tonos is a mark; compatibility forms are not decomposed.
                                         TextCase{"άλφα", "αλφα"}, TextCase{"\xEF\xAC\x81", "\xEF\xAC\x81"},
                                         // Hangul decomposes into starters and composes back.
                                         TextCase{"가", "가"},
                                         // Other letters with strokes are left alone.
                                         TextCase{"ø ł", "ø ł"}));

class SearchKeyTest : public testing::TestWithParam<TextCase> {};
TEST_P(SearchKeyTest, Keys) { EXPECT_EQ(search_key(GetParam().in), GetParam().out); }
// search_key removes marks and then applies full lower-casing, so every case and mark form of a
// word shares one key: dươ, DUO and Duo all give duo, and ẞ becomes ß.
INSTANTIATE_TEST_SUITE_P(Cases, SearchKeyTest,
                         testing::Values(TextCase{"dươ", "duo"}, TextCase{"DUO", "duo"},
                                         TextCase{"Duo", "duo"}, TextCase{"Đi", "di"},
                                         TextCase{"ĐƯỜNG", "duong"}, TextCase{HA_NFD, "ha"},
                                         // The dot of İ is a mark, so only i is left.
                                         TextCase{"İ", "i"},
                                         // Full lower-case mapping.
                                         TextCase{"ẞ", "ß"}, TextCase{"ΆΛΦΑ", "αλφα"}));

// search_key takes a shortcut for Latin letters; it must agree with the plain
// definition everywhere.
TEST(SearchKeyShortcutTest, AgreesWithRemovingMarksThenLowerCasing) {
  // The texts cover each built-in syllable composed, decomposed and upper-cased, each scalar from
  // 0x80 to 0x1FFF between ASCII letters, each scalar from 0x1E00 to 0x1EFF around a combining
  // acute accent, and a byte string that is not UTF-8.
  std::vector<std::string> texts;
  for (std::string_view s : split_words(word_lists::vietnamese_syllables())) {
    texts.emplace_back(s);
    texts.push_back(unicode::nfd(std::string(s)));
    texts.push_back(unicode::to_upper(std::string(s)));
  }
  for (char32_t c = 0x80; c < 0x2000; ++c) {
    if (unicode::is_scalar(c)) texts.push_back(unicode::encode_utf8(std::u32string{U'A', c, U'b', c}));
  }
  for (char32_t c = 0x1E00; c < 0x1F00; ++c)
    texts.push_back(unicode::encode_utf8(std::u32string{c, 0x301, c}));
  texts.push_back("a\xFF\xC3");
  for (const std::string& t : texts) {
    // ASSERT stops at the first disagreeing text and prints it.
    ASSERT_EQ(search_key(t), unicode::to_lower(remove_diacritics(t))) << t;
  }
}

TEST(TextTest, SplitsAndTrimsOnUnicodeWhiteSpaceOnly) {
  // NBSP, ideographic space, line separator, NEL and the C0 separators are White_Space;
  // zero-width space, BOM and the Mongolian vowel separator are not.
  const std::string text =
      "\u00A0a\u3000b\u2028c\u0085d\te\x0B"
      "f\x0C"
      "g\rh\u200Bi\uFEFFj\u180Ek\u205F";
  // The last word shows that zero-width space, U+FEFF and the Mongolian vowel separator join text
  // instead of splitting it, while the trailing U+205F is dropped as white space.
  EXPECT_EQ(split_words(text),
            (std::vector<std::string_view>{"a", "b", "c", "d", "e", "f", "g", "h\u200Bi\uFEFFj\u180Ek"}));
  EXPECT_EQ(split_words(" \n\t "), std::vector<std::string_view>{});
  // Only the ends are trimmed; the inner blank in "x y" stays, and U+202F at the end counts as
  // white space.
  EXPECT_EQ(trim("\u2000\u200A x y \u202F"), "x y");
  EXPECT_EQ(trim("\u200Bx"), "\u200Bx");
  EXPECT_EQ(trim("\u3000"), "");
  // Bytes that are not UTF-8 are kept as part of a word.
  EXPECT_EQ(split_words("a\xFF b"), (std::vector<std::string_view>{"a\xFF", "b"}));
}

TEST(TextTest, CountsScalarValues) {
  EXPECT_EQ(char_count(""), 0U);
  // Counts are of scalar values, not bytes: the decomposed việt has six, and the emoji counts as
  // one.
  EXPECT_EQ(char_count("việt"), 4U);
  EXPECT_EQ(char_count(VIET_NFD), 6U);
  EXPECT_EQ(char_count("😀"), 1U);
}

struct DistanceCase {
  std::u32string a;
  std::u32string b;
  std::size_t distance;
};
class OsaDistanceTest : public testing::TestWithParam<DistanceCase> {};
// Each pair is checked in both orders, since the distance must not depend on argument order.
TEST_P(OsaDistanceTest, Distance) {
  EXPECT_EQ(osa_distance(GetParam().a, GetParam().b), GetParam().distance);
  EXPECT_EQ(osa_distance(GetParam().b, GetParam().a), GetParam().distance);
}
// Swapping neighbours counts as one edit, so ca to ac is 1 and thnah to thanh is 1; ư to u is 1
// because the distance compares scalar values as given, with marks kept.
INSTANTIATE_TEST_SUITE_P(Cases, OsaDistanceTest,
                         testing::Values(DistanceCase{U"", U"", 0}, DistanceCase{U"abc", U"", 3},
                                         DistanceCase{U"kitten", U"sitting", 3},
                                         DistanceCase{U"ca", U"ac", 1},
                                         // No substring is edited twice (unrestricted distance would be 2).
                                         DistanceCase{U"ca", U"abc", 3}, DistanceCase{U"thanhk", U"thanh", 1},
                                         DistanceCase{U"hanhk", U"thanh", 2},
                                         DistanceCase{U"thnah", U"thanh", 1},
                                         DistanceCase{U"nguoif", U"nguoi", 1}, DistanceCase{U"ư", U"u", 1}));

// Priority words go in before the text is loaded; limit is the default used when suggest is called
// with 0.
SuggestionEngine engine_of(std::initializer_list<std::string_view> priority, std::string_view words,
                           std::size_t limit = 8) {
  SuggestionEngine engine(limit);
  engine.add_priority(priority);
  engine.load_text(words);
  return engine;
}

TEST(SuggestionEngineTest, EmptyOrBlankPrefixGivesNothing) {
  SuggestionEngine engine = engine_of({"anh"}, "an ăn");
  // The empty prefix, a prefix of white space only and an engine without words all give an empty
  // result.
  EXPECT_TRUE(engine.suggest("", 0).empty());
  EXPECT_TRUE(engine.suggest(" \t\u00A0\u3000", 0).empty());
  EXPECT_TRUE(SuggestionEngine(8).suggest("an", 0).empty());
}

TEST(SuggestionEngineTest, PriorityFirstThenLengthThenBytes) {
  SuggestionEngine engine = engine_of({"anh"}, "an ăn anh àn");
  // anh leads as the priority word, then the two-letter words by bytes: plain an first, and à
  // encodes below ă.
  EXPECT_EQ(engine.suggest("an", 0), (Words{"anh", "an", "àn", "ăn"}));
  EXPECT_EQ(engine.suggest("an", 2), (Words{"anh", "an"}));
  EXPECT_EQ(engine.suggest("anh", 0), (Words{"anh"}));
}

TEST(SuggestionEngineTest, PrefixMatchesWithoutCaseAndMarks) {
  SuggestionEngine engine = engine_of({}, "dưới được đường duo duos Đi dì đi ĐI");
  const Words expected = engine.suggest("duo", 0);
  EXPECT_EQ(expected, (Words{"duo", "duos", "dưới", "được", "đường"}));
  for (std::string_view prefix : {"dươ", " DUO ", "Duo", "DƯƠ", "\u3000duo\u00A0"}) {
    SCOPED_TRACE(prefix);
    EXPECT_EQ(engine.suggest(prefix, 0), expected);
  }
  EXPECT_EQ(engine.words_for_key("di"), (std::vector<std::string_view>{"dì", "ĐI", "Đi", "đi"}));
  EXPECT_EQ(engine.suggest("ĐI", 0), (Words{"dì", "ĐI", "Đi", "đi"}));
}

TEST(SuggestionEngineTest, NfdWordsAreFoundAndCountedByScalarValues) {
  SuggestionEngine engine = engine_of({}, VIET_NFD + " việt viettel vietnam " + HA_NFD);
  // The decomposed word has six characters: after "việt", before the seven-letter words.
  EXPECT_EQ(engine.suggest("viet", 0), (Words{"việt", VIET_NFD, "vietnam", "viettel"}));
  // A decomposed prefix is keyed like the composed one, so the results are the same.
  EXPECT_EQ(engine.suggest(VIET_NFD, 0), (Words{"việt", VIET_NFD, "vietnam", "viettel"}));
  EXPECT_EQ(engine.suggest("hà", 0), (Words{HA_NFD}));
}

TEST(SuggestionEngineTest, DefaultLimitAppliesForZero) {
  // With default 3, limit 0 gives three of the four matches, 10 gives all four, and 1 gives a1,
  // which sorts first by bytes.
  SuggestionEngine engine = engine_of({}, "a1 a2 a3 a4", 3);
  EXPECT_EQ(engine.suggest("a", 0).size(), 3U);
  EXPECT_EQ(engine.suggest("a", 10).size(), 4U);
  EXPECT_EQ(engine.suggest("a", 1), (Words{"a1"}));
  // An engine whose default is 0 returns nothing for limit 0 but still honours an explicit limit.
  SuggestionEngine none = engine_of({}, "a1 a2", 0);
  EXPECT_TRUE(none.suggest("a", 0).empty());
  EXPECT_EQ(none.suggest("a", 5).size(), 2U);
}

TEST(SuggestionEngineTest, PriorityIsCaseSensitive) {
  SuggestionEngine engine = engine_of({"anh"}, "Anh an");
  EXPECT_TRUE(engine.is_priority("anh"));
  EXPECT_FALSE(engine.is_priority("Anh"));
  // Anh is ranked as an ordinary three-letter word, after the two-letter an.
  EXPECT_EQ(engine.suggest("an", 0), (Words{"anh", "an", "Anh"}));
}

TEST(SuggestionEngineTest, AddPriorityTrimsSkipsBlanksAndPromotesLoadedWords) {
  SuggestionEngine engine(8);
  engine.load_text("an anh");
  EXPECT_EQ(engine.suggest("an", 0), (Words{"an", "anh"}));
  // Entries are trimmed and blank ones dropped; ăn was not loaded before, so word_count rises from
  // two to three, and the already loaded anh now ranks ahead of an.
  engine.add_priority({" anh\u00A0", "", "\u3000", "ăn"});
  EXPECT_TRUE(engine.is_priority("anh"));
  EXPECT_FALSE(engine.is_priority(""));
  EXPECT_EQ(engine.word_count(), 3U);
  EXPECT_EQ(engine.suggest("an", 0), (Words{"ăn", "anh", "an"}));
  // Each key is paired with its priority word, in key order.
  EXPECT_EQ(engine.priority_list(),
            (std::vector<std::pair<std::string_view, std::string_view>>{{"an", "ăn"}, {"anh", "anh"}}));
}

TEST(SuggestionEngineTest, LoadTextSplitsOnAnyWhiteSpace) {
  SuggestionEngine engine(8);
  engine.load_text("  xin \t chào\r\n\n Hà\u00A0Nội ");
  EXPECT_EQ(engine.word_count(), 4U);
  EXPECT_EQ(engine.suggest("ha", 0), (Words{"Hà"}));
  EXPECT_EQ(engine.suggest("noi", 0), (Words{"Nội"}));
  // One key per word, lower-cased and without marks, in byte order.
  EXPECT_EQ(engine.sorted_keys(), (std::vector<std::string_view>{"chao", "ha", "noi", "xin"}));
}

TEST(SuggestionEngineTest, LoadingKnownWordsDoesNotRebuild) {
  SuggestionEngine engine(8);
  engine.load_text("an anh");
  // A directly inserted word stays invisible until a rebuild.
  EXPECT_TRUE(engine.insert_word("xyz"));
  // Surrounding white space is trimmed first, so the same word is not inserted twice and the call
  // returns false.
  EXPECT_FALSE(engine.insert_word(" xyz "));
  // Every word here is already known, so loading adds nothing and does not rebuild; xyz therefore
  // stays invisible.
  engine.load_text("an\nanh an");
  EXPECT_TRUE(engine.suggest("xy", 0).empty());
  engine.rebuild();
  EXPECT_EQ(engine.suggest("xy", 0), (Words{"xyz"}));
}

// The first-byte shortcut never turns away a word that search_key would keep.
TEST(SuggestionEngineTest, KeyStartsWithAgreesWithSearchKey) {
  // Mixes upper and lower case, composed and decomposed marks, Greek, ß, İ and a leading no-break
  // space, plus both built-in word lists.
  std::string text =
      "Đi đi ĐƯỜNG đường Ông ông oong ÁN an Ăn ăn anh ANH ß ßa Σίσυφος σί İstanbul "
      "vie\u0302\u0323t vi\u1EC7t \u00A0xin chào \xEF\xBB\xBF"
      "an ";
  text += word_lists::vietnamese_syllables();
  text += ' ';
  text += word_lists::english_words();
  const std::vector<std::string_view> words = split_words(text);
  for (std::string_view prefix :
       {"a", "an", " DUO ", "Đ", "d", "ư", "vie", "việ", "ong", "ß", "σ", "i", "x"}) {
    SCOPED_TRACE(prefix);
    const std::string key = search_key(trim(prefix));
    std::size_t kept = 0;
    for (std::string_view word : words) {
      const bool keep = key_starts_with(word, key);
      ASSERT_EQ(keep, search_key(word).starts_with(key)) << word;
      kept += keep;
    }
    // Each prefix must keep at least one word, so a shortcut that turned everything away could not
    // pass.
    EXPECT_GT(kept, 0U);
  }
  // An empty key matches any word, and a non-empty key never matches an empty word.
  EXPECT_TRUE(key_starts_with("x", ""));
  EXPECT_FALSE(key_starts_with("", "x"));
}

TEST(SuggestionEngineTest, MovedEngineKeepsItsWords) {
  SuggestionEngine first = engine_of({"anh"}, "an ăn");
  SuggestionEngine second = std::move(first);
  second.load_text("ang");
  first = engine_of({}, "xa");  // the moved-from engine is usable again
  // ang, loaded after the move, joins the moved words; with three letters it follows an and ăn.
  EXPECT_EQ(second.suggest("an", 0), (Words{"anh", "an", "ăn", "ang"}));
  EXPECT_EQ(first.suggest("x", 0), (Words{"xa"}));
}

TEST(SuggestionEngineTest, TypoFallbackCorrectsShortWords) {
  SuggestionEngine engine = engine_of({"thành"}, "");
  // thx is too short for the fallback; thanhk is one deletion from the key thanh and thnah one
  // swap, while hanhk needs two edits, more than a word under seven characters is allowed.
  EXPECT_TRUE(engine.suggest("thx", 0).empty());
  EXPECT_EQ(engine.suggest("thanhk", 0), (Words{"thành"}));
  EXPECT_TRUE(engine.suggest("hanhk", 0).empty());
  EXPECT_EQ(engine.suggest("thnah", 0), (Words{"thành"}));
  // Whole keys are compared: a mistyped start of a longer word is not completed.
  EXPECT_TRUE(engine.suggest("thnahp", 0).empty());
}

TEST(SuggestionEngineTest, TypoFallbackRanksSameFirstLetterThenShorter) {
  SuggestionEngine engine = engine_of({"bang", "cane", "ban"}, "");
  // All three are one edit from bane; ban and bang share its first letter and come first, shorter
  // ban leading, then cane.
  EXPECT_EQ(engine.suggest("bane", 0), (Words{"ban", "bang", "cane"}));
  EXPECT_EQ(engine.suggest("bane", 2), (Words{"ban", "bang"}));
}

TEST(SuggestionEngineTest, TypoFallbackKeepsOnlyTheSmallestDistance) {
  SuggestionEngine engine = engine_of({"abcdefx", "abcdexy"}, "");
  // abcdefg is one substitution from abcdefx and two from abcdexy, so only the nearer word is
  // kept.
  EXPECT_EQ(engine.suggest("abcdefg", 0), (Words{"abcdefx"}));
  // Seven characters or more accept two errors.
  EXPECT_EQ(engine.suggest("abcdegg", 0), (Words{"abcdefx", "abcdexy"}));
}

TEST(SuggestionEngineTest, TypoFallbackIgnoresLoadedWords) {
  SuggestionEngine engine = engine_of({}, "thành");
  EXPECT_TRUE(engine.suggest("thanhk", 0).empty());
}

TEST(DefaultEngineTest, CompletesAn) {
  // The default limit of eight applies; only the first six results are pinned.
  const Words got = default_engine::ENGINE->suggest("an", 0);
  ASSERT_EQ(got.size(), 8U);
  EXPECT_EQ(Words(got.begin(), got.begin() + 6), (Words{"an", "ăn", "and", "anh", "any", "ảnh"}));
}

TEST(DefaultEngineTest, MarksInThePrefixGiveNoPreference) {
  const Words got = default_engine::ENGINE->suggest("ư", 3);
  // ư completes like u, so the results are ordered by bytes, with no preference for the exact
  // spelling.
  EXPECT_EQ(got, (Words{"ù", "ú", "ư"}));
}

TEST(DefaultEngineTest, CorrectsTypos) {
  // Both words share the key biet, one deletion from biett, and are ordered by bytes.
  EXPECT_EQ(default_engine::ENGINE->suggest("biett", 0), (Words{"biết", "biệt"}));
  EXPECT_EQ(default_engine::ENGINE->suggest("nguowif", 0), (Words{"người"}));
}

TEST(DefaultEngineTest, EqualsTheEngineBuiltStepByStep) {
  SuggestionEngine slow(8);
  slow.add_priority(split_words(word_lists::vietnamese_priority()));
  slow.add_priority(split_words(word_lists::english_priority()));
  slow.load_text(word_lists::vietnamese_syllables());
  slow.load_text(word_lists::english_words());
  // fast is the prebuilt engine; its word count, keys, priority pairs and suggestions for a spread
  // of prefixes, one of them a typo, must equal those of the engine built at run time in the same
  // order.
  const SuggestionEngine& fast = *default_engine::ENGINE;
  EXPECT_EQ(fast.word_count(), slow.word_count());
  EXPECT_EQ(fast.sorted_keys(), slow.sorted_keys());
  EXPECT_EQ(fast.priority_list(), slow.priority_list());
  for (std::string_view prefix : {"a", "ng", "tr", "vie", "đ", "the", "ư", "biett"}) {
    SCOPED_TRACE(prefix);
    EXPECT_EQ(fast.suggest(prefix, 50), slow.suggest(prefix, 50));
  }
}

TEST(DefaultEngineTest, IsBuiltOnce) {
  // Dereferencing ENGINE and calling get() must reach the same object.
  EXPECT_EQ(&*default_engine::ENGINE, &default_engine::ENGINE.get());
  EXPECT_EQ(default_engine::ENGINE->default_limit(), 8U);
}

}  // namespace
}  // namespace mvl_suggest
