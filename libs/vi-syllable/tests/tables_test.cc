/*
 * Tests the helpers the tables are built from, prefixes and relax, then the process-wide tables:
 * their sizes, their contents, that the generated record equals a fresh build_tables() result, and
 * that two threads calling them first at once see one record.
 */
#include "vi_syllable/tables.h"

#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tables_p.h"
#include "vi_syllable/syllable.h"
#include "vi_syllable_test_support.h"

namespace vi_syllable {
namespace {

using Texts = std::vector<std::u32string>;

TEST(Prefixes, ShortestFirstCountedInCharacters) {
  // Prefixes count characters, so "ươ" gives two prefixes however many UTF-8 bytes it takes.
  EXPECT_EQ(prefixes(U"ngh"), (Texts{U"n", U"ng", U"ngh"}));
  EXPECT_EQ(prefixes(U"ươ"), (Texts{U"ư", U"ươ"}));
  EXPECT_TRUE(prefixes(U"").empty());
}

TEST(Relax, EverySelectionOfMarkedVowels) {
  // Each marked letter doubles the forms: "ươ" has two and gives four, "uyê" one and gives two,
  // "oa" none and gives itself.
  EXPECT_EQ(relax(U"ươ"), (TextSet{U"ươ", U"ưo", U"uơ", U"uo"}));
  EXPECT_EQ(relax(U"oa"), (TextSet{U"oa"}));
  EXPECT_EQ(relax(U"uyê"), (TextSet{U"uyê", U"uye"}));
  EXPECT_EQ(relax(U"đ"), (TextSet{U"đ"}));
  EXPECT_EQ(relax(U""), (TextSet{U""}));
  // Six marked letters give 2^6 = 64 forms.
  EXPECT_EQ(relax(U"ăâêôơư").size(), 64u);
}

// Fixed sizes make any change to the lists show up here first.
TEST(SyllableTables, Sizes) {
  const SyllableTables& t = tables();
  EXPECT_EQ(t.onset_prefixes.size(), 28u);
  EXPECT_EQ(t.open_exact.size(), 45u);
  EXPECT_EQ(t.closed_exact.size(), 23u);
  EXPECT_EQ(t.ch_nh_exact.size(), 6u);
  EXPECT_EQ(t.relaxed_prefixes.size(), 72u);
  EXPECT_EQ(t.coda_prefix_map.size(), 8u);
  EXPECT_EQ(t.coda_prefix_map_k.size(), 9u);
}

// The record read from the build-time tables is the one the lists give.
TEST(SyllableTables, GeneratedRecordMatchesTheLists) {
  const SyllableTables built = detail::build_tables();
  const SyllableTables& t = tables();
  EXPECT_EQ(t.onset_prefixes, built.onset_prefixes);
  EXPECT_EQ(t.open_exact, built.open_exact);
  EXPECT_EQ(t.closed_exact, built.closed_exact);
  EXPECT_EQ(t.ch_nh_exact, built.ch_nh_exact);
  EXPECT_EQ(t.relaxed_prefixes, built.relaxed_prefixes);
  for (auto member : {&SyllableTables::coda_prefix_map, &SyllableTables::coda_prefix_map_k}) {
    const TextMap& got = t.*member;
    const TextMap& want = built.*member;
    // Sizes are compared first so a key present only in the generated map also fails.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [key, set] : want) {
      ASSERT_NE(got.find(key), nullptr);
      EXPECT_EQ(*got.find(key), set);
    }
  }
}

TEST(SyllableTables, OnsetPrefixesExactly) {
  EXPECT_EQ(
      tables().onset_prefixes,
      (TextSet{U"b",  U"c",   U"ch", U"d", U"đ",  U"g", U"gh", U"gi", U"h", U"k", U"kh", U"l",  U"m", U"n",
               U"ng", U"ngh", U"nh", U"p", U"ph", U"q", U"qu", U"r",  U"s", U"t", U"th", U"tr", U"v", U"x"}));
  for (std::u32string_view absent : {U"f", U"j", U"w", U"z"}) {
    EXPECT_FALSE(tables().onset_prefixes.contains(absent));
  }
}

TEST(SyllableTables, RelaxedPrefixes) {
  const TextSet& r = tables().relaxed_prefixes;
  for (std::u32string_view present : {U"ă", U"oă", U"uo", U"ưo", U"ie", U"uye"}) {
    SCOPED_TRACE(vi_syllable_test::u8(present));
    EXPECT_TRUE(r.contains(present));
  }
  EXPECT_FALSE(r.contains(U"ae"));
  EXPECT_FALSE(r.contains(U"ea"));
}

TEST(SyllableTables, CodaPrefixMapSets) {
  // ch and nh accept only these eight spellings; other codas accept the closed clusters plus eight
  // relaxed or partial forms, 31 in all.
  const TextSet ch_nh{U"a", U"e", U"ê", U"i", U"oa", U"ue", U"uê", U"uy"};
  TextSet others;
  for (std::u32string_view c : CLOSED_CLUSTERS) others.insert(c);
  for (std::u32string_view c : {U"ua", U"ue", U"ie", U"ye", U"uo", U"ưo", U"uơ", U"uye"}) others.insert(c);
  ASSERT_EQ(others.size(), 31u);

  const TextMap& map = tables().coda_prefix_map;
  const TextMap& map_k = tables().coda_prefix_map_k;
  for (std::u32string_view coda : CODAS) {
    const TextSet& expected = coda == U"ch" || coda == U"nh" ? ch_nh : others;
    ASSERT_NE(map.find(coda), nullptr);
    ASSERT_NE(map_k.find(coda), nullptr);
    EXPECT_EQ(*map.find(coda), expected);
    EXPECT_EQ(*map_k.find(coda), expected);
  }
  // Only the k variant has a "k" key.
  EXPECT_EQ(map.find(U"k"), nullptr);
  ASSERT_NE(map_k.find(U"k"), nullptr);
  EXPECT_EQ(*map_k.find(U"k"), others);

  EXPECT_TRUE(map.find(U"nh")->contains(U"e"));
  EXPECT_FALSE(map.find(U"nh")->contains(U"ô"));
  EXPECT_TRUE(map.find(U"ng")->contains(U"uo"));
  EXPECT_TRUE(map.find(U"ng")->contains(U"oo"));
}

// Runs alone in its own process under ctest, so the two threads race for the
// first build of the tables.
TEST(SyllableTables, ConcurrentFirstUseSeesOneBuiltRecord) {
  struct Seen {
    const SyllableTables* record = nullptr;
    std::size_t relaxed = 0, map_k = 0;
    Validity validity = Validity::Invalid;
  };
  Seen seen[2];
  // The latch releases the threads only once both have arrived, so their first calls overlap.
  std::latch start(2);
  auto run = [&](Seen& s, std::u32string_view word) {
    start.arrive_and_wait();
    s.validity = check(word, 0);
    s.record = &tables();
    s.relaxed = s.record->relaxed_prefixes.size();
    s.map_k = s.record->coda_prefix_map_k.size();
  };
  std::thread a(run, std::ref(seen[0]), U"nghiêng");
  std::thread b(run, std::ref(seen[1]), U"quyên");
  a.join();
  b.join();
  // Both threads seeing one address shows a single record was built and shared.
  EXPECT_EQ(seen[0].record, seen[1].record);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.validity, Validity::Valid);
    EXPECT_EQ(s.relaxed, 72u);
    EXPECT_EQ(s.map_k, 9u);
  }
}

}  // namespace
}  // namespace vi_syllable
