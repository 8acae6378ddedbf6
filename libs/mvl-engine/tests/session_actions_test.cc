// The exact actions a session answers with, key by key and event by event.
#include <gtest/gtest.h>

#include "session_test_support.h"

namespace mvl_engine {
namespace {

using test::Tweak;

Action pass() { return Action::pass_through(); }
// pass_key defaults to false, matching most table rows.
Action rep(std::uint32_t del, std::string ins, bool pass_key = false) {
  return Action::replace(del, std::move(ins), pass_key);
}
Action pre(std::string text, std::uint32_t cursor) { return Action::preedit(std::move(text), cursor); }
Action com(std::string text, bool pass_key) { return Action::commit(std::move(text), pass_key); }

// One scripted session: the mode, the keys typed, the expected final actions (compared against
// only the last expected.size() actions), an optional config edit, and the field text before
// typing.
struct ActionCase {
  const char* name;
  OutputMode mode;
  const char* keys;
  std::vector<Action> expected;  // the actions of the last keys, in order
  Tweak tweak = nullptr;
  const char* initial = "";
};

// Copies only the macro list from the shared test config.
void macros(Config& c) { c.macros = test::macro_config().macros; }
// Vietnamese starts off and macros still expand in off mode.
void off_macros(Config& c) {
  macros(c);
  c.default_vietnamese = false;
  c.macro_in_off_mode = true;
}
// Short aliases keep each table row on one line.
constexpr OutputMode R = OutputMode::Replace;
constexpr OutputMode P = OutputMode::Preedit;

// Worked examples: in final_restore_replace the field shows "viêt", and the space replaces its
// last 2 characters with "eet" and then passes, giving "vieet "; in macro_replace the space
// deletes "g" and inserts "ilogram"; in phrase_macro_undo Backspace deletes the 22 characters of
// the expansion plus its space and restores "tp hcm "; off-mode rows replace the whole typed run,
// 2 characters for "kg".
const ActionCase ACTION_CASES[] = {
    {"tone_replace", R, "as", {pass(), rep(1, "á")}},
    {"tone_preedit", P, "as", {pre("a", 1), pre("á", 1)}},
    {"separator_replace_unchanged", R, "a ", {pass(), pass()}},
    {"separator_preedit", P, "a ", {pre("a", 1), com("a ", false)}},
    {"enter_preedit", P, "a{Enter}", {com("a", true)}},
    {"enter_replace", R, "a{Enter}", {pass()}},
    {"final_restore_replace", R, "vieet ", {rep(2, "eet", true)}},
    {"auto_cap_replace",
     R,
     ". t",
     {pass(), pass(), rep(0, "T")},
     [](Config& c) { c.auto_capitalize = true; }},
    {"take_up_replace", R, "s", {rep(2, "án")}, nullptr, "ban"},
    {"take_up_preedit_replaces", P, "s", {rep(2, "án")}, nullptr, "ban"},
    {"take_up_preedit_separator", P, "s ", {rep(2, "án"), rep(0, " ")}, nullptr, "ban"},
    {"macro_replace", R, "kg ", {rep(1, "ilogram", true)}, macros},
    {"macro_preedit", P, "kg ", {com("kilogram ", false)}, macros},
    {"macro_enter_replace", R, "kg{Enter}", {rep(1, "ilogram", true)}, macros},
    {"phrase_macro", R, "tp hcm ", {rep(6, "Thành phố Hồ Chí Minh", true)}, macros},
    {"macro_undo", R, "kg {Backspace}", {rep(9, "kg ")}, macros},
    {"phrase_macro_undo", R, "tp hcm {Backspace}", {rep(22, "tp hcm ")}, macros},
    {"backspace_in_word_replace", R, "bans{Backspace}", {rep(1, "")}},
    {"backspace_in_word_preedit", P, "bans{Backspace}", {pre("bá", 2)}},
    {"backspace_last_char_replace", R, "as{Backspace}", {rep(1, "")}},
    {"backspace_last_char_preedit", P, "as{Backspace}", {pre("", 0)}},
    {"backspace_invalid_word", R, "bongsk{Backspace}", {rep(5, "óng")}},
    {"reopen_replace", R, "ban {Backspace}s", {pass(), rep(2, "án")}},
    {"reopen_preedit", P, "ban {Backspace}s", {pass(), rep(2, "án")}},
    {"escape_preedit", P, "vieet{Escape}", {com("vieet", false)}},
    {"escape_replace", R, "vieejt{Escape}", {rep(2, "eejt")}},
    {"escape_replace_unchanged", R, "ab{Escape}", {pass()}},
    {"escape_no_word", R, "{Escape}", {pass()}},
    {"ctrl_char_preedit", P, "vi{^c}", {com("vi", true)}},
    {"ctrl_modifier_keeps_word", P, "vi{^Shift}", {pass()}},
    {"arrow_replace", R, "vi{Left}", {pass()}},
    {"arrow_preedit_empty", P, "{Left}", {pass()}},
    {"arrow_preedit_word", P, "vi{Left}", {com("vi", true)}},
    {"unknown_preedit", P, "vi{F5}", {com("vi", true)}},
    {"off_macro_space", R, "kg ", {pass(), pass(), rep(2, "kilogram", true)}, off_macros},
    {"off_macro_backspace", R, "kg{Backspace}", {rep(2, "kilogram", false)}, off_macros},
    {"off_macro_enter", R, "kg{Enter}", {rep(2, "kilogram", true)}, off_macros},
    {"off_macro_escape", R, "kg{Escape}", {rep(2, "kilogram", false)}, off_macros},
    {"off_macro_preedit", P, "kg ", {pass()}, off_macros},
    {"off_macro_caps", R, "KG ", {rep(2, "KILOGRAM", true)}, off_macros},
    {"off_macro_arrow_forgets_run", R, "k{Left}g ", {pass()}, off_macros},
    {"off_25th_letter_not_buffered",
     R,
     "abcdefghijklmnopqrstuvwxyz ",
     {pass()},
     [](Config& c) {
       // With 26 letters typed in off mode, the run stops being buffered after the 24th, so the
       // 24-letter macro cannot match and the space just passes.
       off_macros(c);
       c.macros["abcdefghijklmnopqrstuvwx"] = "X";
     }},
    {"off_24_letters_expand",
     R,
     "abcdefghijklmnopqrstuvwx ",
     {rep(24, "X", true)},
     [](Config& c) {
       // Exactly 24 letters are still buffered, so the space replaces all 24 characters with "X".
       off_macros(c);
       c.macros["abcdefghijklmnopqrstuvwx"] = "X";
     }},
};

class Actions : public testing::TestWithParam<ActionCase> {};

TEST_P(Actions, LastKeysAnswer) {
  const ActionCase& c = GetParam();
  // No app id; the field starts with the case's initial text.
  Harness h(c.mode, test::config_with(c.tweak), "", c.initial);
  std::vector<Action> all = test::type_all(h, c.keys);
  ASSERT_GE(all.size(), c.expected.size());
  // The ASSERT above guarantees this subtraction stays inside the vector.
  std::vector<Action> tail(all.end() - static_cast<std::ptrdiff_t>(c.expected.size()), all.end());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Compares the text forms so a failure prints both actions readably.
    EXPECT_EQ(to_string(tail[i]), to_string(c.expected[i])) << "key " << i << " of the last keys";
  }
}

// Each instance is named after its case, so every name must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Session, Actions, testing::ValuesIn(ACTION_CASES),
                         [](const testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST(SessionKeys, FieldKindOffPassesEverythingAndKeepsTheWord) {
  Harness h(OutputMode::Preedit, Config::defaults(), "", "");
  test::type(h, "viee");
  EXPECT_EQ(h.session.display(), "viê");
  // Kind 2 is set through an event, which first commits the open word.
  EXPECT_EQ(to_string(h.session.set_field_kind(FieldKind::InputOff2)), to_string(com("viê", false)));
  // The open word was already committed by the kind change, so every key passes through and the
  // display stays empty.
  for (Action a : test::type_all(h, "ab{Backspace}{Enter}s")) EXPECT_TRUE(a.is_pass_through());
  EXPECT_EQ(h.session.display(), "");
}

TEST(SessionKeys, FieldKindChangeFlushesTheOpenWord) {
  Harness h(OutputMode::Preedit, Config::defaults(), "", "");
  test::type(h, "vieej");
  // "vieej" composes "việ"; applying the returned action commits it, so switching back to Normal
  // later has nothing left to flush.
  h.field.apply(h.session.set_field_kind(FieldKind::InputOff2));
  EXPECT_TRUE(h.session.process_key(KeyEvent::character(U't')).is_pass_through());
  EXPECT_EQ(to_string(h.session.set_field_kind(FieldKind::Normal)), "PassThrough");
  EXPECT_EQ(h.text(), "việ");
}

// The composer is kept from word to word; a word typed after the options
// changed must not be composed under the old ones.
TEST(SessionKeys, WordAfterAFieldKindChangeUsesTheNewOptions) {
  // Under w_as_u a lone "w" becomes "ư" in a Normal field but stays "w" in a Restricted one, which
  // gives "ư w ư".
  Config config = Config::defaults();
  config.w_as_u = true;
  Harness h(OutputMode::Replace, config, "", "");
  test::type(h, "w ");
  h.field.apply(h.session.set_field_kind(FieldKind::Restricted));
  test::type(h, "w ");
  h.field.apply(h.session.set_field_kind(FieldKind::Normal));
  test::type(h, "w");
  EXPECT_EQ(h.text(), "ư w ư");
}

TEST(SessionKeys, LongWordShowsKeysFromThe25th) {
  // The first 24 keys show composed text that differs from the raw keys; from the 25th key on, the
  // display is the raw keys.
  Harness h(OutputMode::Preedit, Config::defaults(), "", "");
  std::string keys(24, 'a');
  test::type(h, keys);
  std::string shown = h.session.display();
  test::type(h, "s");
  EXPECT_EQ(h.session.display(), keys + "s");
  EXPECT_NE(shown, keys);
}

TEST(SessionKeys, TwoHundredFiftySixCharacterTail) {
  // Words, and expansions with Vietnamese off, both add to the tail.
  struct Case {
    const char* name;
    Tweak tweak;
    const char* keys;
    const char* end;
  };
  // Each pass adds "abc " (4 characters) or the expansion "kilogram " (9 characters); 300 passes
  // exceed 256, so the tail is capped at 256 and holds the newest text.
  const Case cases[] = {{"words", nullptr, "abc ", "abc "},
                        {"off_mode_expansions", off_macros, "kg ", "kilogram "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = Config::defaults();
    if (c.tweak) c.tweak(config);
    Harness h(OutputMode::Replace, config, "", "");
    for (int i = 0; i < 300; ++i) test::type(h, c.keys);
    const std::string tail = h.session.inspect().committed_tail;
    EXPECT_EQ(tail.size(), 256u);
    EXPECT_TRUE(tail.ends_with(c.end)) << tail;
  }
}

// ---------------------------------------------------------------- events

TEST(SessionEvents, FocusChangeDecidesVietnamese) {
  // excluded_apps outranks app_modes: "Foo" is off despite its true entry. "Bar" matches "bar"
  // off, "baz" is off through its profile, unknown "qux" falls back to the default on, and no app
  // uses the "" entry, which is off.
  Config c = Config::defaults();
  c.excluded_apps = {"/opt/Foo/FOO.exe"};
  c.app_modes = {{"foo", true}, {"bar", false}, {"", false}};
  c.app_profiles["baz"].vietnamese = false;
  Harness h(OutputMode::Replace, c, "", "");
  EXPECT_FALSE(h.session.vietnamese());  // app_modes under the empty id
  h.session.focus_changed("Foo");
  EXPECT_FALSE(h.session.vietnamese());
  h.session.focus_changed("Bar");
  EXPECT_FALSE(h.session.vietnamese());
  h.session.focus_changed("baz");
  EXPECT_FALSE(h.session.vietnamese());
  h.session.focus_changed("qux");
  EXPECT_TRUE(h.session.vietnamese());
  h.session.focus_changed(std::nullopt);
  EXPECT_FALSE(h.session.vietnamese());
}

TEST(SessionEvents, FocusChangeResolvesTheProfile) {
  // "Code.exe" resolves to the "code" profile; an unknown id yields a default AppProfile.
  Harness h(OutputMode::Replace, Config::defaults(), "", "");
  h.session.focus_changed("Code.exe");
  EXPECT_EQ(h.session.profile(), Config::defaults().app_profiles.at("code"));
  EXPECT_EQ(h.session.output_mode(), OutputMode::Replace);  // the profile's mode is not applied
  h.session.focus_changed("nothing-known");
  EXPECT_EQ(h.session.profile(), AppProfile{});
}

TEST(SessionEvents, ToggleRemembersPerApplication) {
  // Each toggle is stored under the lowercased app id; with no app id the state still flips, but
  // nothing is recorded.
  Harness h(OutputMode::Replace, Config::defaults(), "Firefox", "");
  h.session.toggle_vietnamese();
  EXPECT_FALSE(h.session.vietnamese());
  EXPECT_EQ(h.config->app_modes, (std::map<std::string, bool>{{"firefox", false}}));
  h.session.toggle_vietnamese();
  EXPECT_EQ(h.config->app_modes, (std::map<std::string, bool>{{"firefox", true}}));

  Harness anonymous(OutputMode::Replace, Config::defaults(), "", "");
  anonymous.session.toggle_vietnamese();
  EXPECT_FALSE(anonymous.session.vietnamese());
  EXPECT_TRUE(anonymous.config->app_modes.empty());
}

TEST(SessionEvents, ToggleInPreeditCommitsTheWord) {
  // "dd" composes "đ" in the preedit, and the toggle commits it without passing a key.
  Harness h(OutputMode::Preedit, Config::defaults(), "x", "");
  test::type(h, "dd");
  EXPECT_EQ(to_string(h.session.toggle_vietnamese()), to_string(com("đ", false)));
}

TEST(SessionEvents, ReloadKeepsVietnameseUntilNextFocus) {
  // reload_config applies the new macros at once but leaves Vietnamese on until the next focus
  // change decides it again.
  Harness h(OutputMode::Replace, Config::defaults(), "", "");
  h.config->default_vietnamese = false;
  h.config->macros = {{"kg", "kilogram"}};
  h.session.reload_config();
  EXPECT_TRUE(h.session.vietnamese());
  test::type(h, "kg ");
  EXPECT_EQ(h.text(), "kilogram ");
  h.session.focus_changed("");
  EXPECT_FALSE(h.session.vietnamese());
}

TEST(SessionEvents, SetOutputModeFlushesUnderTheOldMode) {
  // The open "viêt" is committed as in Preedit mode; a second switch finds no open word and passes
  // through.
  Harness h(OutputMode::Preedit, Config::defaults(), "", "");
  test::type(h, "vieet");
  EXPECT_EQ(to_string(h.session.set_output_mode(OutputMode::Replace)), to_string(com("viêt", false)));
  EXPECT_EQ(h.session.output_mode(), OutputMode::Replace);
  EXPECT_EQ(to_string(h.session.set_output_mode(OutputMode::Preedit)), "PassThrough");
}

TEST(SessionEvents, FlushCompositionForgetsTheTail) {
  // After the flush the earlier "tp " is forgotten, so typing "hcm " does not form the phrase
  // macro.
  Harness h(OutputMode::Replace, test::macro_config(), "", "");
  test::type(h, "tp ");
  EXPECT_TRUE(h.session.flush_composition().is_pass_through());
  EXPECT_EQ(h.session.inspect().committed_tail, "");
  test::type(h, "hcm ");
  EXPECT_EQ(h.text(), "tp hcm ");
}

TEST(SessionEvents, CursorMovedStopsTakingUpWordsForGood) {
  // Once cursor_moved is called, the field text "ban" is never taken up: "s" just appends, and
  // after a flush, Backspace and "s" still leave "bans".
  Harness h(OutputMode::Replace, Config::defaults(), "", "ban");
  h.session.cursor_moved();
  test::type(h, "s");
  EXPECT_EQ(h.text(), "bans");
  h.session.flush_composition();
  test::type(h, "{Backspace}s");
  EXPECT_EQ(h.text(), "bans");
}

TEST(SessionEvents, DisplayAndRawString) {
  // With NFD, the display holds the base letter plus a combining accent, raw_string returns the
  // keys as typed, and reset clears the word.
  Config c = Config::defaults();
  c.unicode_form = UnicodeForm::NFD;
  Harness h(OutputMode::Preedit, c, "", "");
  test::type(h, "as");
  EXPECT_EQ(h.session.display(), "a\u0301");
  EXPECT_EQ(h.session.raw_string(), "as");
  h.session.reset();
  EXPECT_EQ(h.session.display(), "");
}

}  // namespace
}  // namespace mvl_engine
