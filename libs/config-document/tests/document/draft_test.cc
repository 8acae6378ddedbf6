/*
 * Tests the Draft that a ConfigDocument edits. Field ids map one to one onto Config::KEYS by
 * index. from_config reads user app profiles from the raw object into `profiles` and leaves
 * config.app_profiles empty. effective_config lays those profiles over the presets, and mark
 * records each dirty field once. The last test ties the draft to the document's own dirty state
 * across load, reset and import.
 */
#include "config_document/draft.h"

#include <gtest/gtest.h>

#include "config_document/document.h"
#include "config_document/meta.h"

namespace config_document {
namespace {

using mvl_engine::AppProfile;
using mvl_engine::Config;
using nlohmann::json;

TEST(FieldIdKeys, FollowTheRecordOrder) {
  for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
    SCOPED_TRACE(i);
    auto id = static_cast<FieldId>(i);
    EXPECT_EQ(key(id), Config::KEYS[i]);
    EXPECT_EQ(field_of(key(id)), id);
  }
  EXPECT_EQ(key(FieldId::AppProfiles), "app_profiles");
  EXPECT_EQ(field_of("nope"), std::nullopt);
  EXPECT_TRUE(is_entry_map(FieldId::Macros));
  EXPECT_TRUE(is_entry_map(FieldId::AppModes));
  EXPECT_TRUE(is_entry_map(FieldId::AppProfiles));
  EXPECT_FALSE(is_entry_map(FieldId::ExcludedApps));
}

TEST(DraftFromConfig, KeepsProfilesThatRead) {
  // Only the two object-valued profiles are kept; "x" is a number and is skipped without failing
  // the draft. Ids keep their case, so "Kate.desktop" is its own entry.
  auto object = json::parse(R"({"app_profiles": {"kate": {"output_mode": "replace"}, "x": 5,
                                "Kate.desktop": {"vietnamese": true}}})");
  Config config = Config::defaults();
  auto draft = Draft::from_config(config, object);
  EXPECT_EQ(draft.profiles.size(), 2u);
  EXPECT_EQ(draft.profiles.at("kate").output_mode, mvl_engine::OutputMode::Replace);
  EXPECT_TRUE(draft.profiles.count("Kate.desktop"));
  EXPECT_TRUE(draft.config.app_profiles.empty());
  EXPECT_TRUE(draft.dirty.empty());
}

TEST(DraftFromConfig, NoProfilesWithoutAnObject) {
  for (const char* text :
       {R"({"app_profiles": null})", R"({"app_profiles": []})", R"({"app_profiles": "x"})", R"({})"}) {
    SCOPED_TRACE(text);
    auto draft = Draft::from_config(Config::defaults(), json::parse(text));
    EXPECT_TRUE(draft.profiles.empty());
  }
}

TEST(DraftEffectiveConfig, UserProfileReplacesPresetWhole) {
  auto presets = mvl_engine::default_app_profiles();
  auto draft = Draft::from_config(Config::defaults(), json::parse(R"({"app_profiles": {
      "firefox": {"vietnamese": false}, "Kate.desktop": {"spell_check": false}}})"));
  // The user's firefox profile replaces the preset whole: its other fields come back as AppProfile
  // defaults, not the preset's values. Kate.desktop has no preset, so the count grows by one.
  auto effective = draft.effective_config(presets);
  AppProfile firefox;
  firefox.vietnamese = false;
  EXPECT_EQ(effective.app_profiles.at("firefox"), firefox);
  EXPECT_EQ(effective.app_profiles.size(), presets.size() + 1);
  EXPECT_TRUE(effective.app_profiles.count("Kate.desktop"));
  EXPECT_TRUE(draft.config.app_profiles.empty());

  auto plain = Draft::from_config(Config::defaults(), json::object());
  EXPECT_EQ(plain.effective_config(presets).app_profiles, presets);
}

TEST(DraftMark, OnceEach) {
  Draft draft;
  draft.mark(FieldId::Macros);
  draft.mark(FieldId::Macros);
  draft.mark(FieldId::InputMethod);
  EXPECT_EQ(draft.dirty, (std::set<FieldId>{FieldId::InputMethod, FieldId::Macros}));
  draft.clear_dirty();
  EXPECT_TRUE(draft.dirty.empty());
}

TEST(DocumentDirty, LoadResetAndImport) {
  auto doc = ConfigDocument::defaults("/nonexistent/config.json");
  EXPECT_FALSE(doc.is_dirty());
  // allow_overwrite_corrupt alone leaves the document clean, but reset makes it dirty. After an
  // import the mark set is empty yet is_dirty is true, so dirtiness is more than the marks.
  doc.allow_overwrite_corrupt();
  EXPECT_FALSE(doc.is_dirty());
  doc.reset();
  EXPECT_TRUE(doc.is_dirty());

  auto fresh = ConfigDocument::defaults("/nonexistent/config.json");
  auto preview = fresh.preview_import("{}");
  ASSERT_TRUE(preview.ok());
  fresh.apply_import(std::move(preview).value());
  EXPECT_TRUE(fresh.draft().dirty.empty());
  EXPECT_TRUE(fresh.is_dirty());
}

}  // namespace
}  // namespace config_document
