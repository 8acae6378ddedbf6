/*
 * Produces findings, with Vietnamese messages, for a draft and for the macro table's rows, without
 * changing either of them. validate checks the options in a fixed order: input method, schema
 * version, option combinations the engine ignores, each macro, the excluded apps, the user
 * profiles, then the remembered app modes, appending each finding as it is found; the presets are
 * not read. validate_macro_rows checks rows as the window holds them, trimming keys and catching
 * duplicates regardless of case. Limits are read from the engine's field descriptors and the
 * AppProfile constants, so they follow the engine.
 */
#include "config_document/validate.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>

#include <mvl_unicode/unicode.h>

namespace config_document {

namespace {

using mvl_engine::normalize_app_id;

// The only charset names a profile may set; any other name is an Error.
constexpr std::array<std::string_view, 16> CHARSETS = {
    "unicode", "unicode_nfd",     "tcvn3",       "vni_windows", "cp1258",        "viscii",
    "vps",     "bkhcm1",          "bkhcm2",      "vietware_x",  "vietware_full", "ncr_decimal",
    "ncr_hex", "cstring_decimal", "cstring_hex", "viqr"};
constexpr const mvl_engine::ConfigField& INPUT_METHOD = mvl_engine::config_field(FieldId::InputMethod);
constexpr std::uint32_t SUPPORTED_SCHEMA = mvl_engine::config_field(FieldId::SchemaVersion).max;
// This is compared against the number of Unicode code points in a key, not its bytes.
constexpr std::size_t MACRO_KEY_MAX = mvl_engine::config_field(FieldId::Macros).max;
constexpr std::uint32_t BACKSPACE_DELAY_MAX = mvl_engine::AppProfile::BACKSPACE_DELAY_MAX_MS;
constexpr std::uint32_t CHAR_DELAY_MAX = mvl_engine::AppProfile::DELAY_PER_CHAR_MAX_MS;

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view value) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

bool is_input_method(std::string_view value) { return INPUT_METHOD.offers(value); }

// "a, b, c hoặc d"
std::string either(std::span<const mvl_engine::FieldChoice> choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " hoặc " : ", ";
    out += choices[i].value;
  }
  return out;
}

// User text inside a message, kept valid UTF-8.
std::string shown(std::string_view text) { return unicode::sanitize_utf8(text); }

std::string in_quotes(std::string_view text) { return "“" + shown(text) + "”"; }

void add(std::vector<Issue>& out, Severity severity, FieldId field, std::string message) {
  out.push_back(Issue{std::move(message), severity, field});
}

void check_macro(std::vector<Issue>& out, const std::string& key, const std::string& expansion) {
  // Keys are measured in code points after decoding, so a multibyte Vietnamese letter counts as
  // one character.
  std::u32string chars = unicode::decode_utf8(key);
  std::u32string_view trimmed = unicode::trim(chars);
  // An all-space key gets the Error instead of the whitespace Warning, but it still gets the
  // uppercase, length and empty-expansion checks.
  if (trimmed.empty()) {
    add(out, Severity::Error, FieldId::Macros, "Macro có key rỗng.");
  } else if (trimmed.size() != chars.size()) {
    add(out, Severity::Warning, FieldId::Macros, "Macro " + in_quotes(key) + " có khoảng trắng ở đầu/cuối.");
  }
  // This runs on the untrimmed key; " Ab " gets both the whitespace and the uppercase warnings.
  if (std::any_of(chars.begin(), chars.end(), [](char32_t c) { return unicode::is_uppercase(c); })) {
    add(out, Severity::Warning, FieldId::Macros,
        "Macro " + in_quotes(key) + " nên viết thường; engine tra key lowercase.");
  }
  if (chars.size() > MACRO_KEY_MAX) {
    add(out, Severity::Warning, FieldId::Macros,
        "Macro key dài " + std::to_string(chars.size()) + " ký tự; nên giữ dưới " +
            std::to_string(MACRO_KEY_MAX) + ".");
  }
  if (expansion.empty()) {
    add(out, Severity::Warning, FieldId::Macros, "Macro " + in_quotes(key) + " thay thế bằng chuỗi rỗng.");
  }
}

}  // namespace

std::string_view severity_name(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
  }
  // Reached only for a value outside the three enumerators, which is reported as "info".
  return "info";
}

std::vector<Issue> validate(const Draft& draft, const mvl_engine::AppProfileMap& /*presets*/) {
  const auto& c = draft.config;
  std::vector<Issue> out;

  if (!is_input_method(c.input_method)) {
    add(out, Severity::Error, FieldId::InputMethod,
        "Kiểu gõ " + in_quotes(c.input_method) + " không hợp lệ; dùng " + either(INPUT_METHOD.choices) + ".");
  }
  if (c.schema_version > SUPPORTED_SCHEMA) {
    add(out, Severity::Warning, FieldId::SchemaVersion,
        "File dùng schema " + std::to_string(c.schema_version) + " (bản này hỗ trợ " +
            std::to_string(SUPPORTED_SCHEMA) + "). Field lạ sẽ được giữ nguyên.");
  }
  // Any method other than these two gets the warnings, including an invalid one that has already
  // been reported above.
  if (c.input_method != "telex" && c.input_method != "simple_telex") {
    if (c.w_as_u) add(out, Severity::Warning, FieldId::WAsU, "w → ư chỉ áp dụng cho Telex/Simple Telex.");
    if (c.bracket_keys) {
      add(out, Severity::Warning, FieldId::BracketKeys, "[ ] → ơ ư chỉ áp dụng cho Telex/Simple Telex.");
    }
    if (c.quick_telex) {
      add(out, Severity::Warning, FieldId::QuickTelex, "Quick Telex chỉ áp dụng cho Telex/Simple Telex.");
    }
  }
  if (!c.macro_enabled) {
    const std::string tail = " đang bật nhưng Macro đang tắt; engine sẽ bỏ qua.";
    if (c.macro_digits) add(out, Severity::Warning, FieldId::MacroDigits, "Macro có chữ số" + tail);
    if (c.macro_undo) add(out, Severity::Warning, FieldId::MacroUndo, "Backspace hoàn tác macro" + tail);
    if (c.macro_in_off_mode) {
      add(out, Severity::Warning, FieldId::MacroInOffMode, "Macro khi tắt tiếng Việt" + tail);
    }
  }
  for (const auto& [k, expansion] : c.macros) check_macro(out, k, expansion);

  std::set<std::string> seen;
  for (const auto& entry : c.excluded_apps) {
    std::string id = normalize_app_id(entry);
    if (id.empty()) {
      add(out, Severity::Error, FieldId::ExcludedApps, "App bị loại trừ có tên rỗng.");
    } else if (id != entry) {
      add(out, Severity::Warning, FieldId::ExcludedApps,
          "Nên dùng app id chuẩn hoá " + in_quotes(id) + " thay cho " + in_quotes(entry) + ".");
    }
    // Duplicates are counted by normalized id, so two entries that normalize alike, or two empty
    // ones, give a duplicate warning on the second one.
    if (!seen.insert(id).second) {
      add(out, Severity::Warning, FieldId::ExcludedApps, "App " + in_quotes(entry) + " bị loại trừ trùng.");
    }
    // The profile is looked up by the normalized id, and the warning is given only when that
    // profile forces Vietnamese on.
    auto profile = draft.profiles.find(id);
    if (profile != draft.profiles.end() && profile->second.vietnamese == true) {
      add(out, Severity::Warning, FieldId::AppProfiles,
          in_quotes(entry) + " vừa bị loại trừ vừa ép bật tiếng Việt; loại trừ sẽ thắng.");
    }
  }

  for (const auto& [id, profile] : draft.profiles) {
    std::string normalized = normalize_app_id(id);
    if (normalized.empty()) {
      add(out, Severity::Error, FieldId::AppProfiles, "App profile có tên rỗng.");
    } else if (normalized != id) {
      add(out, Severity::Warning, FieldId::AppProfiles,
          "App profile " + in_quotes(id) + " nên dùng id chuẩn hoá " + in_quotes(normalized) + ".");
    }
    // Optional settings are checked only when the profile sets them.
    if (profile.input_method && !is_input_method(*profile.input_method)) {
      add(out, Severity::Error, FieldId::AppProfiles,
          "App " + in_quotes(id) + " có kiểu gõ không hợp lệ: " + in_quotes(*profile.input_method) + ".");
    }
    if (profile.charset && !one_of(CHARSETS, *profile.charset)) {
      add(out, Severity::Error, FieldId::AppProfiles,
          "App " + in_quotes(id) + " có bảng mã không hợp lệ: " + in_quotes(*profile.charset) + ".");
    }
    if (profile.backspace_delay_ms > BACKSPACE_DELAY_MAX) {
      add(out, Severity::Error, FieldId::AppProfiles,
          "App " + in_quotes(id) + ": backspace delay tối đa " + std::to_string(BACKSPACE_DELAY_MAX) +
              " ms.");
    }
    if (profile.delay_per_char_ms > CHAR_DELAY_MAX) {
      add(out, Severity::Error, FieldId::AppProfiles,
          "App " + in_quotes(id) + ": delay mỗi ký tự tối đa " + std::to_string(CHAR_DELAY_MAX) + " ms.");
    }
  }

  // The note is skipped when the app id matches a user profile or an excluded entry exactly, as
  // written; normalized forms are not compared here.
  for (const auto& [id, vietnamese] : c.app_modes) {
    (void)vietnamese;
    bool profiled = draft.profiles.count(id) != 0;
    bool excluded = std::find(c.excluded_apps.begin(), c.excluded_apps.end(), id) != c.excluded_apps.end();
    if (!profiled && !excluded) {
      add(out, Severity::Info, FieldId::AppModes,
          in_quotes(id) + " đang có trạng thái Việt/Anh được adapter ghi nhớ.");
    }
  }
  return out;
}

// Unlike check_macro, keys are trimmed before every check, so a row with an empty key gets only
// its Error and the remaining checks are skipped; rows are numbered i + 1.
std::vector<Issue> validate_macro_rows(const std::vector<MacroRow>& rows) {
  std::vector<Issue> out;
  std::set<std::u32string> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    std::u32string chars = unicode::decode_utf8(row.key);
    std::u32string trimmed(unicode::trim(chars));
    if (trimmed.empty()) {
      add(out, Severity::Error, FieldId::Macros, "Dòng macro " + std::to_string(i + 1) + " có key rỗng.");
      continue;
    }
    std::string shown_key = unicode::encode_utf8(trimmed);
    // The lowercase form of the trimmed key decides duplicates: rows "Ab" and " ab" make the
    // second row an Error, shown as “ab”.
    if (!seen.insert(unicode::to_lower(std::u32string_view(trimmed))).second) {
      add(out, Severity::Error, FieldId::Macros,
          "Macro " + in_quotes(shown_key) + " bị trùng (không phân biệt hoa/thường).");
    }
    if (row.value.empty()) {
      add(out, Severity::Warning, FieldId::Macros,
          "Macro " + in_quotes(shown_key) + " thay thế bằng chuỗi rỗng.");
    }
    // The length is that of the trimmed key, whereas check_macro measures the key untrimmed.
    if (trimmed.size() > MACRO_KEY_MAX) {
      add(out, Severity::Warning, FieldId::Macros,
          "Macro key " + in_quotes(shown_key) + " dài hơn " + std::to_string(MACRO_KEY_MAX) + " ký tự.");
    }
  }
  return out;
}

}  // namespace config_document
