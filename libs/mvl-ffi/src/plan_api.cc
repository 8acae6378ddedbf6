// Edit plans: an MvlAction and what the front end knows about the field,
// verified by the adapter planner.
#include <marivelle.h>

#include <mvl_adapter_core/plan.h>
#include <mvl_adapter_core/timing.h>

#include <string>

#include "session_p.h"

namespace {

using namespace mvl_adapter_core;

// A NULL text reads as empty. Kind 0 and any kind not listed become Pass.
AdapterAction adapter_action(const MvlAction& a) {
  std::string text = a.text == nullptr ? std::string() : mvl_ffi::read_text(a.text);
  switch (a.kind) {
    case MVL_ACTION_PREEDIT: return AdapterAction{AdapterAction::Preedit{std::move(text), a.cursor_utf16}};
    case MVL_ACTION_REPLACE:
      return AdapterAction{
          AdapterAction::Replace{std::move(text), DeleteCount::utf16(a.delete_utf16), a.pass_key}};
    case MVL_ACTION_COMMIT: return AdapterAction{AdapterAction::Commit{std::move(text), a.pass_key}};
    default: return AdapterAction{AdapterAction::Pass{}};
  }
}

bool plan_inner(MvlSession* session, const MvlAction* action, uint32_t field_kind, const char* before_text,
                const char* surrounding_text, uint32_t caret, uint32_t anchor, bool trusted,
                std::uint8_t fallback, MvlPlan* plan) noexcept {
  // Every rejected argument returns false before `*plan` is touched.
  if (plan == nullptr || action == nullptr || action->kind > MVL_ACTION_COMMIT || session == nullptr) {
    return false;
  }
  return mvl_ffi::with_session(session, false, [&](MvlSession& s) {
    FieldContext context;
    if (before_text != nullptr) context.before_text = mvl_ffi::read_text(before_text);
    // Caret and anchor count only when surrounding text is given.
    if (surrounding_text != nullptr) {
      context.surrounding = SurroundingField{mvl_ffi::read_text(surrounding_text), caret, anchor};
    }
    // Field kinds from 6 up fall back to 0, as `mvl_set_field_kind` does: 9 becomes 0, 5 stays 5.
    context.field_kind = static_cast<std::uint8_t>(field_kind >= 6 ? 0 : field_kind);
    context.trusted = trusted;

    // Wait times come from the delays of the session's app profile.
    AdapterPlan p = plan_action_with_fallback(adapter_action(*action), context,
                                              ProfileDelays::of(s.session.profile()), fallback);
    const char* text = nullptr;
    // An empty plan text gives a NULL `text` and leaves `plan_text` as it was. Otherwise the text,
    // with U+0000 removed, stays valid until the next plan call on this session.
    if (!p.text.empty()) {
      s.plan_text = mvl_ffi::without_nul(std::move(p.text));
      text = s.plan_text.c_str();
    }
    // `*plan` is filled only after planning returns. A throw leaves it untouched and lets
    // `with_session` drop the word being typed.
    plan->kind = static_cast<std::uint8_t>(p.kind);
    plan->delete_utf16 = p.delete_utf16;
    plan->delete_chars = p.delete_chars;
    plan->cursor_utf16 = p.cursor_utf16;
    plan->wait_ms = p.wait_ms;
    plan->pass_key = p.pass_key;
    plan->text = text;
    return true;
  });
}

}  // namespace

bool mvl_plan_action(MvlSession* session, const MvlAction* action, uint32_t field_kind,
                     const char* before_text, const char* surrounding_text, uint32_t caret, uint32_t anchor,
                     bool trusted, MvlPlan* plan) noexcept {
  return plan_inner(session, action, field_kind, before_text, surrounding_text, caret, anchor, trusted,
                    FALLBACK_NEVER, plan);
}

bool mvl_plan_action_with_fallback(MvlSession* session, const MvlAction* action, uint32_t field_kind,
                                   const char* before_text, const char* surrounding_text, uint32_t caret,
                                   uint32_t anchor, bool trusted, uint32_t fallback_mode,
                                   MvlPlan* plan) noexcept {
  // Modes above `FALLBACK_ALWAYS` are refused here. Every accepted mode fits the byte the planner
  // takes.
  if (fallback_mode > FALLBACK_ALWAYS) return false;
  return plan_inner(session, action, field_kind, before_text, surrounding_text, caret, anchor, trusted,
                    static_cast<std::uint8_t>(fallback_mode), plan);
}
