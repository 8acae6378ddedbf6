/*
 * Tests search over the emoji table: a query and a limit return (emoji, name) pairs in ranked
 * order. The cases show that matching ignores case and Vietnamese marks ("cuoi" finds "cười") and
 * trims surrounding whitespace, including U+3000 and tabs. A limit of 0 gives nothing, and an
 * empty or blank query lists the table from the top. The table tests check its 68 rows, that
 * keywords are lower-case ASCII letters, digits or spaces, and that each row is found by its own
 * name.
 */
#include <gtest/gtest.h>
#include <mvl_unicode/unicode.h>

#include <string>
#include <vector>

#include "mvl_core/emoji.h"

namespace mvl_core::emoji {
namespace {

using Results = std::vector<std::pair<std::string_view, std::string_view>>;

// The expected list is the whole result in order, so both ranking and the cut at limit are
// checked.
struct SearchCase {
  std::string_view query;
  std::size_t limit;
  Results expected;
};

const SearchCase SEARCH_CASES[] = {
    {"cuoi",
     10,
     {{"🤣", "cười lăn"},
      {"😁", "cười tươi"},
      {"😊", "cười hiền"},
      {"😅", "cười ngượng"},
      {"😂", "cười ra nước mắt"},
      {"😀", "mặt cười"}}},
    {"Cười", 3, {{"🤣", "cười lăn"}, {"😁", "cười tươi"}, {"😊", "cười hiền"}}},
    {"  love ", 10, {{"💔", "tim vỡ"}, {"❤️", "trái tim"}, {"🥰", "yêu thương"}, {"😍", "mắt trái tim"}}},
    {"ok", 10, {{"👌", "ok"}, {"✅", "xong"}, {"👍", "like"}, {"💔", "tim vỡ"}}},
    {"mat",
     10,
     {{"🌞", "mặt trời"},
      {"😀", "mặt cười"},
      {"🌙", "mặt trăng"},
      {"😍", "mắt trái tim"},
      {"🥺", "mắt long lanh"},
      {"❗", "chú ý"},
      {"😂", "cười ra nước mắt"}}},
    {"VIET", 10, {{"🇻🇳", "Việt Nam"}}},
    {"", 3, {{"😀", "mặt cười"}, {"😁", "cười tươi"}, {"😂", "cười ra nước mắt"}}},
    {"xyz", 10, {}},
    {"cuoi", 0, {}},
    {"đèn", 5, {{"💡", "bóng đèn"}}},
    {"mặt trời", 5, {{"🌞", "mặt trời"}}},
    {"\u3000tim\t", 2, {{"💔", "tim vỡ"}, {"❤️", "trái tim"}}},
};

class EmojiSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(EmojiSearchTest, FindsAndRanks) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(search(c.query, c.limit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Queries, EmojiSearchTest, testing::ValuesIn(SEARCH_CASES));

TEST(EmojiTableTest, EmptyQueryListsTheWholeTableInOrder) {
  // A query of only a space counts as empty. The limit of 100 is above the 68 rows, so the whole
  // table comes back.
  Results all = search(" ", 100);
  ASSERT_EQ(all.size(), 68u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].first, EMOJIS[i].emoji);
    EXPECT_EQ(all[i].second, EMOJIS[i].name);
  }
  // These two rows hold emojis made of more than one code point, stored as full sequences.
  EXPECT_EQ(EMOJIS[24].emoji, "\u2764\uFE0F");
  EXPECT_EQ(EMOJIS[67].emoji, "\U0001F1FB\U0001F1F3");
}

TEST(EmojiTableTest, KeywordsAreLowerCaseAsciiAndEveryRowFindsItself) {
  for (const EmojiRow& row : EMOJIS) {
    SCOPED_TRACE(row.name);
    for (char c : row.keywords) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ');
    // A limit of 68 covers the whole table, so the row's own entry cannot be cut off by the limit.
    Results found = search(row.name, 68);
    EXPECT_NE(std::find(found.begin(), found.end(), std::pair(row.emoji, row.name)), found.end());
  }
}

}  // namespace
}  // namespace mvl_core::emoji
