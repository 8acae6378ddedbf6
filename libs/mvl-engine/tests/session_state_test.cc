// Which key or event clears which piece of session state.
#include <gtest/gtest.h>

#include <functional>

#include "session_test_support.h"

namespace mvl_engine {
namespace {

// Columns: what is there after the key. 1: kept; 0: cleared; 2: set by the
// key; -1: not checked (the start state does not have it).
struct Survives {
  // Compared with Inspect::has_last_word before and after the step.
  int last_word;
  int last_macro;
  int capitalize_next;
  // Compared as "committed_tail is not empty", so a tail that changes but stays non-empty counts
  // as kept.
  int tail;
  int previous_word_allowed;
};

// One row of the table: setup is typed into an empty Replace-mode field under state_config, step
// runs once, and each column of expected is checked against inspect() snapshots taken just before
// and just after the step.
struct StateCase {
  const char* name;
  const char* setup;  // keys typed first
  // Either a key sequence made with keys() or a direct call on the session, such as reset() or
  // cursor_moved(), for events that are not keys.
  std::function<void(Harness&)> step;
  Survives expected;
};

// The lambda keeps only the pointer. That is enough because every argument in this file is a
// string literal, which lives for the whole program, so the step can run long after the table is
// built.
std::function<void(Harness&)> keys(const char* k) {
  return [k](Harness& h) { test::type(h, k); };
}

// macro_config supplies "kg" and "tp hcm". auto_capitalize is switched on so that the "ban. "
// setup leaves capitalize_next set, which the capital rows expect to find before their step.
Config state_config() {
  Config c = test::macro_config();
  c.auto_capitalize = true;
  return c;
}

// Start states: "ban " leaves a last word and a tail; "kg " a last macro;
// "ban. " a pending capital.
const StateCase STATE_CASES[] = {
    {"letter_after_word", "ban ", keys("x"), {1, -1, -1, 1, 1}},
    {"letter_after_macro", "kg ", keys("x"), {-1, 0, -1, 1, 1}},
    {"letter_consumes_capital", "ban. ", keys("x"), {-1, -1, 0, 1, 1}},
    {"space_after_word", "ban ", keys(" "), {0, -1, -1, 1, 1}},
    {"space_after_macro", "kg ", keys(" "), {-1, 0, -1, 1, 1}},
    {"comma_clears_capital", "ban. ", keys(","), {-1, -1, 0, 1, 1}},
    {"backspace_reopens_word", "ban ", keys("{Backspace}"), {0, -1, -1, 0, 1}},
    {"backspace_takes_macro", "kg ", keys("{Backspace}"), {-1, 0, -1, 0, 1}},
    {"backspace_keeps_capital", "ban. ", keys("{Backspace}"), {-1, -1, 1, 0, 1}},
    {"enter_after_word", "ban ", keys("{Enter}"), {0, -1, 2, 1, 1}},
    {"enter_after_macro", "kg ", keys("{Enter}"), {-1, 0, 2, 1, 1}},
    {"escape_after_word", "ban ", keys("{Escape}"), {1, -1, -1, 1, 1}},
    {"escape_after_macro", "kg ", keys("{Escape}"), {-1, 0, -1, 1, 1}},
    {"escape_keeps_capital", "ban. ", keys("{Escape}"), {-1, -1, 1, 1, 1}},
    {"arrow_after_word", "ban ", keys("{Left}"), {0, -1, -1, 0, 1}},
    {"arrow_after_macro", "kg ", keys("{Left}"), {-1, 0, -1, 0, 1}},
    {"arrow_clears_capital", "ban. ", keys("{Left}"), {-1, -1, 0, 0, 1}},
    {"tab_after_word", "ban ", keys("{Tab}"), {0, -1, -1, 0, 1}},
    {"shortcut_after_word", "ban ", keys("{^a}"), {0, -1, -1, 0, 1}},
    {"shortcut_after_macro", "kg ", keys("{^a}"), {-1, 0, -1, 0, 1}},
    {"shortcut_clears_capital", "ban. ", keys("{^a}"), {-1, -1, 0, 0, 1}},
    {"modifier_after_word", "ban ", keys("{Shift}"), {1, -1, -1, 1, 1}},
    {"modifier_after_macro", "kg ", keys("{Shift}"), {-1, 1, -1, 1, 1}},
    {"modifier_keeps_capital", "ban. ", keys("{Shift}"), {-1, -1, 1, 1, 1}},
    {"ctrl_modifier_after_macro", "kg ", keys("{^Shift}"), {-1, 1, -1, 1, 1}},
    {"unknown_after_word", "ban ", keys("{F5}"), {1, -1, -1, 0, 1}},
    {"unknown_after_macro", "kg ", keys("{F5}"), {-1, 0, -1, 0, 1}},
    {"unknown_keeps_capital", "ban. ", keys("{F5}"), {-1, -1, 1, 0, 1}},
    {"reset_with_word_in_field", "ban x", [](Harness& h) { h.session.reset(); }, {0, -1, -1, 0, 1}},
    {"reset_without_word", "ban ", [](Harness& h) { h.session.reset(); }, {1, -1, -1, 1, 1}},
    {"cursor_moved", "ban. ", [](Harness& h) { h.session.cursor_moved(); }, {0, 0, 0, 0, 0}},
    {"cursor_moved_after_word", "ban ", [](Harness& h) { h.session.cursor_moved(); }, {0, 0, 0, 0, 0}},
    {"flush", "ban ", [](Harness& h) { h.session.flush_composition(); }, {0, 0, -1, 0, 1}},
    {"flush_keeps_capital", "ban. ", [](Harness& h) { h.session.flush_composition(); }, {0, 0, 1, 0, 1}},
    {"focus_changed", "ban. ", [](Harness& h) { h.session.focus_changed("x"); }, {0, 0, 0, 0, 1}},
    {"reload_after_macro", "kg ", [](Harness& h) { h.session.reload_config(); }, {0, 0, -1, 0, 1}},
    {"toggle_after_word", "ban ", [](Harness& h) { h.session.toggle_vietnamese(); }, {0, 0, -1, 0, 1}},
    {"output_mode_after_word",
     "ban ",
     [](Harness& h) { h.session.set_output_mode(OutputMode::Preedit); },
     {0, 0, -1, 0, 1}},
};

class StateClearing : public testing::TestWithParam<StateCase> {};

// Each parameter gets a fresh Harness, so no state leaks from one row to the next.
TEST_P(StateClearing, Table) {
  const StateCase& c = GetParam();
  Harness h(OutputMode::Replace, state_config(), "", "");
  test::type(h, c.setup);
  // The snapshot is taken after setup, so the kept (1) column can check that the setup really
  // produced the state it claims to keep.
  ImeSession::Inspect before = h.session.inspect();
  c.step(h);
  ImeSession::Inspect after = h.session.inspect();
  auto check = [](const char* what, int expected, bool had, bool has) {
    // A -1 column is skipped entirely, so neither snapshot is looked at.
    if (expected < 0) return;
    // A 2 column, such as capitalize_next after Enter, asks only that the flag is set afterwards,
    // whatever it was before.
    if (expected == 2) {
      EXPECT_TRUE(has) << what << " was not set";
    } else if (expected == 1) {
      // A 1 column fails if the flag was already missing before the step, so a row cannot pass
      // just because its setup did nothing.
      EXPECT_TRUE(had) << what << " was not set before the step";
      EXPECT_TRUE(has) << what << " was cleared";
    } else {
      EXPECT_FALSE(has) << what << " survived";
    }
  };
  check("last_word", c.expected.last_word, before.has_last_word, after.has_last_word);
  check("last_macro", c.expected.last_macro, before.has_last_macro, after.has_last_macro);
  check("capitalize_next", c.expected.capitalize_next, before.capitalize_next, after.capitalize_next);
  // The tail is a string, so its presence is tested as non-emptiness on both sides.
  check("committed_tail", c.expected.tail, !before.committed_tail.empty(), !after.committed_tail.empty());
  check("previous_word_allowed", c.expected.previous_word_allowed, before.previous_word_allowed,
        after.previous_word_allowed);
}

// Tests are named after StateCase::name, so a failure reads, for example, as
// Session/StateClearing.Table/cursor_moved.
INSTANTIATE_TEST_SUITE_P(Session, StateClearing, testing::ValuesIn(STATE_CASES),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// The tail always holds what stands before the caret, so a cross-word macro
// deletes only its own abbreviation.
struct TailCase {
  // Keys use the support header's notation, with named keys in braces.
  const char* keys;
  // The exact committed_tail expected after the keys; an empty string means the tail was cleared.
  const char* tail;
};

// The tail holds converted text, not raw keys: "ban, hoaf." gives "ban, hoà.", running across
// words and punctuation. It loses its contents when a key moves the caret or leaves its position
// unknown: Left, a Control shortcut, F5 or Backspace. Escape keeps the raw keys it put back.
const TailCase TAIL_CASES[] = {
    {"ban ", "ban "},
    {"ban, hoaf.", "ban, hoà."},
    {"ab{Enter}", "ab\n"},
    {"{Enter}", "\n"},
    {"vieejt{Escape}", "vieejt"},
    {"ab {Left}", ""},
    {"ab {^v}", ""},
    {"ab {F5}", ""},
    {"ab {Backspace}", ""},
    {"kg ", "kilogram "},
    {"tp hcm ", "Thành phố Hồ Chí Minh "},
    {"x tp hcm{Enter}", "x Thành phố Hồ Chí Minh\n"},
};

// Every case starts from an empty field with only the two test macros, so a tail of "kilogram "
// can only have come from the expansion.
TEST(CommittedTail, FollowsTheField) {
  for (const TailCase& c : TAIL_CASES) {
    SCOPED_TRACE(c.keys);
    Harness h(OutputMode::Replace, test::macro_config(), "", "");
    test::type(h, c.keys);
    EXPECT_EQ(h.session.inspect().committed_tail, c.tail);
    // The field check runs only for a non-empty tail without a brace. For example, "x tp
    // hcm{Enter}" leaves "x Thành phố Hồ Chí Minh\n" in the field, which ends with the tail.
    if (std::string_view(c.tail).find_first_of("{") == std::string_view::npos && *c.tail) {
      EXPECT_EQ(h.text().substr(h.text().size() - std::string_view(c.tail).size()), c.tail);
    }
  }
}

// Typing "x" and deleting it closes that word (word_open is false), yet "ban" stays the last word.
// The second Backspace deletes the space and reopens "ban" as the word being edited.
TEST(LastWord, SurvivesAFollowingWordDeletedAgain) {
  Harness h(OutputMode::Replace, Config::defaults(), "", "");
  test::type(h, "ban x{Backspace}");
  EXPECT_FALSE(h.session.inspect().word_open);
  EXPECT_TRUE(h.session.inspect().has_last_word);
  test::type(h, "{Backspace}");
  EXPECT_TRUE(h.session.inspect().word_open);
  EXPECT_EQ(h.session.display(), "ban");
}

// A word dropped in Replace mode stays in the field: Backspace deletes one of
// its letters and reopens nothing.
TEST(LastWord, ForgottenWhenAResetWordStaysInTheField) {
  // In Replace mode "ban xy" is already in the field when reset drops the word. Backspace then
  // deletes "y" as a plain character, and "s" is simply appended, so "ban xs " shows that nothing
  // before it was reopened.
  Harness h(OutputMode::Replace, Config::defaults(), "", "");
  test::type(h, "ban xy");
  h.session.reset();
  test::type(h, "{Backspace}s ");
  EXPECT_EQ(h.text(), "ban xs ");
}

// A dropped preedit leaves the field as it was: Backspace still deletes the
// space and reopens the word before it.
TEST(LastWord, SurvivesAResetPreedit) {
  // After reset the test empties the preedit itself, leaving "ban " in the field. Backspace
  // removes the space and reopens "ban", and "s" adds the tone, giving "bán ".
  Harness h(OutputMode::Preedit, Config::defaults(), "", "");
  test::type(h, "ban x");
  h.session.reset();
  h.field.apply(Action::preedit("", 0));
  test::type(h, "{Backspace}s ");
  EXPECT_EQ(h.text(), "bán ");
}

// Each sequence gets a fresh Harness: a word ended by Enter, a word changed at its end ("vieet "
// is typed out as its raw keys), and a word ended by Escape.
TEST(LastWord, NotRecordedForEnterOrChangedWords) {
  for (const char* keys : {"ban{Enter}", "vieet ", "ban{Escape}"}) {
    SCOPED_TRACE(keys);
    Harness h(OutputMode::Replace, Config::defaults(), "", "");
    test::type(h, keys);
    EXPECT_FALSE(h.session.inspect().has_last_word);
  }
}

// A letter outside a to z ("Đ", "ầ") typed as a key ends the word as a
// separator, yet stands in the field as a letter, so the next word takes it up
// together with the word it ended. After every key the open word stands right
// before the caret (or is the preedit), and deleting the taken-up word leaves
// nothing behind for Backspace to reopen.
struct LetterSeparatorCase {
  const char* name;
  const char* keys;
  // The expected final field text in Replace mode.
  const char* replace_text;
  // The expected final field text in Preedit mode; it differs from Replace only where a cross-word
  // macro applies.
  const char* preedit_text;
  // If null, config_with leaves the defaults untouched.
  test::Tweak tweak = nullptr;
  // The text already in the field before any key, used by the rows that take up a word.
  const char* initial = "";
};

const LetterSeparatorCase LETTER_SEPARATOR_CASES[] = {
    {"macro_after_deleting", "ban cĐb{Backspace}{Backspace}{Backspace}{Backspace}b ", "banb ", "banb ",
     [](Config& c) {
       // Once the letters are deleted, "b" follows "ban" directly, and the expected "banb " shows
       // that "cb" is not matched from the deleted letters.
       c.macros = {{"cb", "[x]"}};
     }},
    {"tone_after_deleting", "ban cầs{Backspace}{Backspace}{Backspace}ooj", "banooj", "banooj"},
    {"one_more_backspace", "ban cĐb{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}s", "bá", "bá"},
    {"cross_word_macro_over_it", "ban cĐb ", "X ", "ban cĐb ",
     [](Config& c) {
       // The key has a lowercase "đ" while the keys typed an "Đ". Replace mode expands it to "X ",
       // while Preedit mode keeps the typed text, since cross-word expansion happens only in
       // Replace mode.
       c.macros = {{"ban cđb", "X"}};
     }},
    {"simple_telex", "cầZ{Backspace}{Backspace}{Backspace}", "ban", "ban",
     [](Config& c) { c.input_method = "simple_telex"; }, "ban "},
    {"decomposed", "cĐb{Backspace}{Backspace}{Backspace}{Backspace}", "ban", "ban",
     [](Config& c) { c.unicode_form = UnicodeForm::NFD; }, "ban "},
};

// Lets gtest print a parameter by its name in failure messages, instead of dumping the struct's
// bytes.
void PrintTo(const LetterSeparatorCase& c, std::ostream* os) { *os << c.name; }

// Each case runs in both output modes through testing::Combine.
class LetterSeparator : public testing::TestWithParam<std::tuple<LetterSeparatorCase, OutputMode>> {};

// The check runs after every single key, not only at the end, and ASSERT stops at the first key
// that breaks it.
TEST_P(LetterSeparator, WordStaysBeforeTheCaret) {
  const auto& [c, mode] = GetParam();
  Harness h(mode, test::config_with(c.tweak), "", c.initial);
  for (const KeyEvent& e : test::parse_keys(c.keys)) {
    h.field.key(h.session, e);
    std::string shown = h.session.display();
    const FakeTextField& f = h.field.field();
    // In Preedit mode, a word taken up from the field is edited in committed text rather than in
    // the preedit, so it is checked like a Replace-mode word.
    if (mode == OutputMode::Replace || h.session.inspect().editing_field_word) {
      ASSERT_TRUE(f.committed.ends_with(shown)) << "word \"" << shown << "\" field \"" << f.committed << '"';
    } else {
      ASSERT_EQ(f.preedit, shown);
    }
  }
  // The mode picks which of the two expected texts applies.
  EXPECT_EQ(h.text(), mode == OutputMode::Replace ? c.replace_text : c.preedit_text);
}

INSTANTIATE_TEST_SUITE_P(Session, LetterSeparator,
                         testing::Combine(testing::ValuesIn(LETTER_SEPARATOR_CASES),
                                          testing::Values(OutputMode::Replace, OutputMode::Preedit)),
                         [](const testing::TestParamInfo<LetterSeparator::ParamType>& info) {
                           // Names come out as, for example, "simple_telex_Preedit".
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  test::mode_name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mvl_engine
