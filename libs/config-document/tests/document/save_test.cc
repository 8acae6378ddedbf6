/*
 * Tests ConfigDocument::save, which merges the draft's marked fields into whatever the file holds
 * at save time instead of overwriting it. Unmarked keys, including unknown ones, keep the disk's
 * values. Where disk and window changed the same entry from its loaded value to different results,
 * the save is a conflict: nothing is written and the marks stay. A successful save writes
 * canonical text with schema_version, backs up the prior file as config.json.bak, refreshes base
 * and fingerprint and clears the marks. After reset the whole file is replaced, and a corrupt one
 * is first copied aside.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "config_document/document.h"
#include "config_document/json.h"
#include "temp_dir.h"

namespace config_document {
namespace {

using mvl_engine::AppProfile;
using nlohmann::json;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

class Save : public ::testing::Test {
 protected:
  std::string path() const { return dir / "config.json"; }

  // Writes the file as another program would, then loads it as the window does.
  ConfigDocument load(const std::string& text) {
    write_file(path(), text);
    auto doc = ConfigDocument::load(path());
    EXPECT_TRUE(doc.ok()) << doc.error().display();
    return std::move(doc).value();
  }
  // Another program changes the file between load and save.
  void other_writes(const json& object) { write_file(path(), object.dump(4)); }
  json on_disk() const { return json::parse(*read_file(path())); }

  TempDir dir;
};

TEST_F(Save, NothingToWrite) {
  auto doc = load(R"({"spell_check": true})");
  // The modification time is pushed into the past so any rewrite would show. With no marks the
  // save returns no written result, leaves the file as it was and makes no backup.
  struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path().c_str(), times, 0), 0);
  auto r = doc.save();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->has_value());
  struct stat st {};
  ::stat(path().c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.json.bak"));
}

TEST_F(Save, MissingFileIsCreatedWithTheSchemaVersion) {
  // Unlike an unmarked save of an existing file, a missing file is created holding only
  // schema_version. `bytes` equals the written size, and there is no backup because nothing
  // existed.
  auto doc = ConfigDocument::load(path());
  ASSERT_TRUE(doc.ok());
  auto r = doc->save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(*read_file(path()), "{\n  \"schema_version\": 1\n}\n");
  EXPECT_EQ((*r)->bytes, read_file(path())->size());
  EXPECT_FALSE((*r)->backup.has_value());
  EXPECT_TRUE(doc->raw().exists);
  EXPECT_FALSE(doc->is_dirty());
}

TEST_F(Save, BothSidesKeptWhereTheyDoNotConflict) {
  auto doc =
      load(R"({"spell_check": true, "input_method": "telex", "macros": {"a": "x"}, "future_key": {"z": 1}})");
  doc.set_flag(FieldId::SpellCheck, false);
  doc.set_macros({{"a", "x"}, {"btw", "by the way"}});
  // The other program changes input_method, adds a macro and adds a key; the window changed
  // spell_check and added a different macro. The merge keeps both macros and every key from disk.
  // The draft still holds telex, a value that was never marked.
  other_writes(
      json::parse(R"({"spell_check": true, "input_method": "vni", "macros": {"a": "x", "ko": "không"},
                               "future_key": {"z": 1}, "other_tool": true})"));
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(on_disk(), json::parse(R"({"spell_check": false, "input_method": "vni",
      "macros": {"a": "x", "btw": "by the way", "ko": "không"}, "future_key": {"z": 1},
      "other_tool": true, "schema_version": 1})"));
  EXPECT_FALSE(doc.is_dirty());
  EXPECT_EQ(doc.base().input_method, "vni");
  EXPECT_EQ(doc.draft().config.input_method, "telex");  // the draft keeps its values
  EXPECT_EQ(doc.raw().fingerprint, Fingerprint::of(*read_file(path())));
  // The backup holds the file as the save found it, with the other program's key.
  EXPECT_EQ(read_file(dir / "config.json.bak")->find("other_tool") != std::string::npos, true);
}

TEST_F(Save, SameChangeOnBothSidesIsNoConflict) {
  auto doc = load(R"({"spell_check": true})");
  doc.set_flag(FieldId::SpellCheck, false);
  // Both sides set spell_check to false, and an identical result is not a conflict.
  other_writes(json::parse(R"({"spell_check": false})"));
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(on_disk()["spell_check"], false);
}

TEST_F(Save, ConflictWritesNothing) {
  auto doc = load(R"({"spell_check": true, "macros": {"btw": "x"}, "app_modes": {"firefox": true}})");
  doc.set_flag(FieldId::SpellCheck, false);
  doc.set_macros({{"btw", "by the way"}});
  doc.set(FieldId::AppModes, std::map<std::string, bool>{{"firefox", false}});
  doc.set_flag(FieldId::WAsU, true);
  // Three marked keys were changed differently on disk, while w_as_u is marked but untouched
  // there. The conflict lists those three dotted paths sorted and down to the table entry, and all
  // four marks survive.
  other_writes(json::parse(R"({"spell_check": "maybe later", "macros": {"btw": "between"},
                               "app_modes": {}})"));
  const std::string before = *read_file(path());
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  const auto* conflict = r.error().get<Error::Conflict>();
  ASSERT_NE(conflict, nullptr);
  EXPECT_EQ(conflict->paths, (std::vector<std::string>{"app_modes.firefox", "macros.btw", "spell_check"}));
  EXPECT_EQ(*read_file(path()), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.json.bak"));
  EXPECT_EQ(doc.draft().dirty.size(), 4u);
  EXPECT_TRUE(doc.is_dirty());
}

TEST_F(Save, UndoneEditLeavesTheDiskValue) {
  auto doc = load(R"({"spell_check": true})");
  doc.set_flag(FieldId::SpellCheck, false);
  // The draft is back at the loaded value, so as in the b,d,b row of the entry table the disk's
  // change wins.
  doc.set_flag(FieldId::SpellCheck, true);
  other_writes(json::parse(R"({"spell_check": false})"));
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(on_disk()["spell_check"], false);
}

TEST_F(Save, LastMacroRemovedDropsTheMember) {
  auto doc = load(R"({"macros": {"a": "x"}})");
  // Emptying the macro table removes the member from the file instead of writing an empty object,
  // and the base follows.
  doc.set_macros({});
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_FALSE(on_disk().contains("macros"));
  EXPECT_TRUE(doc.base().macros.empty());
}

TEST_F(Save, NonCanonicalDiskFormsDoNotConflict) {
  // tone_style as a one-member object and a profile without its null members read
  // like the canonical forms, so they neither conflict nor get rewritten.
  auto doc = load(R"({"tone_style": {"new": null}, "unicode_form": {"NFC": null},
                      "app_profiles": {"firefox": {"vietnamese": false}}})");
  doc.set(FieldId::ToneStyle, mvl_engine::ToneStyle::Old);
  doc.set_profile("kate", AppProfile{});
  doc.set_choice(FieldId::UnicodeForm, "NFD");  // changed and changed back
  doc.set_choice(FieldId::UnicodeForm, "NFC");
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  auto disk = on_disk();
  // Only the marked tone_style is rewritten, in string form. unicode_form, changed and back, keeps
  // its disk form, and the new kate is written as full AppProfile JSON.
  EXPECT_EQ(disk["tone_style"], "old");
  EXPECT_EQ(disk["unicode_form"], json::parse(R"({"NFC": null})"));
  EXPECT_EQ(disk["app_profiles"]["firefox"], json::parse(R"({"vietnamese": false})"));
  EXPECT_EQ(disk["app_profiles"]["kate"], AppProfile{}.to_json());
}

TEST_F(Save, ProfileChangedHereAndRemovedThereConflicts) {
  auto doc = load(R"({"app_profiles": {"kate": {"vietnamese": true}, "gedit": {}}})");
  AppProfile kate = *doc.profile("kate");
  kate.vietnamese = false;
  doc.set_profile("kate", kate);
  // The other program removed kate and changed gedit, while the window changed kate, so the save
  // conflicts at kate's id.
  other_writes(json::parse(R"({"app_profiles": {"gedit": {"spell_check": false}}})"));
  const std::string before = *read_file(path());
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Xung đột cấu hình ở: [\"app_profiles.kate\"]");
  EXPECT_EQ(*read_file(path()), before);

  // Once the user drops the edit, the other program's change to gedit is kept.
  kate.vietnamese = true;
  doc.set_profile("kate", kate);
  auto again = doc.save();
  ASSERT_TRUE(again.ok()) << again.error().display();
  // With kate back at its loaded value, the disk's removal of kate wins along with its change to
  // gedit.
  EXPECT_EQ(on_disk()["app_profiles"], json::parse(R"({"gedit": {"spell_check": false}})"));
}

TEST_F(Save, OtherProgramsInvalidValueIsASchemaError) {
  auto doc = load(R"({"spell_check": true})");
  doc.set_macros({{"a", "b"}});
  // A disk value that fails the schema stops the save with a Schema error before any write, and
  // the document stays dirty.
  other_writes(json::parse(R"({"spell_check": "yes"})"));
  const std::string before = *read_file(path());
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), Error::Kind::Schema);
  EXPECT_EQ(*read_file(path()), before);
  EXPECT_TRUE(doc.is_dirty());
}

TEST_F(Save, CorruptFileWithoutOverwriteIsRefused) {
  auto doc = load(R"({})");
  doc.set_macros({{"a", "b"}});
  // Unparsable disk text is a Json error when no whole-file overwrite is allowed; the file is
  // neither written nor copied aside.
  write_file(path(), "{oops");
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), Error::Kind::Json);
  EXPECT_EQ(*read_file(path()), "{oops");
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename().string().rfind("config.bad.", 0), 0u);
  }
}

TEST_F(Save, ResetReplacesTheFile) {
  auto doc = load(R"({"input_method": "vni", "future": 1, "excluded_apps": ["x"],
                      "app_profiles": {"kate": {}}})");
  write_file(path(), "garbage");
  // After reset the file is replaced even though it holds garbage. The old bytes go both to
  // config.json.bak and to a config.bad.* copy, and the save flags are cleared afterwards.
  doc.reset();
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(*read_file(path()), "{\n  \"schema_version\": 1\n}\n");
  EXPECT_EQ(*read_file(dir / "config.json.bak"), "garbage");
  bool copied = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().rfind("config.bad.", 0) == 0) copied = *read_file(e.path()) == "garbage";
  }
  EXPECT_TRUE(copied);
  EXPECT_FALSE(doc.replace_all() || doc.force_schema_version() || doc.overwrite_corrupt());
}

TEST_F(Save, KeysEditedAfterResetSurviveEvenWhenEqualToTheOldValue) {
  auto doc = load(R"({"input_method": "vni", "macros": {"a": "x"}, "spell_check": false})");
  doc.reset();
  doc.set_choice(FieldId::InputMethod, "vni");  // back to what the file held
  doc.set_macros({{"a", "x"}});
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  // Keys marked after reset are written even when they equal the file's old values. Unmarked ones
  // such as spell_check are dropped by the replace.
  EXPECT_EQ(on_disk(), json::parse(R"({"input_method": "vni", "macros": {"a": "x"}, "schema_version": 1})"));
  EXPECT_EQ(doc.base().input_method, "vni");
}

TEST_F(Save, ResetDropsAPendingImport) {
  auto doc = load(R"({"input_method": "vni"})");
  auto preview = doc.preview_import(R"({"input_method": "viqr", "macros": {"x": "y"}})");
  ASSERT_TRUE(preview.ok());
  doc.apply_import(std::move(preview).value());
  // Reset discards the applied import, so none of it reaches the file.
  doc.reset();
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(on_disk(), json::parse(R"({"schema_version": 1})"));
}

TEST_F(Save, ReadFailureIsReturned) {
  // With a directory as the path, the save's read of the disk fails.
  auto doc = ConfigDocument::defaults(dir.path());
  doc.set_macros({{"a", "b"}});
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), Error::Kind::Read);
}

TEST_F(Save, WriteFailureLeavesTheDocument) {
  write_file(dir / "file", "x");
  // A regular file sits where a directory is needed, so the save fails at read or write. The
  // document stays dirty and that file is unchanged.
  auto doc = ConfigDocument::defaults(dir / "file/sub/config.json");
  doc.set_macros({{"a", "b"}});
  auto r = doc.save();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().kind() == Error::Kind::Read || r.error().kind() == Error::Kind::Write);
  EXPECT_TRUE(doc.is_dirty());
  EXPECT_EQ(*read_file(dir / "file"), "x");
}

// Every row of the per-entry decision, on the macro "k": the entry as loaded (b),
// as another program left it on disk (d) and as the window has it (m).
struct EntryCase {
  std::optional<std::string> b, d, m;
  std::optional<std::string> result;  // the entry written; none when omitted
  // When set, the save must fail with a conflict at "macros.k" and leave the file as it was.
  bool conflict = false;
};

// In every row, if one side left the entry as loaded, the other side's result wins, and if both
// reached the same result it is kept. If they reached different results, removal included, the
// save conflicts.
const EntryCase ENTRY_CASES[] = {
    {std::nullopt, std::nullopt, "m", "m"},
    {std::nullopt, "d", "d", "d"},
    {std::nullopt, "d", "m", std::nullopt, true},
    {std::nullopt, "d", std::nullopt, "d"},
    {"b", "b", "b", "b"},
    {"b", "d", "b", "d"},
    {"b", std::nullopt, "b", std::nullopt},
    {"b", std::nullopt, "m", std::nullopt, true},
    {"b", "b", "m", "m"},
    {"b", "m", "m", "m"},
    {"b", "d", "m", std::nullopt, true},
    {"b", std::nullopt, std::nullopt, std::nullopt},
    {"b", "b", std::nullopt, std::nullopt},
    {"b", "d", std::nullopt, std::nullopt, true},
};

TEST_F(Save, EntryMergeTable) {
  for (const auto& c : ENTRY_CASES) {
    SCOPED_TRACE("b=" + c.b.value_or("-") + " d=" + c.d.value_or("-") + " m=" + c.m.value_or("-"));
    json initial = json::object({{"macros", json::object({{"keep", "1"}})}});
    if (c.b) initial["macros"]["k"] = *c.b;
    auto doc = load(initial.dump());
    // Around "k" the disk always adds "theirs" and the window always adds "mine". So every row
    // that merges must also keep both of those and the untouched "keep".
    json disk = json::object({{"macros", json::object({{"keep", "1"}, {"theirs", "2"}})}});
    if (c.d) disk["macros"]["k"] = *c.d;
    other_writes(disk);
    std::map<std::string, std::string> mine = {{"keep", "1"}, {"mine", "3"}};
    if (c.m) mine["k"] = *c.m;
    doc.set_macros(mine);
    const std::string before = *read_file(path());
    auto r = doc.save();
    if (c.conflict) {
      ASSERT_FALSE(r.ok());
      ASSERT_NE(r.error().get<Error::Conflict>(), nullptr) << r.error().display();
      EXPECT_EQ(r.error().get<Error::Conflict>()->paths, std::vector<std::string>{"macros.k"});
      EXPECT_EQ(*read_file(path()), before);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().display();
    auto macros = on_disk()["macros"];
    EXPECT_EQ(macros["theirs"], "2");
    EXPECT_EQ(macros["mine"], "3");
    EXPECT_EQ(macros["keep"], "1");
    if (c.result) {
      EXPECT_EQ(macros.value("k", ""), *c.result);
    } else {
      EXPECT_FALSE(macros.contains("k"));
    }
  }
}

TEST_F(Save, UnchangedTableIsLeftAsOnDisk) {
  auto doc = load(R"({"app_modes": {"gedit": true}})");
  // Both tables changed and changed back.
  doc.set(FieldId::AppModes, std::map<std::string, bool>{});
  doc.set(FieldId::AppModes, std::map<std::string, bool>{{"gedit", true}});
  doc.set_macros({{"a", "b"}});
  doc.set_macros({});
  other_writes(json::parse(R"({"app_modes": {"gedit": true, "kate": false}})"));
  auto r = doc.save();
  ASSERT_TRUE(r.ok()) << r.error().display();
  // Both fields ended as loaded, so the disk's added kate mode is kept and no empty macros member
  // appears.
  EXPECT_EQ(on_disk(), json::parse(R"({"app_modes": {"gedit": true, "kate": false}, "schema_version": 1})"));
}

// Two processes that loaded the same file save a macro each at the same moment.
// The saves take turns: the second merges over what the first wrote, and each
// backup holds the file as that save found it.
TEST_F(Save, ConcurrentSavesTakeTurns) {
  // Expected texts are built with canonical_text so whole files can be compared byte for byte.
  const std::string original =
      *canonical_text(json::parse(R"({"macros": {"orig": "gốc"}, "schema_version": 1})"));
  auto with = [](std::vector<std::pair<std::string, std::string>> extra) {
    json object = json::parse(R"({"macros": {"orig": "gốc"}, "schema_version": 1})");
    for (const auto& [k, v] : extra) object["macros"][k] = v;
    return *canonical_text(object);
  };
  const std::string only_a = with({{"a", "A"}});
  const std::string only_b = with({{"b", "B"}});
  const std::string both = with({{"a", "A"}, {"b", "B"}});

  // Many rounds give the two saves many chances to overlap.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    write_file(path(), original);
    std::filesystem::remove(dir / "config.json.bak");
    // Each child reports on `ready` after loading, then blocks reading `go`. When the parent
    // closes go's write end, that read returns 0 and both saves start together.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      // Each child closes its own copy of go's write end; otherwise its read could never reach end
      // of file.
      if (children[i] == 0) {
        ::close(go[1]);
        auto doc = ConfigDocument::load(path());
        if (!doc) ::_exit(2);
        doc->set_macros({{"orig", "gốc"}, {i == 0 ? "a" : "b", i == 0 ? "A" : "B"}});
        char byte = 0;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 0) ::_exit(3);
        ::_exit(doc->save().ok() ? 0 : 1);
      }
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte;
    int loaded = 0;
    while (loaded < 2 && ::read(ready[0], &byte, 1) == 1) ++loaded;
    ::close(go[1]);  // both start saving now
    ::close(ready[0]);
    EXPECT_EQ(loaded, 2);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The second save merged over the first, so the file holds both macros. The backup is what
    // that second save found: the original plus only one of them.
    EXPECT_EQ(*read_file(path()), both);
    const auto backup = read_file(dir / "config.json.bak");
    ASSERT_TRUE(backup.has_value());
    EXPECT_TRUE(*backup == only_a || *backup == only_b) << *backup;
  }
}

}  // namespace
}  // namespace config_document
