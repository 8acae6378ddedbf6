/*
 * Tests the planner. A table of plan_action cases is grouped by deciding reason, and the grouping
 * is checked against the order and kinds of PLAN_REASONS. A second table gives the expected reason
 * under each fallback mode for plan_action_with_fallback. Smaller tests pin field kinds, waits,
 * the AdapterAction constructors, effective_before_text and utf16_cursor_to_byte. Every plan uses
 * DELAYS unless a test passes its own profile.
 */
#include <mvl_adapter_core/plan.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mvl_adapter_core {

// Lets gtest print a whole plan when an EXPECT_EQ fails; argument-dependent lookup finds it
// because it sits in the plan's namespace.
void PrintTo(const AdapterPlan& p, std::ostream* os) {
  *os << "{kind " << int(p.kind) << ", \"" << p.reason << "\", text \"" << p.text << "\", cursor "
      << p.cursor_utf16 << ", delete " << p.delete_utf16 << "u/" << p.delete_chars << "c, wait " << p.wait_ms
      << ", pass_key " << p.pass_key << "}";
}

namespace {

using Action = AdapterAction;
using R = AdapterAction::Replace;

// Three characters and three UTF-16 units; ê takes two bytes.
const std::string VIE = "vi\u00EA";       // "viê"
// One character and one UTF-16 unit, three bytes.
const std::string E_ACUTE = "\u1EBF";     // "ế"
// With wait_ack set, deleting 2 characters waits 10 + 2 × 5 = 20 ms, inside the 3..60 range.
const ProfileDelays DELAYS{10, 5, true};  // 10 ms + 5 ms per deleted character

// A replacement that counts its deletion in characters; the default insert is "ế" and the key is
// not passed.
Action replace_chars(std::uint32_t n, std::string insert = E_ACUTE, bool pass_key = false) {
  return {R{std::move(insert), DeleteCount::chars(n), pass_key}};
}
// The same replacement counting its deletion in UTF-16 units.
Action replace_units(std::uint32_t n, std::string insert = E_ACUTE, bool pass_key = false) {
  return {R{std::move(insert), DeleteCount::utf16(n), pass_key}};
}

// A context with no surrounding field, so only trust or a refusal can decide a replacement.
FieldContext before(std::string text, bool trusted = false) {
  FieldContext c;
  c.before_text = std::move(text);
  c.trusted = trusted;
  return c;
}
// A context with a field and a caret and anchor in UTF-16 units; equal values mean no selection.
FieldContext with_field(std::string before_text, std::string field, std::uint32_t cursor,
                        std::uint32_t anchor, bool trusted = false) {
  return {.before_text = std::move(before_text),
          .surrounding = SurroundingField{std::move(field), cursor, anchor},
          .trusted = trusted};
}
// Sets only the field kind, so a disabled kind can be tested with any context.
FieldContext kind(std::uint8_t field_kind, FieldContext c = {}) {
  c.field_kind = field_kind;
  return c;
}

AdapterPlan passed(std::string_view why) { return {.text = {}, .reason = why, .kind = PlanKind::Pass}; }
AdapterPlan refused(std::string_view why) { return {.text = {}, .reason = why, .kind = PlanKind::Refused}; }
// Computes the wait through replace_wait_ms with DELAYS, so expected plans follow the timing rules
// instead of fixed numbers.
AdapterPlan replaced(std::string text, std::uint32_t units, std::uint32_t chars, std::string_view why,
                     bool pass_key = false) {
  return {.text = std::move(text),
          .reason = why,
          .kind = PlanKind::Replace,
          .delete_utf16 = units,
          .delete_chars = chars,
          .wait_ms = replace_wait_ms(DELAYS, chars),
          .pass_key = pass_key};
}

// One row: the action planned in the context and the exact plan expected.
struct PlanCase {
  const char* name;
  Action action;
  FieldContext context;
  AdapterPlan expected;
};

// Grouped by the reason that decides, in the order plan_action tests them.
const std::vector<PlanCase>& plan_cases() {
  // Built once as a static, so the returned reference stays valid. Cases with the same reason must
  // stay next to each other, in the order plan_action reaches them, because
  // CasesReachEveryReasonInRuleOrder compares the run of reasons with the table. "Half a pair"
  // refuses because the last unit of "a😀" starts inside the smile. "Verified in units" deletes 2
  // units, which is the single character 😀.
  static const std::vector<PlanCase> cases = {
      {"kind 2 disables a replacement", replace_chars(2), kind(2, before(VIE, true)),
       passed(reason::FIELD_DISABLED)},
      {"kind 1 disables a preedit", {Action::Preedit{"a", 1}}, kind(1), passed(reason::FIELD_DISABLED)},
      {"kind 3 disables a commit", {Action::Commit{"a", true}}, kind(3), passed(reason::FIELD_DISABLED)},

      {"pass", {Action::Pass{}}, {}, passed(reason::ENGINE_PASS)},
      {"pass in kind 4", {Action::Pass{}}, kind(4), passed(reason::ENGINE_PASS)},

      {"preedit",
       {Action::Preedit{"vi\u1EC7", 3}},
       kind(5),
       {.text = "vi\u1EC7", .reason = reason::PREEDIT, .kind = PlanKind::Preedit, .cursor_utf16 = 3}},

      {"commit",
       {Action::Commit{"xin", true}},
       before(VIE),
       {.text = "xin", .reason = reason::COMMIT, .kind = PlanKind::Commit, .pass_key = true}},

      {"5 characters after abc", replace_chars(5), before("abc", true),
       refused(reason::REPLACE_SUFFIX_OUT_OF_RANGE)},
      {"out of range beats verification", replace_chars(4), with_field(VIE, VIE, 3, 3),
       refused(reason::REPLACE_SUFFIX_OUT_OF_RANGE)},
      {"characters from nothing", replace_chars(1), {}, refused(reason::REPLACE_SUFFIX_OUT_OF_RANGE)},

      {"0 characters",
       replace_chars(0, "a", true),
       before(VIE),
       {.text = "a", .reason = reason::REPLACE_NO_DELETE, .kind = PlanKind::Commit, .pass_key = true}},
      {"0 units",
       replace_units(0, "a"),
       {},
       {.text = "a", .reason = reason::REPLACE_NO_DELETE, .kind = PlanKind::Commit}},

      {"trusted", replace_chars(2), before(VIE, true),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_TRUSTED_DIRECT)},
      {"trusted passes the key", replace_chars(2, E_ACUTE, true), before(VIE, true),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_TRUSTED_DIRECT, true)},
      {"trust beats a mismatching field", replace_chars(2), with_field(VIE, "xyz", 3, 3, true),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_TRUSTED_DIRECT)},
      {"character above U+FFFF", replace_chars(1, ""), before("a\U0001F600", true),
       replaced("", 2, 1, reason::REPLACE_TRUSTED_DIRECT)},
      {"chao and a smile: 2 characters are 3 units", replace_chars(2, "o"),
       before("ch\u00E0o\U0001F600", true), replaced("o", 3, 2, reason::REPLACE_TRUSTED_DIRECT)},
      {"units counted back to characters", replace_units(3, "o"), before("ch\u00E0o\U0001F600", true),
       replaced("o", 3, 2, reason::REPLACE_TRUSTED_DIRECT)},
      {"trusted text taken from the field", replace_chars(2), with_field("", VIE + "!", 3, 3, true),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_TRUSTED_DIRECT)},

      {"trusted, too many units", replace_units(4), before(VIE, true),
       refused(reason::REPLACE_UNVERIFIED_SUFFIX)},
      {"trusted, half a pair", replace_units(1), before("a\U0001F600", true),
       refused(reason::REPLACE_UNVERIFIED_SUFFIX)},
      {"trusted, caret inside a pair of the field", replace_units(1),
       with_field("", "a\U0001F600", 2, 2, true), refused(reason::REPLACE_UNVERIFIED_SUFFIX)},

      // "replace-unverified-empty" cannot be reached: a non-zero count never
      // yields an empty suffix, and a zero count is "replace-no-delete".

      {"verified", replace_chars(2), with_field(VIE, VIE, 3, 3),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_VERIFIED)},
      {"verified from the field alone", replace_chars(2), with_field("", "xin ch\u00E0", 7, 7),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_VERIFIED)},
      {"verified in units", replace_units(2), with_field("a\U0001F600", "a\U0001F600 b", 3, 3),
       replaced(E_ACUTE, 2, 1, reason::REPLACE_VERIFIED)},
      {"verified in kind 0", replace_chars(2), kind(0, with_field(VIE, VIE, 3, 3)),
       replaced(E_ACUTE, 2, 2, reason::REPLACE_VERIFIED)},

      {"selection", replace_chars(2), with_field(VIE, VIE, 3, 1),
       refused(reason::REPLACE_SURROUNDING_MISMATCH)},
      {"word character after the caret", replace_chars(2), with_field(VIE, VIE + "t", 3, 3),
       refused(reason::REPLACE_SURROUNDING_MISMATCH)},
      {"other text before the caret", replace_chars(2), with_field(VIE, "xyz", 3, 3),
       refused(reason::REPLACE_SURROUNDING_MISMATCH)},

      {"no field text", replace_chars(2), before(VIE), refused(reason::REPLACE_NO_SURROUNDING)},
      {"units, no field text", replace_units(1), before(VIE), refused(reason::REPLACE_NO_SURROUNDING)},
  };
  // Each case's reason groups consecutive rows; a moved row repeats a reason and fails the order
  // test.
  return cases;
}

// Prints only the case name, so failure messages stay short.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanActionTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanActionTest, Plans) {
  const PlanCase& c = GetParam();
  // Every case is planned with DELAYS, the same profile replaced() uses for its wait.
  AdapterPlan plan = plan_action(c.action, c.context, DELAYS);
  EXPECT_EQ(plan, c.expected);
}

// gtest names allow only letters, digits and underscores, so each other character becomes "_",
// e.g. "5 characters after abc" becomes "5_characters_after_abc". Distinct names must stay
// distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Cases, PlanActionTest, testing::ValuesIn(plan_cases()), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) {
    bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    name += alnum ? ch : '_';
  }
  return name;
});

// Collapses consecutive equal reasons and compares the result with the table without the
// unreachable empty-suffix reason. Every reachable reason must therefore appear in the cases, in
// one group each, in table order.
TEST(PlanReasonsTest, CasesReachEveryReasonInRuleOrder) {
  std::vector<std::string_view> reached;
  for (const PlanCase& c : plan_cases()) {
    if (reached.empty() || reached.back() != c.expected.reason) reached.push_back(c.expected.reason);
  }
  std::vector<std::string_view> reachable;
  for (const ReasonInfo& r : PLAN_REASONS) {
    if (r.text != reason::REPLACE_UNVERIFIED_EMPTY) reachable.push_back(r.text);
  }
  EXPECT_EQ(reached, reachable);
}

TEST(PlanReasonsTest, TableOrderTextsAndKinds) {
  // Pins each reason's text and position in PLAN_REASONS.
  const char* texts[] = {"field-disabled",
                         "engine-pass",
                         "preedit",
                         "commit",
                         "replace-suffix-out-of-range",
                         "replace-no-delete",
                         "replace-trusted-direct",
                         "replace-unverified-suffix",
                         "replace-unverified-empty",
                         "replace-verified",
                         "replace-surrounding-mismatch",
                         "replace-no-surrounding"};
  ASSERT_EQ(PLAN_REASONS.size(), std::size(texts));
  for (std::size_t i = 0; i < PLAN_REASONS.size(); ++i) { EXPECT_EQ(PLAN_REASONS[i].text, texts[i]) << i; }
  // Each case's plan kind must be the kind the table records for its reason.
  for (const PlanCase& c : plan_cases()) {
    for (const ReasonInfo& r : PLAN_REASONS) {
      if (r.text == c.expected.reason) { EXPECT_EQ(r.kind, c.expected.kind) << c.name; }
    }
  }
}

TEST(PlanActionTest, FieldKindsAboveThreePlanNormally) {
  // Kinds 0, 4 and 5 lie outside the disabled range 1..3.
  for (std::uint8_t k : {0, 4, 5}) {
    EXPECT_EQ(plan_action(replace_chars(2), kind(k, before(VIE, true)), DELAYS).reason,
              reason::REPLACE_TRUSTED_DIRECT)
        << int(k);
  }
}

TEST(PlanActionTest, WaitFollowsTheProfile) {
  auto plan = [](const ProfileDelays& p) {
    return plan_action(replace_chars(2), before(VIE, true), p).wait_ms;
  };
  // A default profile has no wait_ack, so the wait is the 3 ms minimum.
  EXPECT_EQ(plan({}), 3u);
  // 10 + 2 × 5 = 20.
  EXPECT_EQ(plan({10, 5, true}), 20u);
  // 50 + 2 × 10 = 70, held to the 60 ms maximum.
  EXPECT_EQ(plan({50, 10, true}), 60u);
}

struct FallbackCase {
  const char* name;
  FieldContext context;
  // Indexed by the fallback value: 0 never, 1 only with a field, 2 always.
  std::string_view by_mode[3];  // reason with fallback 0, 1, 2
};

// Each row plans a two-character replacement under all three modes. "mismatching field" plans
// again in mode 1 because a field exists, has no selection and has nothing after caret 3 of "abc".
// For "caret inside a pair: no character after it", check_replace refuses because caret 3 splits
// 😀, and next_codepoint finds no character there. With an empty before_text and the caret inside a
// pair, the before text is "" and 2 characters are out of range even when trusted.
const FallbackCase FALLBACK_CASES[] = {
    {"no field text",
     before(VIE),
     {reason::REPLACE_NO_SURROUNDING, reason::REPLACE_NO_SURROUNDING, reason::REPLACE_TRUSTED_DIRECT}},
    {"mismatching field",
     with_field(VIE, "abc", 3, 3),
     {reason::REPLACE_SURROUNDING_MISMATCH, reason::REPLACE_TRUSTED_DIRECT, reason::REPLACE_TRUSTED_DIRECT}},
    {"word character after the caret",
     with_field(VIE, VIE + "t", 3, 3),
     {reason::REPLACE_SURROUNDING_MISMATCH, reason::REPLACE_SURROUNDING_MISMATCH,
      reason::REPLACE_SURROUNDING_MISMATCH}},
    {"selection",
     with_field(VIE, VIE, 3, 0),
     {reason::REPLACE_SURROUNDING_MISMATCH, reason::REPLACE_SURROUNDING_MISMATCH,
      reason::REPLACE_SURROUNDING_MISMATCH}},
    {"verified needs no fallback",
     with_field(VIE, VIE, 3, 3),
     {reason::REPLACE_VERIFIED, reason::REPLACE_VERIFIED, reason::REPLACE_VERIFIED}},
    {"still out of range when trusted",
     before("v"),
     {reason::REPLACE_SUFFIX_OUT_OF_RANGE, reason::REPLACE_SUFFIX_OUT_OF_RANGE,
      reason::REPLACE_SUFFIX_OUT_OF_RANGE}},
    {"caret inside a pair: no character after it",
     with_field("ab", "ab\U0001F600", 3, 3),
     {reason::REPLACE_SURROUNDING_MISMATCH, reason::REPLACE_TRUSTED_DIRECT, reason::REPLACE_TRUSTED_DIRECT}},
    {"caret inside a pair, nothing known before it",
     with_field("", "ab\U0001F600", 3, 3),
     {reason::REPLACE_SUFFIX_OUT_OF_RANGE, reason::REPLACE_SUFFIX_OUT_OF_RANGE,
      reason::REPLACE_SUFFIX_OUT_OF_RANGE}},
    {"disabled field stays passed",
     kind(2, before(VIE)),
     {reason::FIELD_DISABLED, reason::FIELD_DISABLED, reason::FIELD_DISABLED}},
};

TEST(PlanWithFallbackTest, ReplansAsTrustedOnlyWhenSafe) {
  for (const FallbackCase& c : FALLBACK_CASES) {
    for (std::uint8_t mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << int(mode));
      // The mode goes straight in as the fallback value, so 0, 1 and 2 cover the three expected
      // columns.
      AdapterPlan plan = plan_action_with_fallback(replace_chars(2), c.context, DELAYS, mode);
      EXPECT_EQ(plan.reason, c.by_mode[mode]);
      // A plan made again as trusted must equal a full trusted plan, not just carry its reason.
      if (plan.reason == reason::REPLACE_TRUSTED_DIRECT) {
        EXPECT_EQ(plan, replaced(E_ACUTE, 2, 2, reason::REPLACE_TRUSTED_DIRECT));
      }
    }
  }
}

TEST(PlanWithFallbackTest, OnlyReplacementsFallBack) {
  // A refused plan needs a replacement; other actions come back as planned.
  for (const Action& a : {Action{Action::Pass{}}, Action{Action::Commit{"x", false}}}) {
    // Under FALLBACK_ALWAYS, pass and commit give exactly what plan_action gives.
    EXPECT_EQ(plan_action_with_fallback(a, before(VIE), DELAYS, FALLBACK_ALWAYS),
              plan_action(a, before(VIE), DELAYS));
  }
}

TEST(PlanWithFallbackTest, ModesAboveTwoActAsAlways) {
  // 7 is neither FALLBACK_NEVER nor FALLBACK_WITH_SURROUNDING, so a context without a field plans
  // again as trusted.
  EXPECT_EQ(plan_action_with_fallback(replace_chars(2), before(VIE), DELAYS, 7).reason,
            reason::REPLACE_TRUSTED_DIRECT);
}

TEST(AdapterActionTest, FromEngineCounts) {
  EXPECT_EQ(AdapterAction::from_pass_through(), Action{Action::Pass{}});
  // The preedit cursor counts characters; the plan counts UTF-16 units.
  EXPECT_EQ(AdapterAction::from_preedit("vi\u1EC7t", 4), (Action{Action::Preedit{"vi\u1EC7t", 4}}));
  // Two characters "a😀" are 3 UTF-16 units.
  EXPECT_EQ(AdapterAction::from_preedit("a\U0001F600b", 2), (Action{Action::Preedit{"a\U0001F600b", 3}}));
  // A cursor past the 3 characters stops at the end, 4 units.
  EXPECT_EQ(AdapterAction::from_preedit("a\U0001F600b", 9), (Action{Action::Preedit{"a\U0001F600b", 4}}));
  // An empty text keeps the cursor at 0 whatever count is asked for.
  EXPECT_EQ(AdapterAction::from_preedit("", 1), (Action{Action::Preedit{"", 0}}));
  EXPECT_EQ(AdapterAction::from_replace(2, E_ACUTE, true), replace_chars(2, E_ACUTE, true));
  EXPECT_EQ(AdapterAction::from_commit("xin", true), (Action{Action::Commit{"xin", true}}));
}

TEST(AdapterActionTest, EffectiveBeforeText) {
  // A non-empty before_text is used even when the field disagrees.
  EXPECT_EQ(effective_before_text(with_field("ab", "xyz", 1, 1)), "ab");
  EXPECT_EQ(effective_before_text(with_field("", "xyz", 2, 2)), "xy");
  // Caret 4 is past the end of "xyz", so the prefix is none and the result is "".
  EXPECT_EQ(effective_before_text(with_field("", "xyz", 4, 4)), "");
  EXPECT_EQ(effective_before_text({}), "");
}

TEST(AdapterActionTest, Utf16CursorToByte) {
  // One byte for "a" plus four for 😀 gives byte 5.
  EXPECT_EQ(utf16_cursor_to_byte("a\U0001F600b", 3), 5u);
  // Unit 2 lies between the two units of 😀.
  EXPECT_EQ(utf16_cursor_to_byte("a\U0001F600b", 2), std::nullopt);
}

}  // namespace
}  // namespace mvl_adapter_core
