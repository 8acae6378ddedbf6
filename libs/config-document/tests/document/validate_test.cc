/*
 * Checks the config validation rules with table-driven cases. Each ValidateCase edits a fresh
 * default Draft, and validate then checks it against the engine's preset app profiles. The
 * resulting Issue list must match the expected list in content and in order. A second table drives
 * validate_macro_rows directly over editor rows, where duplicates and empty keys are reported per
 * row instead of per map key. Messages are compared byte for byte, so any change in wording,
 * severity, target field or emission order fails a case.
 */
#include "config_document/validate.h"

#include <functional>

#include <gtest/gtest.h>

namespace config_document {
namespace {

using mvl_engine::AppProfile;
using mvl_engine::Config;

// Clears the config's own app profiles so that only what a case puts in Draft::profiles is
// checked; the presets reach validate separately.
Draft default_draft() {
  Draft draft;
  draft.config = Config::defaults();
  draft.config.app_profiles.clear();
  return draft;
}

struct ValidateCase {
  const char* name;
  std::function<void(Draft&)> edit;
  std::vector<Issue> expected;
};

// Short aliases keep each expected Issue on one line.
const auto E = Severity::Error;
const auto W = Severity::Warning;
const auto I = Severity::Info;

AppProfile with_vietnamese(std::optional<bool> v) {
  AppProfile p;
  p.vietnamese = v;
  return p;
}

const std::vector<ValidateCase>& validate_cases() {
  static const std::vector<ValidateCase> cases = {
      {"defaults", [](Draft&) {}, {}},
      {"input method in capitals",
       [](Draft& d) { d.config.input_method = "VNI"; },
       {{"Kiểu gõ “VNI” không hợp lệ; dùng telex, simple_telex, vni hoặc viqr.", E, FieldId::InputMethod}}},
      {"invalid method with w_as_u",
       [](Draft& d) {
         // Upper-case "VNI" is rejected as a method yet still counts as not Telex, so the w_as_u
         // warning follows the method error in that order.
         d.config.input_method = "VNI";
         d.config.w_as_u = true;
       },
       {{"Kiểu gõ “VNI” không hợp lệ; dùng telex, simple_telex, vni hoặc viqr.", E, FieldId::InputMethod},
        {"w → ư chỉ áp dụng cho Telex/Simple Telex.", W, FieldId::WAsU}}},
      {"vni with the three Telex options",
       [](Draft& d) {
         d.config.input_method = "vni";
         // One warning per option, emitted in the order w_as_u, bracket_keys, quick_telex.
         d.config.w_as_u = d.config.bracket_keys = d.config.quick_telex = true;
       },
       {{"w → ư chỉ áp dụng cho Telex/Simple Telex.", W, FieldId::WAsU},
        {"[ ] → ơ ư chỉ áp dụng cho Telex/Simple Telex.", W, FieldId::BracketKeys},
        {"Quick Telex chỉ áp dụng cho Telex/Simple Telex.", W, FieldId::QuickTelex}}},
      {"simple telex with w_as_u",
       [](Draft& d) {
         d.config.input_method = "simple_telex";
         d.config.w_as_u = true;
       },
       {}},
      {"newer schema",
       [](Draft& d) { d.config.schema_version = 3; },
       {{"File dùng schema 3 (bản này hỗ trợ 1). Field lạ sẽ được giữ nguyên.", W, FieldId::SchemaVersion}}},
      {"macros off",
       [](Draft& d) { d.config.macro_enabled = false; },
       {{"Backspace hoàn tác macro đang bật nhưng Macro đang tắt; engine sẽ bỏ qua.", W,
         FieldId::MacroUndo}}},
      {"macros off with every option",
       [](Draft& d) {
         // Turning macros off alone already yields the MacroUndo warning, so the defaults leave
         // that option on and the other two off. Enabling both adds the digits warning before it
         // and the off-mode warning after it.
         d.config.macro_enabled = false;
         d.config.macro_digits = d.config.macro_in_off_mode = true;
       },
       {{"Macro có chữ số đang bật nhưng Macro đang tắt; engine sẽ bỏ qua.", W, FieldId::MacroDigits},
        {"Backspace hoàn tác macro đang bật nhưng Macro đang tắt; engine sẽ bỏ qua.", W, FieldId::MacroUndo},
        {"Macro khi tắt tiếng Việt đang bật nhưng Macro đang tắt; engine sẽ bỏ qua.", W,
         FieldId::MacroInOffMode}}},
      {"macro key of spaces",
       [](Draft& d) { d.config.macros["   "] = "x"; },
       {{"Macro có key rỗng.", E, FieldId::Macros}}},
      {"macro key with space, capital, empty expansion",
       [](Draft& d) { d.config.macros[" ĐI"] = ""; },
       {{"Macro “ ĐI” có khoảng trắng ở đầu/cuối.", W, FieldId::Macros},
        {"Macro “ ĐI” nên viết thường; engine tra key lowercase.", W, FieldId::Macros},
        {"Macro “ ĐI” thay thế bằng chuỗi rỗng.", W, FieldId::Macros}}},
      {"lower-case Vietnamese key", [](Draft& d) { d.config.macros["đi"] = "đi đâu"; }, {}},
      {"macro key of 81 characters",
       [](Draft& d) { d.config.macros[std::string(81, 'a')] = "x"; },
       {{"Macro key dài 81 ký tự; nên giữ dưới 80.", W, FieldId::Macros}}},
      {"macro key of 80 three-byte characters",
       [](Draft& d) {
         // Each "ệ" is three bytes, so this key is 240 bytes but 80 characters. Getting no warning
         // here, while 81 ASCII characters do warn, shows that the limit counts characters.
         std::string k;
         for (int i = 0; i < 80; ++i) k += "ệ";
         d.config.macros[k] = "x";
       },
       {}},
      {"excluded Firefox then firefox",
       [](Draft& d) {
         // Ids are normalized before the duplicate check: "Firefox" gets a normalization warning,
         // and then "firefox" repeats it.
         d.config.excluded_apps = {"Firefox", "firefox"};
       },
       {{"Nên dùng app id chuẩn hoá “firefox” thay cho “Firefox”.", W, FieldId::ExcludedApps},
        {"App “firefox” bị loại trừ trùng.", W, FieldId::ExcludedApps}}},
      {"two empty excluded entries",
       [](Draft& d) {
         // Both entries are empty after trimming, so each gets an error. The second also counts as
         // a duplicate of the first and is quoted with its raw space.
         d.config.excluded_apps = {"", " "};
       },
       {{"App bị loại trừ có tên rỗng.", E, FieldId::ExcludedApps},
        {"App bị loại trừ có tên rỗng.", E, FieldId::ExcludedApps},
        {"App “ ” bị loại trừ trùng.", W, FieldId::ExcludedApps}}},
      {"excluded and forced Vietnamese",
       [](Draft& d) {
         d.config.excluded_apps = {"kate"};
         // Only a profile that forces Vietnamese on clashes with an exclusion; the next case shows
         // that false raises nothing.
         d.profiles["kate"] = with_vietnamese(true);
       },
       {{"“kate” vừa bị loại trừ vừa ép bật tiếng Việt; loại trừ sẽ thắng.", W, FieldId::AppProfiles}}},
      {"excluded with Vietnamese off",
       [](Draft& d) {
         d.config.excluded_apps = {"kate"};
         d.profiles["kate"] = with_vietnamese(false);
       },
       {}},
      {"profile keyed Kate",
       [](Draft& d) { d.profiles["Kate"] = AppProfile{}; },
       {{"App profile “Kate” nên dùng id chuẩn hoá “kate”.", W, FieldId::AppProfiles}}},
      {"profile with bad method, charset and delays",
       [](Draft& d) {
         AppProfile p;
         // Method and charset names are matched exactly, so "Telex" fails where "telex" would
         // pass; the two delays are each one above their 2000 and 500 ms limits.
         p.input_method = "Telex";
         p.charset = "UTF-8";
         p.backspace_delay_ms = 2001;
         p.delay_per_char_ms = 501;
         d.profiles["kate"] = p;
       },
       {{"App “kate” có kiểu gõ không hợp lệ: “Telex”.", E, FieldId::AppProfiles},
        {"App “kate” có bảng mã không hợp lệ: “UTF-8”.", E, FieldId::AppProfiles},
        {"App “kate”: backspace delay tối đa 2000 ms.", E, FieldId::AppProfiles},
        {"App “kate”: delay mỗi ký tự tối đa 500 ms.", E, FieldId::AppProfiles}}},
      {"profile at the limits",
       [](Draft& d) {
         AppProfile p;
         // Values exactly at the limits, with a valid charset, produce no issue.
         p.charset = "tcvn3";
         p.backspace_delay_ms = 2000;
         p.delay_per_char_ms = 500;
         d.profiles["kate"] = p;
       },
       {}},
      {"empty profile id",
       [](Draft& d) { d.profiles[""] = AppProfile{}; },
       {{"App profile có tên rỗng.", E, FieldId::AppProfiles}}},
      {"remembered mode",
       [](Draft& d) { d.config.app_modes["gedit"] = true; },
       {{"“gedit” đang có trạng thái Việt/Anh được adapter ghi nhớ.", I, FieldId::AppModes}}},
      {"remembered mode with a profile",
       [](Draft& d) {
         // The Info notice about a remembered mode appears only for an app with neither a profile
         // nor an exclusion, as these last three cases show.
         d.config.app_modes["gedit"] = true;
         d.profiles["gedit"] = AppProfile{};
       },
       {}},
      {"remembered mode of an excluded app",
       [](Draft& d) {
         d.config.app_modes["gedit"] = false;
         d.config.excluded_apps = {"gedit"};
       },
       {}},
  };
  return cases;
}

TEST(Validate, Findings) {
  auto presets = mvl_engine::default_app_profiles();
  for (const auto& c : validate_cases()) {
    SCOPED_TRACE(c.name);
    // A fresh draft per case keeps one case's edits from leaking into the next.
    Draft draft = default_draft();
    c.edit(draft);
    auto issues = validate(draft, presets);
    // ASSERT stops the whole test on a size mismatch. This keeps the loop below from indexing past
    // either vector, but it also skips the remaining cases.
    ASSERT_EQ(issues.size(), c.expected.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(issues[i].message, c.expected[i].message);
      EXPECT_EQ(issues[i].severity, c.expected[i].severity);
      EXPECT_EQ(issues[i].field, c.expected[i].field);
    }
  }
}

TEST(Validate, SeverityNames) {
  EXPECT_EQ(severity_name(Severity::Error), "error");
  EXPECT_EQ(severity_name(Severity::Warning), "warning");
  EXPECT_EQ(severity_name(Severity::Info), "info");
}

struct RowsCase {
  std::vector<MacroRow> rows;
  std::vector<Issue> expected;
};

TEST(ValidateMacroRows, Findings) {
  // Rows keep the editor's order. A case-insensitive duplicate is reported on the later row with
  // that row's own spelling, and empty keys are reported by 1-based row number. Keys are trimmed
  // before quoting, as with " a ".
  const RowsCase cases[] = {
      {{}, {}},
      {{{"a", "x"}, {"A", "y"}}, {{"Macro “A” bị trùng (không phân biệt hoa/thường).", E, FieldId::Macros}}},
      {{{"", "x"}}, {{"Dòng macro 1 có key rỗng.", E, FieldId::Macros}}},
      {{{"ok", "x"}, {"  ", ""}}, {{"Dòng macro 2 có key rỗng.", E, FieldId::Macros}}},
      {{{" a ", ""}}, {{"Macro “a” thay thế bằng chuỗi rỗng.", W, FieldId::Macros}}},
      {{{"ĐI", "x"}, {"đi", "y"}},
       {{"Macro “đi” bị trùng (không phân biệt hoa/thường).", E, FieldId::Macros}}},
      {{{std::string(81, 'k'), "x"}},
       {{"Macro key “" + std::string(81, 'k') + "” dài hơn 80 ký tự.", W, FieldId::Macros}}},
      {{{std::string(80, 'k'), "x"}}, {}},
  };
  for (const auto& c : cases) {
    // Labels each case by its first key, or "none" for the empty table.
    SCOPED_TRACE(c.rows.empty() ? std::string("none") : c.rows[0].key);
    // Compares whole vectors, so Issue equality decides the result.
    EXPECT_EQ(validate_macro_rows(c.rows), c.expected);
  }
}

}  // namespace
}  // namespace config_document
