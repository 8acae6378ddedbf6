/*
 * Tests the two-step import. preview_import parses text and reports, against the current draft,
 * the changes, validation issues, byte count and raw object it would bring, without touching the
 * document; apply_import then adopts that preview. A failed preview returns an Error of kind
 * NotObject, Json or Schema and leaves the document clean. After apply, save writes the imported
 * object, unknown keys included, plus schema_version, and keys the old file had that the import
 * lacks are gone.
 */
#include <gtest/gtest.h>

#include "config_document/document.h"
#include "temp_dir.h"

namespace config_document {
namespace {

using nlohmann::json;
using testing::TempDir;
using testing::write_file;

// Linear search for the change at an exact dotted path. It returns nullptr when there is none,
// which the tests use to assert that a change is absent.
const Change* find_change(const std::vector<Change>& changes, const std::string& path) {
  for (const auto& c : changes) {
    if (c.path == path) return &c;
  }
  return nullptr;
}

TEST(PreviewImport, LoadedFileAgainstItselfHasNoChanges) {
  TempDir dir;
  const std::string text = R"({"input_method": "vni", "w_as_u": true, "macros": {"vn": "Việt Nam"},
      "app_profiles": {"kate": {"vietnamese": true}}, "extra": 1})";
  write_file(dir / "config.json", text);
  auto doc = ConfigDocument::load(dir / "config.json");
  ASSERT_TRUE(doc.ok()) << doc.error().display();
  // Importing the very text the file was loaded from diffs as empty, the user profile and the
  // unknown "extra" key included. "extra" still reaches the preview's object.
  auto preview = doc->preview_import(text);
  ASSERT_TRUE(preview.ok());
  EXPECT_TRUE(preview->changes.empty());
  EXPECT_EQ(preview->issues, validate(doc->draft(), doc->presets()));
  EXPECT_EQ(preview->bytes, text.size());
  EXPECT_EQ(preview->object["extra"], 1);
}

TEST(PreviewImport, EmptyObjectAgainstEditedDraft) {
  auto doc = ConfigDocument::defaults("/nonexistent/config.json");
  doc.set_choice(FieldId::InputMethod, "vni");
  doc.set_profile("myapp", mvl_engine::AppProfile{});
  mvl_engine::AppProfile firefox;
  firefox.vietnamese = false;
  doc.set_profile("firefox", firefox);
  auto preview = doc.preview_import("{}");
  ASSERT_TRUE(preview.ok());
  const auto* im = find_change(preview->changes, "input_method");
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(im->before, json("vni"));
  EXPECT_EQ(im->after, json("telex"));
  // myapp has no preset, so dropping it is one change at the profile's own path with no after
  // value.
  const auto* myapp = find_change(preview->changes, "app_profiles.myapp");
  ASSERT_NE(myapp, nullptr);
  EXPECT_EQ(myapp->before, mvl_engine::AppProfile{}.to_json());
  EXPECT_FALSE(myapp->after.has_value());
  // The overridden built-in profile differs at its leaves only.
  EXPECT_EQ(find_change(preview->changes, "app_profiles.firefox"), nullptr);
  // firefox also has a preset, so on the import side it falls back to the preset instead of
  // vanishing. The diff therefore descends to the fields where the user profile and the preset
  // differ.
  EXPECT_NE(find_change(preview->changes, "app_profiles.firefox.vietnamese"), nullptr);
  EXPECT_NE(find_change(preview->changes, "app_profiles.firefox.output_mode"), nullptr);
}

TEST(PreviewImport, MacroOnlyInImportAndByteOrderMark) {
  auto doc = ConfigDocument::defaults("/nonexistent/config.json");
  // The text opens with a UTF-8 byte order mark, which the preview accepts and counts in `bytes`.
  // The same text without those three bytes gives the same number of changes. The unknown choice
  // "VNI" becomes an Error issue rather than a failed preview.
  const std::string text = "\xEF\xBB\xBF{\"macros\": {\"ko\": \"không\"}, \"input_method\": \"VNI\"}";
  auto preview = doc.preview_import(text);
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview->bytes, text.size());
  const auto* ko = find_change(preview->changes, "macros.ko");
  ASSERT_NE(ko, nullptr);
  EXPECT_FALSE(ko->before.has_value());
  EXPECT_EQ(ko->after, json("không"));
  ASSERT_FALSE(preview->issues.empty());
  EXPECT_EQ(preview->issues[0].severity, Severity::Error);
  auto plain = doc.preview_import(text.substr(3));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->changes.size(), preview->changes.size());
}

TEST(PreviewImport, FailuresLeaveTheDocument) {
  auto doc = ConfigDocument::defaults("/nonexistent/config.json");
  struct Case {
    std::string text;
    Error::Kind kind;
  };
  // One input per failure kind: a top-level array, unparsable text, and a known key with a value
  // of the wrong type.
  const Case cases[] = {{"[]", Error::Kind::NotObject},
                        {"{", Error::Kind::Json},
                        {R"({"spell_check": 1})", Error::Kind::Schema}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto preview = doc.preview_import(c.text);
    ASSERT_FALSE(preview.ok());
    EXPECT_EQ(preview.error().kind(), c.kind);
    EXPECT_FALSE(doc.is_dirty());
  }
  auto schema = doc.preview_import(R"({"spell_check": 1})");
  // The schema message is a fixed prefix followed by the parser's own wording.
  EXPECT_EQ(schema.error().display(),
            "Config không khớp schema: invalid type: integer `1`, expected a boolean");
}

TEST(ApplyImport, SaveWritesTheImportedObject) {
  TempDir dir;
  const std::string path = dir / "config.json";
  write_file(path, R"({"input_method": "vni", "keep_me": true, "macros": {"a": "b"}})");
  auto doc = ConfigDocument::load(path);
  ASSERT_TRUE(doc.ok());
  doc->set_flag(FieldId::SpellCheck, false);
  auto preview = doc->preview_import(R"({"input_method": "viqr", "foreign": [1, 2],
                                         "app_profiles": {"kate": {"charset": "vps"}}})");
  ASSERT_TRUE(preview.ok());
  doc->apply_import(std::move(preview).value());
  EXPECT_TRUE(doc->draft().dirty.empty());
  // The spell_check edit made before the import is discarded, and the marks are empty.
  // force_schema_version and overwrite_corrupt are set while replace_all is not. Still, the
  // written file loses keep_me and macros, which the import lacks, and gains schema_version.
  EXPECT_TRUE(doc->force_schema_version());
  EXPECT_TRUE(doc->overwrite_corrupt());
  EXPECT_FALSE(doc->replace_all());
  EXPECT_EQ(doc->draft().config.input_method, "viqr");
  EXPECT_TRUE(doc->draft().config.spell_check);
  ASSERT_TRUE(doc->profile("kate").has_value());

  // The outer result is the save's success; the inner optional holds a value only when a file was
  // actually written.
  auto saved = doc->save();
  ASSERT_TRUE(saved.ok()) << saved.error().display();
  ASSERT_TRUE(saved->has_value());
  auto written = json::parse(*testing::read_file(path));
  EXPECT_EQ(written, json::parse(R"({"input_method": "viqr", "foreign": [1, 2], "schema_version": 1,
                                     "app_profiles": {"kate": {"charset": "vps"}}})"));
  EXPECT_FALSE(doc->is_dirty());
  EXPECT_FALSE(doc->has_pending_import());
}

TEST(ApplyImport, MarkedKeysAfterImportAreWritten) {
  TempDir dir;
  const std::string path = dir / "config.json";
  write_file(path, "not json");
  auto doc = ConfigDocument::defaults(path);
  auto preview = doc.preview_import(R"({"macros": {"a": "b"}, "w_as_u": true})");
  ASSERT_TRUE(preview.ok());
  doc.apply_import(std::move(preview).value());
  // Edits after the import are marked and written over the imported object. Clearing macros drops
  // that member and quick_telex appears. The original text was not JSON, so the document started
  // from defaults.
  doc.set_macros({});
  doc.set_flag(FieldId::QuickTelex, true);
  auto saved = doc.save();
  ASSERT_TRUE(saved.ok()) << saved.error().display();
  EXPECT_EQ(json::parse(*testing::read_file(path)),
            json::parse(R"({"w_as_u": true, "quick_telex": true, "schema_version": 1})"));
  // The corrupt file was copied aside before it was written over.
  bool copied = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().rfind("config.bad.", 0) == 0) {
      copied = testing::read_file(e.path().string()) == "not json";
    }
  }
  EXPECT_TRUE(copied);
}

}  // namespace
}  // namespace config_document
