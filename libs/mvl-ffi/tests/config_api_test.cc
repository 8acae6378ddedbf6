/*
 * Checks the configuration, profile and dictionary calls against a session's internals: its stored
 * config, the shared config and dictionary, and the json_text buffer. Configuration JSON
 * round-trips between sessions, and a successful set ends the pending word while a refused one
 * changes nothing. The config version rises only when a toggle is saved for a focused application.
 * Dictionary edits copy the process-wide default word lists on the first write and change that
 * private copy in place afterwards.
 */
#include <marivelle.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "ffi_test_support.h"
#include "session_p.h"

namespace {

using namespace mvl_ffi_test;
using nlohmann::json;

// The returned text lives in the session's json_text, so it is parsed at once, before another JSON
// call overwrites it.
json config_of(MvlSession* s) { return json::parse(mvl_config_json(s)); }

TEST(ConfigJsonTest, DefaultConfigurationRoundTrips) {
  Session s = make_session();
  std::string text = mvl_config_json(s.get());
  json j = json::parse(text);
  // Pins the default shape: 22 top-level keys and 25 built-in application profiles.
  EXPECT_EQ(j.size(), 22u);
  EXPECT_EQ(j["app_profiles"].size(), 25u);
  EXPECT_EQ(text.find(' '), std::string::npos);  // compact
  Session again = make_session(text.c_str());
  ASSERT_NE(again, nullptr);
  // Reading the printed JSON back yields a config equal to the original.
  EXPECT_EQ(again->session.config(), s->session.config());
  EXPECT_EQ(text.rfind("{\"input_method\":", 0), 0u);  // declaration order, compact
}

TEST(ConfigJsonTest, PatchReplacesKeysAndEndsTheWord) {
  Session s = make_session("{}", MVL_OUTPUT_PREEDIT);
  // Building from "{}" leaves app_profiles empty, while setting "{}" on a live session produces
  // the 25 default profiles.
  EXPECT_TRUE(config_of(s.get())["app_profiles"].empty());
  mvl_process_key(s.get(), "a", false, false, false);
  EXPECT_TRUE(mvl_set_config_json(s.get(), "{}"));
  // A successful set ends the pending word, so the display text is empty.
  EXPECT_STREQ(mvl_display_text(s.get()), "");
  EXPECT_EQ(config_of(s.get())["app_profiles"].size(), 25u);
  // After a set, the session's config and the shared copy are equal.
  EXPECT_EQ(s->shared->config, s->session.config());

  mvl_process_key(s.get(), "a", false, false, false);
  for (const char* bad : {"[]", "", "{\"spell_check\":1}", "{} x", "nul"}) {
    SCOPED_TRACE(bad);
    // Each rejected input leaves everything as it was. The following "Shift" gives a zero action
    // and "a" is still pending.
    EXPECT_FALSE(mvl_set_config_json(s.get(), bad));
    MvlAction out = mvl_process_key(s.get(), "Shift", false, false, false);
    EXPECT_TRUE(is_zero(out));
    EXPECT_STREQ(mvl_display_text(s.get()), "a");
  }
  EXPECT_FALSE(mvl_set_config_json(s.get(), nullptr));
  EXPECT_TRUE(mvl_set_config_json(s.get(), "{\"input_method\":\"vni\"}"));
  EXPECT_EQ(config_of(s.get())["input_method"], "vni");
}

TEST(ConfigJsonTest, ApplyHandsBackTheCommit) {
  Session s = make_session(nullptr, MVL_OUTPUT_PREEDIT);
  mvl_process_key(s.get(), "a", false, false, false);
  MvlAction out;
  std::memset(&out, 0xEE, sizeof out);
  // A refused patch writes nothing to out, so the 0xEE fill survives.
  EXPECT_FALSE(mvl_apply_config_json(s.get(), "[]", &out));
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&out)[0], 0xEE);
  EXPECT_TRUE(mvl_apply_config_json(s.get(), "{}", &out));
  EXPECT_EQ(out.kind, MVL_ACTION_COMMIT);
  EXPECT_STREQ(out.text, "a");
  EXPECT_FALSE(out.pass_key);
  // With no word pending, the second apply returns the zero action. out may be null.
  EXPECT_TRUE(mvl_apply_config_json(s.get(), "{}", &out));
  EXPECT_TRUE(is_zero(out));
  EXPECT_TRUE(mvl_apply_config_json(s.get(), "{}", nullptr));

  Session r = make_session(nullptr, MVL_OUTPUT_REPLACE);
  mvl_process_key(r.get(), "a", false, false, false);
  // In replace mode the same steps give a zero action instead of a COMMIT.
  EXPECT_TRUE(mvl_apply_config_json(r.get(), "{}", &out));
  EXPECT_TRUE(is_zero(out));
}

TEST(ConfigVersionTest, OnlyTheEnginesOwnSavesCount) {
  Session s = make_session();
  EXPECT_EQ(mvl_config_version(s.get()), 0u);
  mvl_toggle_vietnamese(s.get());  // no application: nothing to remember
  EXPECT_EQ(mvl_config_version(s.get()), 0u);
  mvl_focus_changed(s.get(), ".exe");  // normalises to the empty id
  mvl_toggle_vietnamese(s.get());
  EXPECT_EQ(mvl_config_version(s.get()), 0u);

  mvl_focus_changed(s.get(), "org.example.Writer");
  bool was = mvl_is_enabled(s.get());
  mvl_toggle_vietnamese(s.get());
  EXPECT_EQ(mvl_config_version(s.get()), 1u);
  // The toggle is saved under "writer" as the opposite of the state before it, and this save
  // raises the version to 1.
  EXPECT_EQ(config_of(s.get())["app_modes"]["writer"], !was);

  // A configuration set from outside does not raise the version.
  EXPECT_TRUE(mvl_set_config_json(s.get(), "{\"app_modes\":{\"x\":true}}"));
  EXPECT_EQ(mvl_config_version(s.get()), 1u);
}

TEST(ConfigJsonTest, EnabledStateWaitsForTheNextFocus) {
  Session s = make_session();
  ASSERT_TRUE(mvl_is_enabled(s.get()));
  // Changing default_vietnamese leaves the current enabled state alone until the next focus
  // change.
  EXPECT_TRUE(mvl_set_config_json(s.get(), "{\"default_vietnamese\":false}"));
  EXPECT_TRUE(mvl_is_enabled(s.get()));
  mvl_focus_changed(s.get(), "editor");
  EXPECT_FALSE(mvl_is_enabled(s.get()));
}

TEST(ProfileTest, GettersAndJson) {
  Session s = make_session(
      "{\"app_profiles\":{\"fast\":{\"output_mode\":\"replace\",\"backspace_delay_ms\":10,"
      "\"delay_per_char_ms\":5,\"wait_ack\":true,\"charset\":\"vni\"},"
      "\"slow\":{\"output_mode\":\"preedit\"}}}");
  ASSERT_NE(s, nullptr);
  json none = json::parse(mvl_app_profile_json(s.get()));
  // With no application focused, the profile JSON has 11 keys with their defaults: a null charset,
  // zero delays and wait_ack false.
  EXPECT_EQ(none.size(), 11u);
  EXPECT_TRUE(none["charset"].is_null());
  EXPECT_EQ(none["backspace_delay_ms"], 0);
  EXPECT_EQ(none["wait_ack"], false);
  EXPECT_EQ(mvl_profile_output_mode(s.get()), MVL_PROFILE_OUTPUT_NONE);

  // "Fast.desktop" selects the "fast" profile, so every getter reports its values.
  mvl_focus_changed(s.get(), "Fast.desktop");
  EXPECT_EQ(mvl_profile_backspace_delay_ms(s.get()), 10u);
  EXPECT_EQ(mvl_profile_delay_per_char_ms(s.get()), 5u);
  EXPECT_TRUE(mvl_profile_wait_ack(s.get()));
  EXPECT_EQ(mvl_profile_output_mode(s.get()), MVL_PROFILE_OUTPUT_REPLACE);
  EXPECT_EQ(json::parse(mvl_app_profile_json(s.get()))["charset"], "vni");

  mvl_focus_changed(s.get(), "slow");
  EXPECT_EQ(mvl_profile_output_mode(s.get()), MVL_PROFILE_OUTPUT_PREEDIT);
  // "slow" sets no wait_ack, so the getter is back at false.
  EXPECT_FALSE(mvl_profile_wait_ack(s.get()));
}

TEST(DictionaryTest, WordsAreLowerCasedIntoAPrivateCopy) {
  Session a = make_session();
  Session b = make_session();
  const auto& shared_default = mvl_ffi::WordLists::shared_default();
  // Every new session starts by pointing at the one shared default word lists.
  EXPECT_EQ(a->shared->dictionary, shared_default);
  EXPECT_TRUE(shared_default->english.count("test"));

  // Words are split on whitespace and lower-cased, and duplicates count once, so two entries are
  // added. The first edit gives session a its own copy, leaving b and the default untouched.
  mvl_add_dictionary_words(a.get(), "  FOOBAR\tBAZQUX foobar ", false);
  const mvl_ffi::WordLists& mine = *a->shared->dictionary;
  EXPECT_NE(a->shared->dictionary, shared_default);
  EXPECT_TRUE(mine.english.count("foobar"));
  EXPECT_TRUE(mine.english.count("bazqux"));
  EXPECT_FALSE(mine.english.count("FOOBAR"));
  EXPECT_EQ(mine.english.size(), shared_default->english.size() + 2);
  EXPECT_FALSE(shared_default->english.count("foobar"));
  EXPECT_EQ(b->shared->dictionary, shared_default);

  // The second change happens in place.
  const mvl_ffi::WordLists* before = a->shared->dictionary.get();
  // true selects the Vietnamese set. Lower-casing also covers the non-ASCII letters.
  mvl_add_dictionary_words(a.get(), "\xC4\x90\xC3\x8A", true);  // "ĐÊ"
  EXPECT_EQ(a->shared->dictionary.get(), before);
  EXPECT_TRUE(mine.vietnamese.count("\xC4\x91\xC3\xAA"));
  mvl_ffi::SharedPorts ports(a->shared);
  EXPECT_TRUE(ports.is_english("foobar"));
  EXPECT_TRUE(ports.is_vietnamese("\xC4\x91\xC3\xAA"));
}

TEST(DictionaryTest, LoadReplacesOnlyTheGivenSets) {
  Session s = make_session();
  const auto& shared_default = mvl_ffi::WordLists::shared_default();
  // Two null lists change nothing and make no copy.
  mvl_load_dictionary(s.get(), nullptr, nullptr);
  EXPECT_EQ(s->shared->dictionary, shared_default);
  mvl_add_dictionary_words(s.get(), nullptr, false);
  EXPECT_EQ(s->shared->dictionary, shared_default);

  // "" empties the English set, while null keeps the Vietnamese one.
  mvl_load_dictionary(s.get(), "", nullptr);
  EXPECT_TRUE(s->shared->dictionary->english.empty());
  EXPECT_EQ(s->shared->dictionary->vietnamese, shared_default->vietnamese);
  // The text is split on whitespace and lower-cased, so " \n A b " becomes {"a", "b"}.
  mvl_load_dictionary(s.get(), nullptr, " \n A b ");
  EXPECT_EQ(s->shared->dictionary->vietnamese, (mvl_ffi::WordSet{"a", "b"}));
  EXPECT_TRUE(s->shared->dictionary->english.empty());
  EXPECT_FALSE(shared_default->english.empty());
}

TEST(JsonBufferTest, ConfigAndProfileShareOneBuffer) {
  Session s = make_session();
  const char* config = mvl_config_json(s.get());
  std::string copy = config;
  // The profile call reuses json_text, so the earlier config pointer now reads profile text. Only
  // the copy keeps the config.
  const char* profile = mvl_app_profile_json(s.get());
  EXPECT_EQ(std::string(profile).rfind("{\"output_mode\":", 0), 0u);
  EXPECT_EQ(s->json_text.c_str(), profile);
  EXPECT_EQ(mvl_config_json(s.get()), copy);
}

}  // namespace
