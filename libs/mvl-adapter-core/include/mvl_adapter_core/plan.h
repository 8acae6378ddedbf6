// Turns one engine action and what the front end knows about the text field
// into a concrete edit: pass the key, show preedit, commit, replace a verified
// number of characters, or refuse a replacement that cannot be done safely.
// Pure functions; the C interface is the caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <mvl_adapter_core/surrounding.h>
#include <mvl_adapter_core/timing.h>

namespace mvl_adapter_core {

// How much a replacement deletes before the caret.
struct DeleteCount {
  enum class Unit : std::uint8_t { Chars, Utf16 };
  Unit unit = Unit::Chars;
  std::uint32_t count = 0;

  static constexpr DeleteCount chars(std::uint32_t n) { return {Unit::Chars, n}; }
  static constexpr DeleteCount utf16(std::uint32_t n) { return {Unit::Utf16, n}; }
  friend bool operator==(const DeleteCount&, const DeleteCount&) = default;
};

struct AdapterAction {
  // The key goes to the application unchanged.
  struct Pass {
    friend bool operator==(const Pass&, const Pass&) = default;
  };
  struct Preedit {
    std::string text;
    std::uint32_t cursor_utf16 = 0;
    friend bool operator==(const Preedit&, const Preedit&) = default;
  };
  // Commit text; the key itself follows when pass_key is set.
  struct Commit {
    std::string text;
    bool pass_key = false;
    friend bool operator==(const Commit&, const Commit&) = default;
  };
  // Delete before the caret, insert `insert`, then the key when pass_key is set.
  struct Replace {
    std::string insert;
    DeleteCount remove;
    bool pass_key = false;
    friend bool operator==(const Replace&, const Replace&) = default;
  };

  std::variant<Pass, Preedit, Commit, Replace> value;

  // The four arms of the conversion from an engine action, whose counts are
  // characters: a preedit cursor of `cursor_chars` characters becomes the
  // UTF-16 length of that many leading characters (of the whole text when it
  // has fewer); a replacement keeps its count in characters.
  static AdapterAction from_pass_through() { return {Pass{}}; }
  static AdapterAction from_preedit(std::string text, std::uint32_t cursor_chars);
  static AdapterAction from_replace(std::uint32_t delete_before, std::string insert, bool pass_key);
  static AdapterAction from_commit(std::string text, bool pass_key);

  bool is_replace() const { return std::holds_alternative<Replace>(value); }
  friend bool operator==(const AdapterAction&, const AdapterAction&) = default;
};

// What the front end knows about the field.
struct FieldContext {
  std::string before_text;                      // text before the caret; may be empty
  std::optional<SurroundingField> surrounding;  // when the host offers it
  std::uint8_t field_kind = 0;                  // 1, 2 and 3 turn input off
  bool trusted = false;                         // before_text really ends at the caret
};

// Plan kinds; numbered differently from the C action kinds (there 2 is replace).
enum class PlanKind : std::uint8_t { Pass = 0, Preedit = 1, Commit = 2, Replace = 3, Refused = 4 };

// Which rule decided a plan, in the order plan_action tests them.
namespace reason {
inline constexpr std::string_view FIELD_DISABLED = "field-disabled";
inline constexpr std::string_view ENGINE_PASS = "engine-pass";
inline constexpr std::string_view PREEDIT = "preedit";
inline constexpr std::string_view COMMIT = "commit";
inline constexpr std::string_view REPLACE_SUFFIX_OUT_OF_RANGE = "replace-suffix-out-of-range";
inline constexpr std::string_view REPLACE_NO_DELETE = "replace-no-delete";
inline constexpr std::string_view REPLACE_TRUSTED_DIRECT = "replace-trusted-direct";
inline constexpr std::string_view REPLACE_UNVERIFIED_SUFFIX = "replace-unverified-suffix";
inline constexpr std::string_view REPLACE_UNVERIFIED_EMPTY = "replace-unverified-empty";
inline constexpr std::string_view REPLACE_VERIFIED = "replace-verified";
inline constexpr std::string_view REPLACE_SURROUNDING_MISMATCH = "replace-surrounding-mismatch";
inline constexpr std::string_view REPLACE_NO_SURROUNDING = "replace-no-surrounding";
}  // namespace reason

struct ReasonInfo {
  std::string_view text;
  PlanKind kind;
};
inline constexpr std::array<ReasonInfo, 12> PLAN_REASONS = {{
    {reason::FIELD_DISABLED, PlanKind::Pass},
    {reason::ENGINE_PASS, PlanKind::Pass},
    {reason::PREEDIT, PlanKind::Preedit},
    {reason::COMMIT, PlanKind::Commit},
    {reason::REPLACE_SUFFIX_OUT_OF_RANGE, PlanKind::Refused},
    {reason::REPLACE_NO_DELETE, PlanKind::Commit},
    {reason::REPLACE_TRUSTED_DIRECT, PlanKind::Replace},
    {reason::REPLACE_UNVERIFIED_SUFFIX, PlanKind::Refused},
    {reason::REPLACE_UNVERIFIED_EMPTY, PlanKind::Refused},
    {reason::REPLACE_VERIFIED, PlanKind::Replace},
    {reason::REPLACE_SURROUNDING_MISMATCH, PlanKind::Refused},
    {reason::REPLACE_NO_SURROUNDING, PlanKind::Refused},
}};

// Fields a kind does not use are 0, false or empty.
struct AdapterPlan {
  std::string text;         // preedit, commit or insert text
  std::string_view reason;  // one of PLAN_REASONS; static storage
  PlanKind kind = PlanKind::Pass;
  std::uint32_t cursor_utf16 = 0;  // preedit
  std::uint32_t delete_utf16 = 0;  // replace: units to delete before the caret
  std::uint32_t delete_chars = 0;  // replace: the same in characters
  std::uint32_t wait_ms = 0;       // replace: between deletion and insertion
  bool pass_key = false;           // commit and replace
  friend bool operator==(const AdapterPlan&, const AdapterPlan&) = default;
};

// The text before the caret the planner works on: before_text, or when that
// is empty the surrounding text up to the caret, or "".
std::string effective_before_text(const FieldContext& context);

AdapterPlan plan_action(const AdapterAction& action, const FieldContext& context,
                        const ProfileDelays& profile);

// Fallback modes: when a replacement is refused and the caret has no selection
// and no word character after it, plan it again as if the context were trusted.
inline constexpr std::uint8_t FALLBACK_NEVER = 0;
inline constexpr std::uint8_t FALLBACK_WITH_SURROUNDING = 1;  // only when the field offers its text
inline constexpr std::uint8_t FALLBACK_ALWAYS = 2;            // also when it offers none
// Modes above 2 act as FALLBACK_ALWAYS; the C interface rejects them first.
AdapterPlan plan_action_with_fallback(const AdapterAction& action, const FieldContext& context,
                                      const ProfileDelays& profile, std::uint8_t fallback);

// Byte offset of a UTF-16 caret; same rule as utf16_to_byte_offset.
std::optional<std::size_t> utf16_cursor_to_byte(std::string_view text, std::size_t u);

}  // namespace mvl_adapter_core
