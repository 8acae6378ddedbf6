// The tables made at build time and the engine that reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_p.h"
#include "latin_p.h"
#include "mvl_suggest/default_engine.h"
#include "mvl_suggest/suggestion_engine.h"

namespace mvl_suggest {
namespace {

using Words = std::vector<std::string>;

// Whatever the lists or the engine's code, the generator wrote exactly the
// index that building the engine at run time gives.
TEST(BuiltInIndexTest, IsWhatTheRunTimeBuilderMakes) {
  const SuggestionEngine built = build_default_engine();
  const detail::Index want = built.index();
  const detail::Index& got = generated::BUILT_IN;
  ASSERT_GT(want.words.size(), 40000U);
  ASSERT_EQ(got.text.size(), want.text.size());
  EXPECT_TRUE(got.text == want.text);
  ASSERT_EQ(got.words.size(), want.words.size());
  for (std::size_t i = 0; i < want.words.size(); ++i) {
    ASSERT_EQ(got.words[i], want.words[i]) << i << ": " << want.text_of(want.words[i]);
  }
  ASSERT_EQ(got.priority.size(), want.priority.size());
  for (std::size_t i = 0; i < want.priority.size(); ++i) {
    ASSERT_EQ(got.priority[i], want.priority[i]) << i << ": " << want.word_of(want.priority[i]);
  }
  EXPECT_EQ(default_engine::ENGINE->index().words.data(), got.words.data());
}

TEST(BuiltInIndexTest, LatinTableIsWhatTheNormaliserGives) {
  const LatinTable built = build_latin_table();
  for (std::size_t i = 0; i < built.size(); ++i) ASSERT_EQ(generated::LATIN[i], built[i]) << i;
  // Samples: a letter with two marks, one with a stroke, one whose stroke
  // is not a mark, and a mark.
  auto entry = [](char32_t c) -> const Stripped& {
    if (c >= EXTENDED_FIRST) return generated::LATIN[LATIN_SIZE - (EXTENDED_END - c)];
    if (c >= MARKS_FIRST) return generated::LATIN[(LATIN_END - LATIN_FIRST) + (c - MARKS_FIRST)];
    return generated::LATIN[c - LATIN_FIRST];
  };
  EXPECT_EQ(entry(U'ệ'), (Stripped{{U'e'}, 1}));
  EXPECT_EQ(entry(U'đ'), (Stripped{{U'd'}, 1}));
  EXPECT_EQ(entry(U'ø'), (Stripped{{U'ø'}, 1}));
  EXPECT_EQ(entry(0x301), (Stripped{{}, 0}));
}

// An engine over an index it does not own finds words through the keys
// instead of a hash set.
TEST(BuiltInIndexTest, FindsWordsWithoutAHashSet) {
  const SuggestionEngine& engine = *default_engine::ENGINE;
  struct Case {
    const char* word;
    bool known;
    bool priority;
  };
  const Case cases[] = {
      {"anh", true, true},    {"ảnh", true, true},      {"người", true, true},  {"about", true, true},
      {"aah", true, false},   {"nghiêng", true, false}, {"Anh", false, false},  {"anh ", false, false},
      {"ngươi", true, false}, {"", false, false},       {"\xFF", false, false}, {"zzzzzz", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(engine.contains(c.word), c.known);
    EXPECT_EQ(engine.is_priority(c.word), c.priority);
  }
}

// The first change gives the engine a copy of its own; the index it was
// made over stays as it was.
TEST(BuiltInIndexTest, ChangingAnEngineOverTheIndexChangesOnlyItsCopy) {
  SuggestionEngine engine(8, generated::BUILT_IN);
  EXPECT_EQ(engine.suggest("an", 0), default_engine::ENGINE->suggest("an", 0));
  engine.load_text("anzzz Ănzz");
  engine.add_priority({"anzzz"});
  EXPECT_NE(engine.index().words.data(), generated::BUILT_IN.words.data());
  EXPECT_EQ(engine.word_count(), generated::BUILT_IN.words.size() + 2);
  EXPECT_TRUE(engine.is_priority("anzzz"));
  EXPECT_EQ(engine.suggest("anz", 0), (Words{"anzzz", "Ănzz"}));
  EXPECT_EQ(engine.suggest("anzzy", 0), (Words{"anzzz"}));  // now a priority word for corrections
  EXPECT_FALSE(default_engine::ENGINE->contains("anzzz"));
  EXPECT_TRUE(default_engine::ENGINE->suggest("anz", 0).empty());

  SuggestionEngine moved = std::move(engine);
  EXPECT_EQ(moved.suggest("anz", 0), (Words{"anzzz", "Ănzz"}));
  EXPECT_EQ(engine.word_count(), 0U);  // left empty
  EXPECT_TRUE(engine.suggest("an", 0).empty());
}

}  // namespace
}  // namespace mvl_suggest
