/*
 * Checks the built-in application profiles. The embedded document must be in a fixed canonical
 * layout, and its alias and profile tables must hold the expected entries. The loader must abort
 * on a malformed document, and normalize_app_id must reduce raw window or process ids to table
 * keys. deserialize_app_profiles lays user entries over the built-ins.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mvl_engine/app_profiles.h>

namespace mvl_engine {
namespace {

using nlohmann::json;

// The exact size is pinned, so any edit to the embedded document must update 2858. Re-dumping it
// with insertion order kept, two-space indent and one trailing newline must reproduce it byte for
// byte.
TEST(BuiltInProfiles, EmbeddedDocumentIsSortedPrettyText) {
  std::string_view text = app_profile_data::embedded_text();
  EXPECT_EQ(text.size(), 2858u);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.substr(0, 16), "{\n  \"aliases\": {");
  // Two-space indent, ids sorted, profile keys in declaration order.
  auto doc = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(doc.dump(2) + "\n", text);
  // Strictly increasing ids also rule out duplicates in either table.
  for (const auto* map : {&doc["aliases"], &doc["profiles"]}) {
    std::string previous;
    for (const auto& [id, value] : map->items()) {
      EXPECT_LT(previous, id);
      previous = id;
    }
  }
  // Keys inside each profile must never step back in AppProfile::KEYS order, and a key that is not
  // a profile key fails the assertion.
  for (const auto& [id, profile] : doc["profiles"].items()) {
    std::size_t last = 0;
    for (const auto& [key, value] : profile.items()) {
      std::size_t index = 0;
      while (index < AppProfile::KEYS.size() && AppProfile::KEYS[index] != key) ++index;
      ASSERT_LT(index, AppProfile::KEYS.size()) << key;
      EXPECT_LE(last, index) << id;
      last = index;
    }
  }
}

TEST(BuiltInProfiles, Aliases) {
  auto aliases = app_aliases();
  // There are nine aliases in all; only six are checked by name.
  EXPECT_EQ(aliases.size(), 9u);
  EXPECT_EQ(aliases.at("code-url-handler"), "code");
  EXPECT_EQ(aliases.at("gnome-terminal-server"), "gnome-terminal");
  EXPECT_EQ(aliases.at("google-chrome-beta"), "chrome");
  EXPECT_EQ(aliases.at("microsoft-edge-stable"), "msedge");
  EXPECT_EQ(aliases.at("soffice.bin"), "libreoffice");
  EXPECT_EQ(aliases.at("vscode"), "code");
}

TEST(BuiltInProfiles, Profiles) {
  auto profiles = default_app_profiles();
  ASSERT_EQ(profiles.size(), 25u);
  // libreoffice is an alias target (soffice.bin) with no profile of its own, so it resolves to the
  // empty profile.
  EXPECT_EQ(profiles.count("libreoffice"), 0u);

  AppProfile firefox;
  firefox.output_mode = OutputMode::Preedit;
  firefox.backspace_delay_ms = 4;
  firefox.edit_previous_word = false;
  EXPECT_EQ(profiles.at("firefox"), firefox);

  AppProfile chrome;
  chrome.delay_per_char_ms = 2;
  chrome.wait_ack = true;
  for (const char* id : {"brave", "chrome", "chromium", "msedge"}) EXPECT_EQ(profiles.at(id), chrome) << id;

  AppProfile terminal;
  terminal.output_mode = OutputMode::Preedit;
  terminal.edit_previous_word = false;
  for (const char* id : {"alacritty", "iterm2", "kitty", "terminal", "wezterm", "windowsterminal"}) {
    EXPECT_EQ(profiles.at(id), terminal) << id;
  }
  // The second group of terminals also sets restore_after_space to false, on top of the first
  // group's settings.
  terminal.restore_after_space = false;
  for (const char* id : {"gnome-terminal", "konsole", "ptyxis", "rxvt", "terminator", "tilix", "urxvt",
                         "xfce4-terminal", "xterm"}) {
    EXPECT_EQ(profiles.at(id), terminal) << id;
  }

  AppProfile minecraft;
  minecraft.vietnamese = false;
  EXPECT_EQ(profiles.at("minecraft"), minecraft);

  for (auto [id, delay] : {std::pair{"code", 3u}, {"discord", 3u}, {"notion", 5u}, {"slack", 3u}}) {
    AppProfile p;
    p.output_mode = OutputMode::Preedit;
    p.backspace_delay_ms = delay;
    EXPECT_EQ(profiles.at(id), p) << id;
  }
}

// The loader ignores unknown top-level keys and lets a repeated profile id replace the earlier
// one, so "a" ends up empty.
TEST(BuiltInProfiles, LoaderReadsAGoodDocument) {
  auto data =
      app_profile_data::load(R"({"x":1,"profiles":{"a":{"wait_ack":true},"a":{}},"aliases":{"b":"a"}})");
  EXPECT_EQ(data.aliases.at("b"), "a");
  EXPECT_EQ(data.profiles.at("a"), AppProfile{});
}

class BrokenProfileDocument : public testing::TestWithParam<std::string_view> {};

// Any bad document ends the process with this message rather than returning an error. The cases
// include an empty document, either section missing, text after the value, wrong member types, a
// repeated top-level key and a leading byte-order mark.
TEST_P(BrokenProfileDocument, StopsTheProcess) {
  EXPECT_DEATH(app_profile_data::load(GetParam()), "app_profiles.json không hợp lệ");
}

INSTANTIATE_TEST_SUITE_P(Documents, BrokenProfileDocument,
                         testing::Values("", "{", "[]", R"({"aliases":{}})", R"({"profiles":{}})",
                                         R"({"aliases":{},"profiles":{}} x)",
                                         R"({"aliases":{"a":1},"profiles":{}})",
                                         R"({"aliases":[],"profiles":{}})",
                                         R"({"aliases":{},"profiles":{"a":{"wait_ack":1}}})",
                                         R"({"aliases":{},"aliases":{},"profiles":{}})",
                                         "\xEF\xBB\xBF{\"aliases\":{},\"profiles\":{}}"));

struct IdCase {
  const char* given;  // nullptr: no id
  std::string_view id;
};

// Surrounding white space is trimmed, including non-ASCII spaces, and case is folded in full, so İ
// becomes two code points. A path keeps its last segment, so "/usr/lib/" gives "". A trailing ':n'
// and the endings .desktop, .exe and .app are dropped: "y.desktop.exe" loses both endings, but
// "x.exe.app" keeps .exe and "foo.exe:1" keeps .exe. A dotted id of three or more parts keeps its
// last part, while "ioreg.tool" stays whole. Aliases apply to the result, so VSCode becomes vscode
// and then code.
const IdCase ID_CASES[] = {
    {nullptr, ""},
    {"", ""},
    {" Firefox ", "firefox"},
    {"\u00a0\tFirefox\u3000", "firefox"},
    {"firefox.desktop", "firefox"},
    {"Slack.app", "slack"},
    {"C:\\Program Files\\Google\\Chrome\\chrome.exe", "chrome"},
    {"/usr/bin/google-chrome-stable", "chrome"},
    {"org.gnome.Ptyxis", "ptyxis"},
    {"io.github.foo.Bar", "bar"},
    {"com.mitchellh.ghostty", "ghostty"},
    {"net.x.y", "y"},
    {"app.zen_browser.zen", "zen"},
    {"code-url-handler", "code"},
    {"kitty:12", "kitty"},
    {"soffice.bin", "libreoffice"},
    {"/usr/lib/", ""},
    {"app", "app"},
    {"x.exe.app", "x.exe"},
    {"y.desktop.exe", "y"},
    {"Code.exe", "code"},
    {"VSCode", "code"},
    {"google-chrome.desktop", "chrome"},
    {"org.mozilla.firefox.desktop", "firefox"},
    {"Microsoft-Edge", "msedge"},
    {"ÉDITEUR", "éditeur"},
    {"İ", "i\u0307"},
    {"foo.exe:1", "foo.exe"},
    {"a:b/c", "c"},
    {"gnome-terminal-server:3", "gnome-terminal"},
    {"ioreg.tool", "ioreg.tool"},
};

class NormalizeAppIdTest : public testing::TestWithParam<IdCase> {};

TEST_P(NormalizeAppIdTest, Normalizes) {
  const IdCase& c = GetParam();
  std::optional<std::string_view> given;
  // A null pointer in the table stands for no id at all, passed as an empty optional.
  if (c.given) given = c.given;
  EXPECT_EQ(normalize_app_id(given), c.id);
}

INSTANTIATE_TEST_SUITE_P(Ids, NormalizeAppIdTest, testing::ValuesIn(ID_CASES));

TEST(NormalizeAppId, IllFormedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(normalize_app_id(std::string_view("A\xff")), "a\xEF\xBF\xBD");
}

// A user entry replaces the built-in with the same id whole. User ids are not normalized, so
// "Mine" is added as written and the 25 built-ins grow to 26.
TEST(DeserializeAppProfiles, LaysUserEntriesOverTheBuiltIns) {
  auto map = deserialize_app_profiles(json::parse(R"({"code":{"vietnamese":false},"Mine":{}})"));
  ASSERT_TRUE(map.ok()) << map.error;
  EXPECT_EQ(map->size(), 26u);
  AppProfile code;
  code.vietnamese = false;
  EXPECT_EQ(map->at("code"), code);
  EXPECT_EQ(map->at("Mine"), AppProfile{});
  EXPECT_EQ(map->at("firefox"), default_app_profiles().at("firefox"));
}

TEST(DeserializeAppProfiles, EmptyObjectGivesTheBuiltIns) {
  auto map = deserialize_app_profiles(json::object());
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(*map, default_app_profiles());
}

// The first member that is not a profile fails the whole map, and the error names the profile
// type.
TEST(DeserializeAppProfiles, Faults) {
  EXPECT_EQ(deserialize_app_profiles(json(nullptr)).error, "invalid type: null, expected a map");
  EXPECT_EQ(deserialize_app_profiles(json::parse(R"({"a":{},"b":5})")).error,
            "invalid type: integer `5`, expected struct AppProfile");
}

}  // namespace
}  // namespace mvl_engine
