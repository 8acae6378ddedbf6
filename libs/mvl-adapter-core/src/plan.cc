/*
 * Turns an engine action into a plan for a front end to carry out. plan_action first passes every
 * action in field kinds 1 to 3, maps pass, preedit and commit directly, and sends replacements
 * through plan_replace. plan_replace first turns the delete count into UTF-16 units of the text
 * before the caret, then accepts the deletion as trusted, accepts it after check_replace has
 * verified it against the surrounding field, or refuses it. plan_action_with_fallback may plan a
 * refused replacement again as trusted. Plan counts are saturated to 32 bits, and the wait comes
 * from replace_wait_ms.
 */
#include "mvl_adapter_core/plan.h"

#include <limits>
#include <type_traits>

#include "text_walk_p.h"

namespace mvl_adapter_core {
namespace {

// Clamps to 2^32-1 instead of wrapping, so a very large count stays at the top of the range.
std::uint32_t saturate_u32(std::size_t n) {
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

AdapterPlan pass(std::string_view why) { return {.text = {}, .reason = why, .kind = PlanKind::Pass}; }
AdapterPlan refused(std::string_view why) { return {.text = {}, .reason = why, .kind = PlanKind::Refused}; }

// The wait is computed from the saturated character count, so wait_ms always agrees with
// delete_chars.
AdapterPlan replace_plan(const AdapterAction::Replace& action, std::size_t delete_utf16,
                         std::size_t delete_chars, const ProfileDelays& profile, std::string_view why) {
  std::uint32_t chars = saturate_u32(delete_chars);
  return {.text = action.insert,
          .reason = why,
          .kind = PlanKind::Replace,
          .delete_utf16 = saturate_u32(delete_utf16),
          .delete_chars = chars,
          .wait_ms = replace_wait_ms(profile, chars),
          .pass_key = action.pass_key};
}

// The order of the checks decides the reason: an out-of-range character count, then a zero count,
// then trust, then verification. For example, with before "chào😀" and 2 characters, the suffix
// "o😀" is 3 UTF-16 units, so n = 3, and the trusted plan deletes 3 units and 2 characters.
AdapterPlan plan_replace(const AdapterAction::Replace& action, const FieldContext& context,
                         const ProfileDelays& profile) {
  std::string before = effective_before_text(context);
  std::size_t n = action.remove.count;
  if (action.remove.unit == DeleteCount::Unit::Chars) {
    auto units = char_suffix_utf16_len(before, action.remove.count);
    if (!units) return refused(reason::REPLACE_SUFFIX_OUT_OF_RANGE);
    n = *units;
  }
  // A zero count commits the insert whether or not the context is trusted or has a field.
  if (n == 0) {
    return {.text = action.insert,
            .reason = reason::REPLACE_NO_DELETE,
            .kind = PlanKind::Commit,
            .pass_key = action.pass_key};
  }
  if (context.trusted) {
    auto removed = utf16_suffix(before, n);
    if (!removed) return refused(reason::REPLACE_UNVERIFIED_SUFFIX);
    // Unreachable while n > 0; kept so a trusted plan never deletes nothing.
    if (removed->empty()) return refused(reason::REPLACE_UNVERIFIED_EMPTY);
    return replace_plan(action, n, char_count(*removed), profile, reason::REPLACE_TRUSTED_DIRECT);
  }
  // Verification gets the raw before_text. When that is empty, check_replace uses the field text
  // before the caret, which is the same text effective_before_text would give, so n and the
  // compared text agree.
  if (context.surrounding) {
    auto checked = check_replace(context.before_text, n, *context.surrounding);
    if (!checked) return refused(reason::REPLACE_SURROUNDING_MISMATCH);
    return replace_plan(action, n, checked->delete_chars, profile, reason::REPLACE_VERIFIED);
  }
  return refused(reason::REPLACE_NO_SURROUNDING);
}

// Kinds 1, 2 and 3 disable input; kind 0 and kinds 4 and above plan normally.
bool disables_input(std::uint8_t field_kind) { return field_kind >= 1 && field_kind <= 3; }

}  // namespace

// Turns a character cursor into UTF-16 units of the repaired text, and a cursor past the end stops
// at the end: "a😀b" with 9 gives 4. The stored text is the caller's text as given.
AdapterAction AdapterAction::from_preedit(std::string text, std::uint32_t cursor_chars) {
  detail::RepairedText t(text);
  detail::Walker w(t.view());
  while (!w.at_end() && w.position().chars < cursor_chars) w.advance();
  std::uint32_t cursor = saturate_u32(w.position().utf16);
  return {Preedit{std::move(text), cursor}};
}

AdapterAction AdapterAction::from_replace(std::uint32_t delete_before, std::string insert, bool pass_key) {
  return {Replace{std::move(insert), DeleteCount::chars(delete_before), pass_key}};
}

AdapterAction AdapterAction::from_commit(std::string text, bool pass_key) {
  return {Commit{std::move(text), pass_key}};
}

// A non-empty before_text wins. Otherwise the result is the field text before the caret, or ""
// when the caret is past the end or splits a pair.
std::string effective_before_text(const FieldContext& context) {
  if (!context.before_text.empty()) return context.before_text;
  if (context.surrounding) {
    return utf16_prefix(context.surrounding->text, context.surrounding->cursor_utf16).value_or(std::string());
  }
  return {};
}

AdapterPlan plan_action(const AdapterAction& action, const FieldContext& context,
                        const ProfileDelays& profile) {
  // This is checked before the action type, so even a pass reports FIELD_DISABLED.
  if (disables_input(context.field_kind)) return pass(reason::FIELD_DISABLED);
  return std::visit(
      [&](const auto& a) -> AdapterPlan {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, AdapterAction::Pass>) {
          return pass(reason::ENGINE_PASS);
        } else if constexpr (std::is_same_v<A, AdapterAction::Preedit>) {
          return {.text = a.text,
                  .reason = reason::PREEDIT,
                  .kind = PlanKind::Preedit,
                  .cursor_utf16 = a.cursor_utf16};
        } else if constexpr (std::is_same_v<A, AdapterAction::Commit>) {
          return {.text = a.text, .reason = reason::COMMIT, .kind = PlanKind::Commit, .pass_key = a.pass_key};
        } else {
          return plan_replace(a, context, profile);
        }
      },
      action.value);
}

// Only a refused replacement is planned again as trusted, and never under FALLBACK_NEVER. With a
// field, a selection or a word character right after the caret keeps the refusal. Without a field,
// FALLBACK_WITH_SURROUNDING keeps the refusal and every other value plans again. The new plan can
// still be refused, for example for an out-of-range count.
AdapterPlan plan_action_with_fallback(const AdapterAction& action, const FieldContext& context,
                                      const ProfileDelays& profile, std::uint8_t fallback) {
  AdapterPlan plan = plan_action(action, context, profile);
  if (plan.kind != PlanKind::Refused || !action.is_replace() || fallback == FALLBACK_NEVER) { return plan; }
  if (const auto& s = context.surrounding) {
    if (s->has_selection()) return plan;
    // This is none when the caret is at the end or inside a pair, and none counts as no word
    // character.
    auto after = next_codepoint(s->text, s->cursor_utf16);
    if (after && is_word_codepoint(*after)) return plan;
  } else if (fallback == FALLBACK_WITH_SURROUNDING) {
    return plan;
  }
  FieldContext trusted = context;
  trusted.trusted = true;
  return plan_action(action, trusted, profile);
}

// Gives none past the end or between the two units of a pair, e.g. "a😀b" at 2.
std::optional<std::size_t> utf16_cursor_to_byte(std::string_view text, std::size_t u) {
  return utf16_to_byte_offset(text, u);
}

}  // namespace mvl_adapter_core
