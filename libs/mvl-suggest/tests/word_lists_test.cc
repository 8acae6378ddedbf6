/*
 * Checks the four embedded word lists returned by word_lists against recorded byte, line-feed and
 * word counts, and against their form: valid UTF-8, lower-case NFC, exactly one separator between
 * words and no repeats. When MVL_SOURCE_DIR is set, each list must also equal its repository file
 * byte for byte. A parameterised suite runs the form and file checks over the LISTS table, naming
 * each instance by its name field. Separate tests pin the first and last words, the sort order and
 * the length and alphabet limits of each list.
 */
#include "mvl_suggest/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mvl_suggest/suggestion_engine.h"
#include "mvl_unicode/unicode.h"

namespace mvl_suggest {
namespace {

// Splits on '\n' only, and a final line feed yields no trailing empty line, so "a\nb\n" gives
// {"a", "b"}. Text with no final line feed keeps its last piece, and an empty line in the middle
// would appear as an empty view.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    // When no line feed remains, nl is npos and substr has already taken the whole rest, so the
    // whole text is dropped and the loop ends.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return lines;
}

// Returns an empty string when MVL_SOURCE_DIR is unset; IsTheRepositoryFile skips before that case
// can matter.
std::string repository_file(const std::string& relative) {
  const char* root = std::getenv("MVL_SOURCE_DIR");
  if (root == nullptr) return {};
  std::ifstream in(std::string(root) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both checks compare against the original bytes, so any text that normalising or lower-casing
// would change fails. Ill-formed bytes also fail, because the UTF-8 forms decode them to U+FFFD.
bool is_lower_nfc(std::string_view text) {
  const std::string s(text);
  return unicode::nfc(s) == s && unicode::to_lower(s) == s;
}

// lines counts line feeds and words counts what split_words finds. The two priority lists hold
// every word on one space-separated line, so their lines value is 1.
struct ListCase {
  const char* name;
  std::string_view (*text)();
  const char* file;
  std::size_t bytes;
  std::size_t lines;
  std::size_t words;
};

const ListCase LISTS[] = {
    {"vietnamese_priority", word_lists::vietnamese_priority, "data/wordlists/default-vietnamese.txt", 3577, 1,
     603},
    {"english_priority", word_lists::english_priority, "data/wordlists/default-english.txt", 1120, 1, 227},
    {"vietnamese_syllables", word_lists::vietnamese_syllables, "data/wordlists/vietnamese-syllables.txt",
     152909, 23406, 23406},
    {"english_words", word_lists::english_words, "data/wordlists/english-words.txt", 107273, 20000, 20000},
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class WordListTest : public testing::TestWithParam<ListCase> {};

TEST_P(WordListTest, HasItsSizeAndForm) {
  const ListCase& c = GetParam();
  const std::string_view text = c.text();
  EXPECT_EQ(text.size(), c.bytes);
  ASSERT_TRUE(text.ends_with('\n'));
  EXPECT_FALSE(text.ends_with("\n\n"));
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines);
  EXPECT_TRUE(unicode::is_valid_utf8(text));
  EXPECT_TRUE(is_lower_nfc(text));
  const std::vector<std::string_view> words = split_words(text);
  EXPECT_EQ(words.size(), c.words);
  // Words are separated by exactly one space or one line feed, and none repeats.
  std::string joined;
  for (std::string_view w : words) joined += std::string(w) + (c.lines == 1 ? " " : "\n");
  joined.back() = '\n';
  EXPECT_EQ(joined, text);
  std::vector<std::string_view> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  // On a sorted copy any repeated word sits next to its twin, so adjacent_find reaching the end
  // means no word repeats.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_P(WordListTest, IsTheRepositoryFile) {
  if (std::getenv("MVL_SOURCE_DIR") == nullptr) GTEST_SKIP() << "MVL_SOURCE_DIR is not set";
  EXPECT_EQ(GetParam().text(), repository_file(GetParam().file));
}

// The lambda names each instance after ListCase::name, for example
// Lists/WordListTest.HasItsSizeAndForm/english_words.
INSTANTIATE_TEST_SUITE_P(Lists, WordListTest, testing::ValuesIn(LISTS),
                         [](const testing::TestParamInfo<ListCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(WordListsTest, PriorityListsStartAndEndWithTheKnownWords) {
  const auto vi = split_words(word_lists::vietnamese_priority());
  EXPECT_EQ(std::vector(vi.begin(), vi.begin() + 5),
            (std::vector<std::string_view>{"a", "ai", "anh", "bao", "biết"}));
  EXPECT_EQ(std::vector(vi.end() - 2, vi.end()), (std::vector<std::string_view>{"ử", "ữ"}));
  // In code-point order.
  std::vector<std::u32string> points;
  // The comparison is made on decoded u32strings, so the order checked is the order of scalar
  // values.
  for (std::string_view w : vi) points.push_back(unicode::decode_utf8(w));
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
  // char_count counts scalar values, not bytes, so "biết" counts 4 even though its NFC form takes
  // 6 bytes.
  for (std::string_view w : vi) EXPECT_LE(char_count(w), 6U) << w;

  const auto en = split_words(word_lists::english_priority());
  EXPECT_EQ(std::vector(en.begin(), en.begin() + 4),
            (std::vector<std::string_view>{"a", "about", "after", "again"}));
  EXPECT_EQ(std::vector(en.end() - 3, en.end()), (std::vector<std::string_view>{"login", "logout", "sign"}));
  for (std::string_view w : en) {
    EXPECT_TRUE(w.size() <= 8 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << w;
  }
}

TEST(WordListsTest, SyllableListIsSortedWithItsSamples) {
  // lines_of is used here because each syllable sits on its own line. The is_sorted check below
  // compares string_views, which is the same byte order that syllable_list produces.
  const auto lines = lines_of(word_lists::vietnamese_syllables());
  ASSERT_EQ(lines.size(), 23406U);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 4),
            (std::vector<std::string_view>{"a", "ac", "ach", "ai"}));
  EXPECT_EQ(std::vector(lines.end() - 4, lines.end()), (std::vector<std::string_view>{"ỳ", "ỵ", "ỷ", "ỹ"}));
  std::size_t unmarked = 0;
  for (std::string_view s : lines) {
    const std::size_t n = char_count(s);
    EXPECT_TRUE(n >= 1 && n <= 7) << s;
    // Counts the syllables written wholly in ASCII, that is, with no diacritic; each bool adds 0
    // or 1.
    unmarked += std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  EXPECT_EQ(unmarked, 2086U);
  for (std::string_view s : {"người", "nghiêng", "thuở", "quốc", "gì", "đường", "khuỷu"}) {
    // binary_search is only meaningful because the byte-order sort was checked above.
    EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), s)) << s;
  }
}

TEST(WordListsTest, EnglishListIsSortedWithItsSamples) {
  const auto lines = lines_of(word_lists::english_words());
  ASSERT_EQ(lines.size(), 20000U);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 3),
            (std::vector<std::string_view>{"aa", "aaa", "aah"}));
  EXPECT_EQ(std::vector(lines.end() - 2, lines.end()), (std::vector<std::string_view>{"zyga", "zyme"}));
  for (std::string_view w : lines) {
    EXPECT_TRUE(w.size() >= 2 && w.size() <= 5 &&
                std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << w;
  }
  for (std::string_view w : {"the", "word", "house", "zoom", "apple"}) {
    EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), w)) << w;
  }
}

}  // namespace
}  // namespace mvl_suggest
