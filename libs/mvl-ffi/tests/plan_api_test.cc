/*
 * Checks how mvl_plan_action and mvl_plan_action_with_fallback turn an engine action and what the
 * front end knows of its field into an MvlPlan. PLAN_CASES pairs each input with the plan
 * expected, and FillsThePlan runs every row through one of the two calls, chosen by its fallback
 * value. The remaining tests cover rejected calls, the wait taken from a focused profile, the
 * session-owned text buffer that plan.text points into, and a replacement produced by a real
 * session.
 */
#include <marivelle.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ffi_test_support.h"
#include "session_p.h"

namespace {

using namespace mvl_ffi_test;

// Three characters and three UTF-16 units, so a deletion of more than 3 units reaches past the
// known text.
const char* const VIE = "vi\xC3\xAA";             // "viê"
const char* const E_ACUTE = "\xE1\xBA\xBF";       // "ế"
// Two characters but three UTF-16 units: deleting 2 units removes the emoji as one character,
// while deleting 1 unit would end inside its surrogate pair.
const char* const A_EMOJI = "a\xF0\x9F\x98\x80";  // "a😀"

MvlAction action(std::uint32_t kind, const char* text = nullptr, std::uint32_t del = 0,
                 std::uint32_t cursor = 0, bool pass_key = false) {
  MvlAction a;
  // Zeroing first gives every byte a known value, padding included, before the named fields are
  // set.
  std::memset(&a, 0, sizeof a);
  a.kind = kind;
  a.text = text;
  a.delete_utf16 = del;
  a.cursor_utf16 = cursor;
  a.pass_key = pass_key;
  return a;
}

// One row of the plan table: the inputs to the call, then the plan expected back.
struct PlanCase {
  const char* name;
  MvlAction action;
  std::uint32_t field_kind;
  const char* before;
  const char* surrounding;
  std::uint32_t caret, anchor;
  bool trusted;
  // Zero selects mvl_plan_action; any other value is passed to mvl_plan_action_with_fallback.
  std::uint32_t fallback;
  // expected
  std::uint8_t kind;
  const char* text;  // nullptr: no text
  std::uint32_t delete_utf16, delete_chars, cursor_utf16;
  bool pass_key;
};

// Per the rows below, a replacement is planned only when its deletion can be checked: trusted text
// before the caret, or a collapsed selection whose surrounding text ends like it. Fallback 1 still
// accepts surrounding text that does not match, and fallback 2 accepts having no surrounding text.
// A replacement that deletes nothing is planned as a commit.
const PlanCase PLAN_CASES[] = {
    {"field_disabled", action(MVL_ACTION_COMMIT, "x"), 2, nullptr, nullptr, 0, 0, false, 0, MVL_PLAN_PASS,
     nullptr, 0, 0, 0, false},
    {"field_kind_3_passes_replace", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 3, VIE, nullptr, 0, 0, true, 2,
     MVL_PLAN_PASS, nullptr, 0, 0, 0, false},
    {"field_kind_9_is_normal", action(MVL_ACTION_COMMIT, "x"), 9, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_COMMIT, "x", 0, 0, 0, false},
    {"engine_pass", action(MVL_ACTION_PASS), 0, VIE, nullptr, 0, 0, false, 0, MVL_PLAN_PASS, nullptr, 0, 0, 0,
     false},
    {"preedit", action(MVL_ACTION_PREEDIT, "vi\xE1\xBB\x87", 0, 3), 0, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_PREEDIT, "vi\xE1\xBB\x87", 0, 0, 3, false},
    {"commit", action(MVL_ACTION_COMMIT, "xin", 0, 0, true), 0, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_COMMIT, "xin", 0, 0, 0, true},
    {"replace_no_delete", action(MVL_ACTION_REPLACE, "a", 0, 0, true), 0, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_COMMIT, "a", 0, 0, 0, true},
    {"replace_no_surrounding", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, nullptr, 0, 0, false, 0,
     MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_no_surrounding_fallback_1", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, nullptr, 0, 0,
     false, 1, MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_fallback_always", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, nullptr, 0, 0, false, 2,
     MVL_PLAN_REPLACE, E_ACUTE, 1, 1, 0, false},
    {"replace_trusted_direct", action(MVL_ACTION_REPLACE, E_ACUTE, 2, 0, true), 0, VIE, nullptr, 0, 0, true,
     0, MVL_PLAN_REPLACE, E_ACUTE, 2, 2, 0, true},
    {"replace_trusted_emoji", action(MVL_ACTION_REPLACE, "b", 2), 0, A_EMOJI, nullptr, 0, 0, true, 0,
     MVL_PLAN_REPLACE, "b", 2, 1, 0, false},
    {"replace_unverified_half_pair", action(MVL_ACTION_REPLACE, "b", 1), 0, A_EMOJI, nullptr, 0, 0, true, 0,
     MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_unverified_too_long", action(MVL_ACTION_REPLACE, "b", 9), 0, VIE, nullptr, 0, 0, true, 0,
     MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_verified", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, VIE, 3, 3, false, 0,
     MVL_PLAN_REPLACE, E_ACUTE, 1, 1, 0, false},
    {"replace_verified_from_surrounding", action(MVL_ACTION_REPLACE, "\xC3\xA0", 1), 0, nullptr,
     "xin ch\xC3\xA0", 7, 7, false, 0, MVL_PLAN_REPLACE, "\xC3\xA0", 1, 1, 0, false},
    {"replace_selection", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, VIE, 3, 1, false, 0,
     MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_word_after_caret", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, "vi\xC3\xAAt", 3, 3, false,
     2, MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_mismatch", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, "xyz", 3, 3, false, 0,
     MVL_PLAN_REFUSED, nullptr, 0, 0, 0, false},
    {"replace_mismatch_fallback_1", action(MVL_ACTION_REPLACE, E_ACUTE, 1), 0, VIE, "abc", 3, 3, false, 1,
     MVL_PLAN_REPLACE, E_ACUTE, 1, 1, 0, false},
    {"invalid_action_text_repaired", action(MVL_ACTION_COMMIT, "a\xFF"), 0, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_COMMIT, "a\xEF\xBF\xBD", 0, 0, 0, false},
    {"null_action_text", action(MVL_ACTION_PREEDIT, nullptr, 0, 0), 0, nullptr, nullptr, 0, 0, false, 0,
     MVL_PLAN_PREEDIT, nullptr, 0, 0, 0, false},
};

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, FillsThePlan) {
  const PlanCase& c = GetParam();
  Session s = make_session();
  MvlPlan plan;
  // Filling with 0x5A shows which bytes the call leaves alone.
  std::memset(&plan, 0x5A, sizeof plan);
  bool ok = c.fallback == 0
                ? mvl_plan_action(s.get(), &c.action, c.field_kind, c.before, c.surrounding, c.caret,
                                  c.anchor, c.trusted, &plan)
                : mvl_plan_action_with_fallback(s.get(), &c.action, c.field_kind, c.before, c.surrounding,
                                                c.caret, c.anchor, c.trusted, c.fallback, &plan);
  ASSERT_TRUE(ok);
  EXPECT_EQ(plan.kind, c.kind);
  if (c.text == nullptr) {
    EXPECT_EQ(plan.text, nullptr);
  } else {
    ASSERT_NE(plan.text, nullptr);
    EXPECT_STREQ(plan.text, c.text);
    // Plan text must point into the session's own buffer, so it stays valid only while that buffer
    // is not rewritten.
    EXPECT_EQ(plan.text, s->plan_text.c_str());
  }
  EXPECT_EQ(plan.delete_utf16, c.delete_utf16);
  EXPECT_EQ(plan.delete_chars, c.delete_chars);
  EXPECT_EQ(plan.cursor_utf16, c.cursor_utf16);
  EXPECT_EQ(plan.pass_key, c.pass_key);
  // With no profile focused, every REPLACE plan waits 3 ms and every other kind waits 0.
  EXPECT_EQ(plan.wait_ms, c.kind == MVL_PLAN_REPLACE ? 3u : 0u);  // no profile: the minimum wait
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&plan);
  // These offsets are expected to be padding that the call never writes, so it must set fields one
  // by one rather than copy a whole struct over the plan.
  for (int pad : {1, 2, 3, 21, 22, 23}) EXPECT_EQ(bytes[pad], 0x5A) << "padding byte " << pad;
}

INSTANTIATE_TEST_SUITE_P(Reasons, PlanTest, testing::ValuesIn(PLAN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Every call here has one invalid argument: action kind 4, a null action, session or plan, or a
// fallback of 3 or more. Each must return false and leave all the 0x77 bytes in place.
TEST(PlanTest, RejectedCallsWriteNothing) {
  Session s = make_session();
  MvlAction pass = action(MVL_ACTION_PASS);
  MvlAction bad = action(4, "x");
  MvlPlan plan;
  std::memset(&plan, 0x77, sizeof plan);
  EXPECT_FALSE(mvl_plan_action(s.get(), &bad, 0, nullptr, nullptr, 0, 0, false, &plan));
  EXPECT_FALSE(mvl_plan_action(s.get(), nullptr, 0, nullptr, nullptr, 0, 0, false, &plan));
  EXPECT_FALSE(mvl_plan_action(nullptr, &pass, 0, nullptr, nullptr, 0, 0, false, &plan));
  EXPECT_FALSE(mvl_plan_action(s.get(), &pass, 0, nullptr, nullptr, 0, 0, false, nullptr));
  EXPECT_FALSE(mvl_plan_action_with_fallback(s.get(), &pass, 0, nullptr, nullptr, 0, 0, false, 3, &plan));
  EXPECT_FALSE(
      mvl_plan_action_with_fallback(s.get(), &pass, 0, nullptr, nullptr, 0, 0, false, 0xFFFFFFFF, &plan));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&plan);
  for (std::size_t i = 0; i < sizeof plan; ++i) EXPECT_EQ(bytes[i], 0x77);
}

// The focused "slow" profile gives 20 ms for this two-unit deletion, which is its 10 ms backspace
// delay times 2.
TEST(PlanTest, WaitComesFromTheFocusedProfile) {
  Session s = make_session(
      "{\"app_profiles\":{\"slow\":{\"backspace_delay_ms\":10,\"delay_per_char_ms\":5,\"wait_ack\":true}}}");
  ASSERT_NE(s, nullptr);
  mvl_focus_changed(s.get(), "slow");
  MvlAction a = action(MVL_ACTION_REPLACE, "x", 2);
  MvlPlan plan;
  ASSERT_TRUE(mvl_plan_action(s.get(), &a, 0, "abcd", nullptr, 0, 0, true, &plan));
  EXPECT_EQ(plan.kind, MVL_PLAN_REPLACE);
  EXPECT_EQ(plan.wait_ms, 20u);
}

// A refused plan carries no text, so it must not overwrite the buffer that the earlier commit plan
// still points into.
TEST(PlanTest, PlanWithoutTextKeepsTheBuffer) {
  Session s = make_session();
  MvlAction commit = action(MVL_ACTION_COMMIT, "xin");
  MvlAction refused = action(MVL_ACTION_REPLACE, "y", 1);
  MvlPlan first, second;
  ASSERT_TRUE(mvl_plan_action(s.get(), &commit, 0, nullptr, nullptr, 0, 0, false, &first));
  ASSERT_TRUE(mvl_plan_action(s.get(), &refused, 0, "a", nullptr, 0, 0, false, &second));
  EXPECT_EQ(second.kind, MVL_PLAN_REFUSED);
  EXPECT_STREQ(first.text, "xin");
}

TEST(PlanTest, ActionsFromTheSessionPlanAsReplacements) {
  Session s = make_session();
  Field f;
  f.type(s.get(), "vie");
  MvlAction a = mvl_process_key(s.get(), "e", false, false, false);
  ASSERT_EQ(a.kind, MVL_ACTION_REPLACE);
  MvlPlan plan;
  // The field's own text is given as both the text before the caret and the surrounding text, with
  // the caret at its end (3), so the deletion checks out and the plan keeps the action's count and
  // text.
  ASSERT_TRUE(mvl_plan_action(s.get(), &a, 0, f.text.c_str(), f.text.c_str(), 3, 3, false, &plan));
  EXPECT_EQ(plan.kind, MVL_PLAN_REPLACE);
  EXPECT_EQ(plan.delete_utf16, a.delete_utf16);
  EXPECT_STREQ(plan.text, a.text);
}

}  // namespace
