/*
 * Tests the test doubles and config stores that the engine tests rely on. It covers a fake text
 * field that applies actions and key defaults, a shared handle onto one such field, word-list
 * dictionaries built from text, and config stores kept in memory, in a shared record or in a JSON
 * file. The field tests pin how each action kind changes committed text and the preedit, counting
 * characters rather than bytes. The JSON fixture gives each test its own temporary directory and
 * reads and writes the file as raw bytes, so the test can compare exactly what was on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mvl_engine/json_file_config_store.h"
#include "mvl_engine/testing.h"

namespace mvl_engine {
namespace {

// Builds the character key that several actions below apply after their own edit.
KeyEvent ch(char32_t c) { return KeyEvent::character(c); }

TEST(FakeTextField, ReplaceDeletesAtMostWhatIsThere) {
  FakeTextField f("ab");
  // The field holds only 2 characters, so deleting 5 removes "ab" without failing, and then "x" is
  // inserted.
  f.apply(Action::replace(5, "x", false));
  EXPECT_EQ(f.committed, "x");
}

TEST(FakeTextField, ReplaceCountsCharactersNotBytes) {
  FakeTextField f("việt");
  // "việt" is 4 characters but more bytes: deleting 2 characters removes "ệt", leaving "vi";
  // inserting "ết" gives "viết"; the passed space is then applied.
  f.apply(Action::replace(2, "ết", true), ch(U' '));
  EXPECT_EQ(f.committed, "viết ");
}

TEST(FakeTextField, PreeditThenCommit) {
  FakeTextField f;
  // Preedit text is held apart from committed text; text() shows both, while committed stays
  // empty.
  f.apply(Action::preedit("viet", 4));
  EXPECT_EQ(f.text(), "viet");
  EXPECT_EQ(f.committed, "");
  // The commit clears the preedit and writes "việt"; because pass_key is true, the space key is
  // applied after it.
  f.apply(Action::commit("việt", true), ch(U' '));
  EXPECT_EQ(f.committed, "việt ");
  EXPECT_EQ(f.preedit, "");
}

TEST(FakeTextField, PassThroughAppliesTheKeyOnly) {
  FakeTextField f("abc");
  // PassThrough applies only the key's own effect: a plain Backspace removes one character,
  // Backspace with ctrl set changes nothing here, and no key at all changes nothing.
  f.apply(Action::pass_through(), KeyEvent::parse("Backspace"));
  EXPECT_EQ(f.committed, "ab");
  KeyEvent ctrl_bs = KeyEvent::parse("Backspace");
  ctrl_bs.ctrl = true;
  f.apply(Action::pass_through(), ctrl_bs);
  EXPECT_EQ(f.committed, "ab");
  f.apply(Action::pass_through());
  EXPECT_EQ(f.committed, "ab");
  // A Replace that deletes and inserts nothing behaves as PassThrough.
  f.apply(Action::replace(0, "", true), ch(U'c'));
  EXPECT_EQ(f.committed, "abc");
}

TEST(FakeTextField, OsDefaultKeys) {
  FakeTextField f("x");
  // Enter appends a newline; every other listed name, including the unknown "Foo", leaves the text
  // alone; Backspace on an empty field stays empty.
  f.os_default(KeyEvent::parse("Enter"));
  EXPECT_EQ(f.committed, "x\n");
  for (const char* name : {"Tab", "Escape", "Left", "Right", "Up", "Down", "Delete", "Foo"}) {
    f.os_default(KeyEvent::parse(name));
  }
  EXPECT_EQ(f.committed, "x\n");
  FakeTextField empty;
  empty.os_default(KeyEvent::parse("Backspace"));
  EXPECT_EQ(empty.committed, "");
}

TEST(FakeTextField, BeforeCursorCountsCharactersAndSkipsPreedit) {
  FakeTextField f("xin chào");
  f.preedit = "zz";
  // before_cursor counts characters from committed text only, so the preedit "zz" is ignored.
  // "hào" is the last 3 characters; asking for more than exists returns everything, and 0 returns
  // "".
  EXPECT_EQ(f.before_cursor(3), "hào");
  EXPECT_EQ(f.before_cursor(100), "xin chào");
  EXPECT_EQ(f.before_cursor(0), "");
}

TEST(SharedField, CopiesShareOneField) {
  SharedField a("ab");
  // Copies refer to one field, so a commit made through b shows up through a.
  SharedField b = a;
  b.apply(Action::commit("c", false));
  EXPECT_EQ(a.text(), "abc");
  EXPECT_EQ(a.before_cursor(2), std::optional<std::string>("bc"));
}

TEST(WordListDictionary, DefaultLists) {
  // Pins the dictionary sizes and the raw text sizes. Lookup is exact and case-sensitive: "test"
  // is found but "Test" and "tests" are not; "" is never found; "a" is in both lists; unaccented
  // "nguoi" is not Vietnamese.
  WordListDictionary d = WordListDictionary::defaults();
  EXPECT_EQ(d.english_size(), 227u);
  EXPECT_EQ(d.vietnamese_size(), 603u);
  EXPECT_EQ(default_english_words().size(), 1120u);
  EXPECT_EQ(default_vietnamese_words().size(), 3577u);
  for (const char* w : {"test", "server", "ok", "sign", "a"}) EXPECT_TRUE(d.is_english(w)) << w;
  for (const char* w : {"Test", "", "tests"}) EXPECT_FALSE(d.is_english(w)) << w;
  for (const char* w : {"người", "việt", "ữ", "a"}) EXPECT_TRUE(d.is_vietnamese(w)) << w;
  EXPECT_FALSE(d.is_vietnamese("nguoi"));
}

// The build-time lists hold exactly the words from_text finds in the texts.
TEST(WordListDictionary, DefaultListsAreTheEmbeddedTexts) {
  const WordListDictionary d = WordListDictionary::defaults();
  const WordListDictionary from_text =
      WordListDictionary::from_text(default_english_words(), default_vietnamese_words());
  EXPECT_EQ(d.english_size(), from_text.english_size());
  EXPECT_EQ(d.vietnamese_size(), from_text.vietnamese_size());
  // Walks each text, splitting on spaces and newlines only, and checks that both dictionaries
  // agree on every word.
  for (std::string_view text : {default_english_words(), default_vietnamese_words()}) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of(" \n", start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view word = text.substr(start, end - start);
      // Steps past the separator; at the last word end equals size, so start passes size and the
      // loop stops.
      start = end + 1;
      // Consecutive separators produce empty pieces, which are skipped.
      if (word.empty()) continue;
      SCOPED_TRACE(std::string(word));
      EXPECT_EQ(d.is_english(word), from_text.is_english(word));
      EXPECT_EQ(d.is_vietnamese(word), from_text.is_vietnamese(word));
    }
  }
}

TEST(WordListDictionary, FromTextSplitsAtWhiteSpace) {
  // Tabs, repeated newlines and U+3000 also split words, which leaves exactly a, b and c; the
  // empty second text gives no Vietnamese words.
  WordListDictionary d = WordListDictionary::from_text(" \ta  b\n\n c \u3000", "");
  EXPECT_EQ(d.english_size(), 3u);
  EXPECT_TRUE(d.is_english("a") && d.is_english("b") && d.is_english("c"));
  EXPECT_FALSE(d.is_vietnamese("a"));
}

TEST(ConfigStores, SharedStoreWritesThroughTheHandle) {
  auto shared = std::make_shared<Config>(Config::defaults());
  // save writes into the Config behind the shared_ptr, so the caller's handle sees the change;
  // MemoryConfigStore hands back what was last saved.
  SharedConfigStore store(shared);
  Config c = store.load();
  c.spell_check = false;
  store.save(c);
  EXPECT_FALSE(shared->spell_check);
  MemoryConfigStore memory(Config::defaults());
  memory.save(c);
  EXPECT_EQ(memory.load(), c);
}

TEST(Harness, SessionSavesIntoTheSharedRecord) {
  // The app id "Firefox" is recorded as "firefox", and toggling from the default on state stores
  // false.
  Harness h(OutputMode::Replace, Config::defaults(), "Firefox", "");
  h.session.toggle_vietnamese();
  ASSERT_EQ(h.config->app_modes.count("firefox"), 1u);
  EXPECT_FALSE(h.config->app_modes.at("firefox"));
}

class JsonFileStore : public testing::Test {
 protected:
  void SetUp() override {
    // The name combines the run's random seed and the test name, so each test gets its own
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("mvl-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "config.json").string();
  }
  // Removes the directory and everything in it after each test.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream writes in binary, and is closed at the end of the statement, so the file
  // holds exactly these bytes.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(JsonFileStore, MissingFileGivesDefaultsAndIsNotCreated) {
  // Loading from an absent path yields the defaults, including 25 app profiles, and must not
  // create the file.
  JsonFileConfigStore store(path_);
  EXPECT_EQ(store.load(), Config::defaults());
  EXPECT_EQ(store.load().app_profiles.size(), 25u);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(JsonFileStore, BadFilesGiveDefaults) {
  // Each text is rejected as a config: empty, trailing data, a duplicated key, a wrong value type.
  // Loading any of them gives the defaults and leaves the file's bytes unchanged.
  const std::string bad[] = {"",
                             "{} 1",
                             "\xEF\xBB\xBF{}",
                             "{\"spell_check\": true, \"spell_check\": false}",
                             "{\"spell_check\": 1}",
                             "\xff"};
  JsonFileConfigStore store(path_);
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    write(text);
    EXPECT_EQ(store.load(), Config::defaults());
    EXPECT_EQ(read(), text);
  }
}

TEST_F(JsonFileStore, ObjectAndArrayForms) {
  JsonFileConfigStore store(path_);
  // A top-level array or an empty object loads with no app profiles, whereas an explicit empty
  // app_profiles object loads the 25 default ones.
  write("[]");
  Config c = store.load();
  EXPECT_TRUE(c.app_profiles.empty());
  write("{}");
  EXPECT_TRUE(store.load().app_profiles.empty());
  write("{\"app_profiles\": {}}");
  EXPECT_EQ(store.load().app_profiles.size(), 25u);
}

TEST_F(JsonFileStore, SaveWritesPrettyTextAndRoundTrips) {
  JsonFileConfigStore store(path_);
  // Saved text opens with a two-space-indented input_method, ends with schema_version followed by
  // "}", and has no trailing newline.
  store.save(Config::defaults());
  std::string text = read();
  EXPECT_EQ(text.rfind("{\n  \"input_method\": \"telex\"", 0), 0u) << text.substr(0, 40);
  EXPECT_NE(text.find("\"schema_version\": 1\n}"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  Config c = Config::defaults();
  c.macros["kg"] = "kilogram";
  c.app_modes["code"] = false;
  // Macros and app modes added to the defaults survive a save and load.
  store.save(c);
  EXPECT_EQ(store.load(), c);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(JsonFileStore, SaveKeepsPermissionBits) {
  write("{}");
  // The file is made owner read and write only; after a save the bits must be unchanged and the
  // new content readable.
  std::filesystem::permissions(path_,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  JsonFileConfigStore(path_).save(Config::defaults());
  EXPECT_EQ(std::filesystem::status(path_).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(JsonFileConfigStore(path_).load(), Config::defaults());
}

TEST_F(JsonFileStore, SaveIntoMissingDirectoryDoesNothing) {
  // The parent directories do not exist; save must neither create them nor write anything.
  JsonFileConfigStore store((dir_ / "no" / "such" / "config.json").string());
  store.save(Config::defaults());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

}  // namespace
}  // namespace mvl_engine
