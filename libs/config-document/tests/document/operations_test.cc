/*
 * Tests loading a config file into a ConfigDocument and the edit operations the window calls. A
 * missing file gives the defaults with no fingerprint. User profiles sit beside the 25 presets.
 * Unparsable, non-object or schema-failing text is an error and is copied aside as config.bad.*,
 * while a read failure copies nothing. The Operations fixture loads a fixed file before each test.
 * Each edit is then tried on a copy of the document and checked for acceptance, for the fields it
 * marks and for whether the revision counter moves.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "config_document/document.h"
#include "temp_dir.h"

namespace config_document {
namespace {

using mvl_engine::AppProfile;
using mvl_engine::Config;
using nlohmann::json;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Lists the copies of a bad file that load or save made, found by the "config.bad." name prefix.
std::vector<std::string> bad_copies(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().rfind("config.bad.", 0) == 0) out.push_back(e.path().string());
  }
  return out;
}

TEST(Load, MissingFileGivesTheDefaults) {
  TempDir dir;
  auto doc = ConfigDocument::load(dir / "none/config.json");
  ASSERT_TRUE(doc.ok());
  EXPECT_FALSE(doc->is_dirty());
  EXPECT_FALSE(doc->raw().exists);
  EXPECT_FALSE(doc->raw().fingerprint.has_value());
  // Base and draft both hold the defaults without the built-in profiles. Presets are kept apart,
  // and user profiles live in draft().profiles.
  Config expected = Config::defaults();
  expected.app_profiles.clear();
  EXPECT_EQ(doc->draft().config, expected);
  EXPECT_EQ(doc->base(), expected);
  EXPECT_TRUE(doc->draft().profiles.empty());
  EXPECT_EQ(doc->presets().size(), 25u);
  EXPECT_EQ(doc->path(), dir / "none/config.json");
}

TEST(Load, EmptyObject) {
  TempDir dir;
  write_file(dir / "config.json", "{}");
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(doc->raw().exists);
  EXPECT_EQ(doc->raw().fingerprint, Fingerprint::of("{}"));
  EXPECT_TRUE(doc->draft().profiles.empty());
  EXPECT_EQ(doc->draft().config.input_method, "telex");
}

TEST(Load, UserProfileAndPresets) {
  TempDir dir;
  write_file(dir / "config.json", R"({"app_profiles": {"firefox": {"vietnamese": false}}})");
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc->draft().profiles.size(), 1u);
  EXPECT_EQ(doc->profile("firefox")->vietnamese, false);
  EXPECT_EQ(doc->presets().size(), 25u);
  // Preset lookup is by exact id, so "Firefox" finds nothing. The base config has no app_profiles
  // even with a user profile on disk.
  EXPECT_EQ(doc->preset("firefox")->backspace_delay_ms, 4u);
  EXPECT_FALSE(doc->preset("Firefox").has_value());
  EXPECT_FALSE(doc->profile("chrome").has_value());
  EXPECT_TRUE(doc->base().app_profiles.empty());
}

TEST(Load, NotJsonIsCorruptAndCopiedAside) {
  TempDir dir;
  write_file(dir / "config.json", "{\"a\": ");
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_FALSE(doc.ok());
  // The Corrupt error carries the message and the path of the copy. The original file keeps its
  // bytes.
  const auto* e = doc.error().get<Error::Corrupt>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->message.rfind("JSON không hợp lệ: ", 0), 0u);
  ASSERT_TRUE(e->backup.has_value());
  EXPECT_EQ(read_file(*e->backup), "{\"a\": ");
  EXPECT_EQ(read_file(dir / "config.json"), "{\"a\": ");
  EXPECT_EQ(doc.error().display(), "File config bị hỏng: " + e->message);
  EXPECT_EQ(bad_copies(dir).size(), 1u);
}

TEST(Load, ArrayIsCorrupt) {
  TempDir dir;
  write_file(dir / "config.json", "[]");
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().display(), "File config bị hỏng: Config phải là một JSON object");
}

TEST(Load, SchemaErrorNamesTheCopy) {
  TempDir dir;
  write_file(dir / "config.json", R"({"spell_check": "yes"})");
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_FALSE(doc.ok());
  ASSERT_EQ(doc.error().kind(), Error::Kind::Schema);
  // Exactly one copy is made, and the display text names its path in the suffix.
  auto copies = bad_copies(dir);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(doc.error().display(),
            "Config không khớp schema: invalid type: string \"yes\", expected a boolean (đã sao lưu thành " +
                copies[0] + ")");
}

TEST(Load, SchemaErrorWithoutACopy) {
  // Reached through /proc/self/fd, the file is readable while its directory part
  // takes no new files, even for root.
  TempDir dir;
  write_file(dir / "real.json", R"({"spell_check": "yes"})");
  int fd = ::open((dir / "real.json").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto doc = ConfigDocument::load("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  ASSERT_FALSE(doc.ok());
  // When no copy can be made, the suffix still appears, with a fixed phrase where the path would
  // be.
  EXPECT_EQ(doc.error().display(),
            "Config không khớp schema: invalid type: string \"yes\", expected a boolean "
            "(đã sao lưu thành không sao lưu được)");
}

TEST(Load, ReadFailure) {
  TempDir dir;
  // Loading a directory fails as a Read error, and no copy is attempted.
  auto doc = ConfigDocument::load(dir.path());
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().kind(), Error::Kind::Read);
  EXPECT_TRUE(bad_copies(dir).empty());
}

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file differs from the defaults in several groups and holds two user profiles, so every
    // group reset below has something to change.
    write_file(dir / "config.json", R"({
      "input_method": "vni", "macro_undo": false, "excluded_apps": ["a", "b", "c"],
      "app_modes": {"gedit": true}, "macros": {"a": "b"}, "smart_caps": true,
      "app_profiles": {"firefox": {"vietnamese": false}, "kate": {}}})");
    reload();
  }
  // The document as the file holds it, without marks.
  void reload() {
    auto loaded = ConfigDocument::load(dir / "config.json");
    ASSERT_TRUE(loaded.ok());
    doc = std::move(loaded).value();
  }
  TempDir dir;
  ConfigDocument doc;
};

TEST_F(Operations, Reset) {
  doc.apply_import(doc.preview_import("{}").value());
  // Reset after an applied import drops the pending import, sets all three save flags and marks
  // only SchemaVersion. The draft returns to defaults while the base keeps what the file held.
  doc.reset();
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::SchemaVersion});
  EXPECT_TRUE(doc.force_schema_version() && doc.replace_all() && doc.overwrite_corrupt());
  EXPECT_TRUE(doc.draft().profiles.empty());
  EXPECT_FALSE(doc.has_pending_import());
  Config expected = Config::defaults();
  expected.app_profiles.clear();
  EXPECT_EQ(doc.draft().config, expected);
  EXPECT_EQ(doc.base().input_method, "vni");
}

TEST_F(Operations, ResetGroups) {
  // The Macro group resets macro_undo but leaves the macros table, so a second reset finds nothing
  // and returns 0.
  EXPECT_EQ(doc.reset_group(OptionGroup::Macro), 1u);
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::MacroUndo});
  EXPECT_TRUE(doc.draft().config.macro_undo);
  EXPECT_EQ(doc.reset_group(OptionGroup::Macro), 0u);
  EXPECT_EQ(doc.draft().config.macros.size(), 1u);

  reload();
  // The Apps group clears excluded_apps and the user profiles but leaves app_modes. The 5 matches
  // the three excluded apps plus the two profiles.
  EXPECT_EQ(doc.reset_group(OptionGroup::Apps), 5u);
  EXPECT_EQ(doc.draft().dirty, (std::set<FieldId>{FieldId::ExcludedApps, FieldId::AppProfiles}));
  EXPECT_EQ(doc.draft().config.app_modes.size(), 1u);
  EXPECT_TRUE(doc.draft().profiles.empty());

  reload();
  EXPECT_EQ(doc.reset_group(OptionGroup::Typing), 1u);
  EXPECT_EQ(doc.draft().config.input_method, "telex");
  EXPECT_EQ(doc.reset_group(OptionGroup::Output), 1u);
  EXPECT_EQ(doc.draft().dirty, (std::set<FieldId>{FieldId::InputMethod, FieldId::SmartCaps}));
  // Group resets only mark fields; none of the whole-file save flags are set.
  EXPECT_FALSE(doc.force_schema_version() || doc.replace_all() || doc.overwrite_corrupt());
}

// The window's controls change options through these two; a field is marked
// only when its value really changes, and a refused value changes nothing.
struct SetCase {
  const char* name;
  FieldId id;
  // A bool goes through set_flag, a string through set_choice.
  std::variant<bool, std::string_view> value;
  bool accepted;
  bool marked;
};

// Choices match by exact case, so "VNI" is refused. A flag field refuses any choice, and a choice
// field refuses a flag. Values equal to what the fixture loaded (smart_caps true, input_method
// vni) are accepted but mark nothing.
const SetCase SET_CASES[] = {
    {"flag_changed", FieldId::SpellCheck, false, true, true},
    {"flag_same", FieldId::SmartCaps, true, true, false},
    {"not_a_flag", FieldId::InputMethod, true, false, false},
    {"choice_changed", FieldId::InputMethod, "telex", true, true},
    {"choice_same", FieldId::InputMethod, "vni", true, false},
    {"enum_choice", FieldId::ToneStyle, "old", true, true},
    {"form_choice", FieldId::UnicodeForm, "NFD", true, true},
    {"unknown_choice", FieldId::InputMethod, "VNI", false, false},
    {"choice_of_a_flag", FieldId::SpellCheck, "true", false, false},
};

TEST_F(Operations, SetByField) {
  const Config before = doc.draft().config;
  for (const SetCase& c : SET_CASES) {
    SCOPED_TRACE(c.name);
    // Each case edits a copy, so every case starts from the fixture's state; the copy starts with
    // the original's revision.
    ConfigDocument edited = doc;
    const bool accepted = std::holds_alternative<bool>(c.value)
                              ? edited.set_flag(c.id, std::get<bool>(c.value))
                              : edited.set_choice(c.id, std::get<std::string_view>(c.value));
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(edited.draft().dirty, c.marked ? std::set<FieldId>{c.id} : std::set<FieldId>{});
    EXPECT_EQ(edited.revision() != doc.revision(), c.marked);
    if (!c.marked) { EXPECT_EQ(edited.draft().config, before); }
  }
  // The string and flag paths also reach enum and bool fields of the typed config.
  ASSERT_TRUE(doc.set_choice(FieldId::ToneStyle, "old"));
  EXPECT_EQ(doc.draft().config.tone_style, mvl_engine::ToneStyle::Old);
  ASSERT_TRUE(doc.set_flag(FieldId::MacroUndo, true));
  EXPECT_TRUE(doc.draft().config.macro_undo);
}

// The window redraws when the revision moves; it must move with every change
// a control or a dialog makes, and stay put when nothing changed.
struct RevisionCase {
  const char* name;
  std::function<void(ConfigDocument&)> apply;
  bool changes;
};

TEST_F(Operations, RevisionFollowsEveryChange) {
  // Setting kate to the empty profile matches what was loaded, so it leaves the revision, as do
  // removing a missing profile and a mere preview. allow_overwrite_corrupt moves the revision even
  // though it leaves is_dirty false.
  const RevisionCase cases[] = {
      {"macros_same", [](ConfigDocument& d) { d.set_macros({{"a", "b"}}); }, false},
      {"macros_changed", [](ConfigDocument& d) { d.set_macros({}); }, true},
      {"profile_same", [](ConfigDocument& d) { d.set_profile("kate", {}); }, false},
      {"profile_changed", [](ConfigDocument& d) { d.set_profile("zed", {}); }, true},
      {"remove_missing_profile", [](ConfigDocument& d) { d.remove_profile("zed"); }, false},
      {"remove_profile", [](ConfigDocument& d) { d.remove_profile("kate"); }, true},
      {"reset_group", [](ConfigDocument& d) { d.reset_group(OptionGroup::Output); }, true},
      {"reset", [](ConfigDocument& d) { d.reset(); }, true},
      {"import", [](ConfigDocument& d) { d.apply_import(d.preview_import("{}").value()); }, true},
      {"overwrite_corrupt", [](ConfigDocument& d) { d.allow_overwrite_corrupt(); }, true},
      {"preview_only", [](ConfigDocument& d) { (void)d.preview_import("{}"); }, false},
  };
  for (const RevisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigDocument edited = doc;
    ASSERT_EQ(edited.revision(), doc.revision()) << "a copy is the same document";
    c.apply(edited);
    EXPECT_EQ(edited.revision() != doc.revision(), c.changes);
  }

  // A group reset that finds nothing to change leaves the revision.
  ConfigDocument edited = doc;
  edited.reset_group(OptionGroup::Output);
  const std::uint64_t after_first = edited.revision();
  edited.reset_group(OptionGroup::Output);
  EXPECT_EQ(edited.revision(), after_first);

  // A save clears the marks; a document loaded again is another document.
  edited.set_flag(FieldId::SpellCheck, false);
  const std::uint64_t edited_revision = edited.revision();
  ASSERT_TRUE(edited.save().ok());
  // The save moves the revision although the draft's values did not change, since it clears the
  // marks.
  EXPECT_NE(edited.revision(), edited_revision);
  const std::uint64_t before_reload = doc.revision();
  reload();
  // Two plain loads of the same file get different revisions, so a load does not start from a
  // fixed number.
  EXPECT_NE(doc.revision(), before_reload);
}

// set_macros compares the whole table: the same map marks nothing, and a new value under an
// existing key marks Macros.
TEST_F(Operations, SetMacros) {
  doc.set_macros({{"a", "b"}});
  EXPECT_TRUE(doc.draft().dirty.empty());
  doc.set_macros({{"a", "c"}});
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::Macros});
  EXPECT_EQ(doc.draft().config.macros.at("a"), "c");
}

// Fields set with their own type through the table; "app_profiles" only goes
// through the profile operations.
TEST_F(Operations, SetTypedField) {
  using Modes = std::map<std::string, bool>;
  using Apps = std::vector<std::string>;
  using mvl_engine::UnicodeForm;
  struct Case {
    const char* name;
    FieldId id;
    std::function<bool(ConfigDocument&, FieldId)> set;
    bool accepted;
    bool marked;
  };
  // The typed set refuses a value of the wrong type for the field, and refuses app_profiles
  // whatever the value. Values equal to the current ones, schema_version 1 included, are accepted
  // without a mark.
  const Case cases[] = {
      {"list_changed", FieldId::ExcludedApps, [](auto& d, FieldId id) { return d.set(id, Apps{"a"}); }, true,
       true},
      {"list_same", FieldId::ExcludedApps,
       [](auto& d, FieldId id) {
         return d.set(id, Apps{"a", "b", "c"});
       },
       true, false},
      {"table_changed", FieldId::AppModes, [](auto& d, FieldId id) { return d.set(id, Modes{}); }, true,
       true},
      {"table_same", FieldId::AppModes,
       [](auto& d, FieldId id) {
         return d.set(id, Modes{{"gedit", true}});
       },
       true, false},
      {"text", FieldId::InputMethod, [](auto& d, FieldId id) { return d.set(id, std::string("viqr")); }, true,
       true},
      {"number_same", FieldId::SchemaVersion, [](auto& d, FieldId id) { return d.set(id, std::uint32_t{1}); },
       true, false},
      {"enum", FieldId::UnicodeForm, [](auto& d, FieldId id) { return d.set(id, UnicodeForm::NFD); }, true,
       true},
      {"other_type", FieldId::SpellCheck, [](auto& d, FieldId id) { return d.set(id, std::string("x")); },
       false, false},
      {"profiles", FieldId::AppProfiles,
       [](auto& d, FieldId id) {
         return d.set(id, mvl_engine::AppProfileMap{{"x", {}}});
       },
       false, false},
  };
  const Config before = doc.draft().config;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigDocument edited = doc;
    EXPECT_EQ(c.set(edited, c.id), c.accepted);
    EXPECT_EQ(edited.draft().dirty, c.marked ? std::set<FieldId>{c.id} : std::set<FieldId>{});
    if (!c.marked) {
      EXPECT_EQ(edited.draft().config, before);
    }
  }
}

TEST_F(Operations, SetProfile) {
  // kate was loaded as an empty object, which reads as the default AppProfile, so setting the
  // default marks nothing.
  doc.set_profile("kate", mvl_engine::AppProfile{});
  EXPECT_TRUE(doc.draft().dirty.empty()) << "the same profile";
  mvl_engine::AppProfile english;
  english.vietnamese = false;
  doc.set_profile("Kate", english);
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::AppProfiles}) << "ids are exact";
  EXPECT_EQ(doc.profile("Kate"), english);
  EXPECT_EQ(doc.profile("kate"), mvl_engine::AppProfile{});
  reload();
  // After reload, changing the existing kate profile marks AppProfiles just as adding a new id
  // does.
  doc.set_profile("kate", english);
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::AppProfiles});
  EXPECT_EQ(doc.profile("kate"), english);
}

TEST_F(Operations, RemoveProfile) {
  // Removing an id that has no user profile, even a case variant of one that does, marks nothing.
  doc.remove_profile("chrome");
  doc.remove_profile("Firefox");
  EXPECT_TRUE(doc.draft().dirty.empty());
  doc.remove_profile("firefox");
  EXPECT_EQ(doc.draft().dirty, std::set<FieldId>{FieldId::AppProfiles});
  // With the user's firefox removed, the effective config falls back to the firefox preset.
  auto effective = doc.draft().effective_config(doc.presets());
  EXPECT_EQ(effective.app_profiles.at("firefox"), *doc.preset("firefox"));
}

TEST(PrettyEffectiveJson, DefaultDocument) {
  auto doc = ConfigDocument::defaults("/nonexistent/config.json");
  // The text is indented two spaces with input_method first and ends at '}' with no newline. It
  // holds 22 top-level keys, all 25 preset profiles and 11 fields per profile.
  std::string text = doc.pretty_effective_json();
  EXPECT_EQ(text.rfind("{\n  \"input_method\"", 0), 0u);
  EXPECT_EQ(text.back(), '}');
  auto value = json::parse(text);
  EXPECT_EQ(value["app_profiles"].size(), 25u);
  EXPECT_EQ(value.size(), 22u);
  EXPECT_EQ(value["app_profiles"]["firefox"].size(), 11u);
}

}  // namespace
}  // namespace config_document
