// The table of the configuration's top-level fields. Each row says what the
// field is called in JSON, its id, the member of Config that holds it (whose
// value in Config::defaults() is its default), its limits, the label the
// settings window gives it and the group of options it is reset with. The
// record's reader and writer, the configuration document's validation and
// group reset, and the window's controls all work from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <mvl_engine/config.h>

namespace mvl_engine {

// One id per top-level key, numbered in the record's key order.
enum class FieldId : std::uint8_t {
  InputMethod = 0,
  ToneStyle = 1,
  SpellCheck = 2,
  WAsU = 3,
  BracketKeys = 4,
  QuickTelex = 5,
  AllowCodaK = 6,
  MacroEnabled = 7,
  MacroDigits = 8,
  MacroUndo = 9,
  MacroInOffMode = 10,
  Macros = 11,
  AutoCapitalize = 12,
  ExcludedApps = 13,
  AppModes = 14,
  DefaultVietnamese = 15,
  EditPreviousWord = 16,
  AppProfiles = 17,
  RestoreAfterSpace = 18,
  SmartCaps = 19,
  UnicodeForm = 20,
  SchemaVersion = 21,
};

inline constexpr std::size_t FIELD_COUNT = 22;

// Options that are put back to their defaults together.
enum class OptionGroup : std::uint8_t { Typing = 0, Macro = 1, Apps = 2, Output = 3 };

// The member of Config that holds a field; the alternative tells its type.
using FieldMember = std::variant<std::string Config::*, ToneStyle Config::*, bool Config::*,
                                 std::map<std::string, std::string> Config::*,
                                 std::vector<std::string> Config::*, std::map<std::string, bool> Config::*,
                                 AppProfileMap Config::*, UnicodeForm Config::*, std::uint32_t Config::*>;

// A value that a text or enumeration field offers, with the window's name for it.
struct FieldChoice {
  std::string_view value;  // as written in JSON: "telex", "new", "NFC"
  std::string_view label;  // as shown: "Telex", "Mới (hoà)", "NFC (dựng sẵn)"
};

struct ConfigField {
  FieldId id;
  std::string_view key;
  FieldMember member;
  std::optional<OptionGroup> group;  // none: no group reset touches it
  std::string_view label;
  std::string_view hint = {};                 // the line shown under the control; empty when none
  std::span<const FieldChoice> choices = {};  // in the order the window lists them; empty when free
  // "macros": the longest trigger the validation accepts without a warning, in
  // characters; "schema_version": the newest version this build reads. 0: none.
  std::uint32_t max = 0;

  // The member when the field holds a T, else nullptr: `as<bool>()` for a flag.
  template <class T>
  constexpr T Config::*as() const {
    auto* held = std::get_if<T Config::*>(&member);
    return held ? *held : nullptr;
  }
  constexpr bool is_flag() const { return as<bool>() != nullptr; }
  // Whether `value` is one of the field's choices.
  constexpr bool offers(std::string_view value) const {
    for (const FieldChoice& choice : choices) {
      if (choice.value == value) return true;
    }
    return false;
  }
  // "macros", "app_modes" and "app_profiles": tables that a save merges entry by entry.
  constexpr bool is_table() const {
    return id == FieldId::Macros || id == FieldId::AppModes || id == FieldId::AppProfiles;
  }
};

inline constexpr FieldChoice INPUT_METHOD_CHOICES[] = {
    {"telex", "Telex"}, {"simple_telex", "Simple Telex"}, {"vni", "VNI"}, {"viqr", "VIQR"}};
inline constexpr FieldChoice TONE_STYLE_CHOICES[] = {{"new", "Mới (hoà)"}, {"old", "Cũ (hòa)"}};
inline constexpr FieldChoice UNICODE_FORM_CHOICES[] = {{"NFC", "NFC (dựng sẵn)"}, {"NFD", "NFD (tổ hợp)"}};

// The rows in key order: CONFIG_FIELDS[i].id is FieldId i.
inline constexpr std::array<ConfigField, FIELD_COUNT> CONFIG_FIELDS = {{
    {FieldId::InputMethod,
     "input_method",
     &Config::input_method,
     OptionGroup::Typing,
     "Kiểu gõ",
     {},
     INPUT_METHOD_CHOICES},
    {FieldId::ToneStyle,
     "tone_style",
     &Config::tone_style,
     OptionGroup::Typing,
     "Đặt dấu",
     {},
     TONE_STYLE_CHOICES},
    {FieldId::SpellCheck, "spell_check", &Config::spell_check, OptionGroup::Typing, "Kiểm tra chính tả",
     "Chặn biến đổi sai chính tả và khôi phục raw."},
    {FieldId::WAsU, "w_as_u", &Config::w_as_u, OptionGroup::Typing, "w -> ư khi đứng riêng"},
    {FieldId::BracketKeys, "bracket_keys", &Config::bracket_keys, OptionGroup::Typing, "[ ] -> ơ ư"},
    {FieldId::QuickTelex, "quick_telex", &Config::quick_telex, OptionGroup::Typing,
     "Quick Telex (cc->ch, gg->gi…)"},
    {FieldId::AllowCodaK, "allow_coda_k", &Config::allow_coda_k, OptionGroup::Typing,
     "Âm cuối k cho tên riêng", "Ví dụ Đắk Lắk; chỉ áp dụng với thanh sắc/nặng."},
    {FieldId::MacroEnabled, "macro_enabled", &Config::macro_enabled, OptionGroup::Macro, "Bật macro",
     "Tắt để bỏ qua toàn bộ macro."},
    {FieldId::MacroDigits, "macro_digits", &Config::macro_digits, OptionGroup::Macro,
     "Giữ chữ số trong từ (mp3, k8s)"},
    {FieldId::MacroUndo, "macro_undo", &Config::macro_undo, OptionGroup::Macro, "Backspace hoàn tác macro"},
    {FieldId::MacroInOffMode, "macro_in_off_mode", &Config::macro_in_off_mode, OptionGroup::Macro,
     "Vẫn dùng macro khi tắt tiếng Việt"},
    {FieldId::Macros,
     "macros",
     &Config::macros,
     std::nullopt,
     "Bảng macro",
     "Key được tra lowercase. Key có dấu cách là macro nhiều từ.",
     {},
     80},
    {FieldId::AutoCapitalize, "auto_capitalize", &Config::auto_capitalize, OptionGroup::Output,
     "Viết hoa đầu câu", "Tự viết hoa chữ đầu câu khi bắt đầu từ mới."},
    {FieldId::ExcludedApps, "excluded_apps", &Config::excluded_apps, OptionGroup::Apps, "App loại trừ"},
    {FieldId::AppModes, "app_modes", &Config::app_modes, std::nullopt, "Trạng thái do adapter ghi nhớ",
     "Đây là runtime state, không phải cấu hình người dùng."},
    {FieldId::DefaultVietnamese, "default_vietnamese", &Config::default_vietnamese, OptionGroup::Output,
     "Mặc định tiếng Việt", "Chế độ bật/tắt mặc định khi chưa có ghi nhớ theo app."},
    {FieldId::EditPreviousWord, "edit_previous_word", &Config::edit_previous_word, OptionGroup::Output,
     "Sửa từ vừa gõ", "Dùng surrounding text để sửa từ đã commit (REPLACE)."},
    {FieldId::AppProfiles, "app_profiles", &Config::app_profiles, OptionGroup::Apps, "App ghi đè"},
    {FieldId::RestoreAfterSpace, "restore_after_space", &Config::restore_after_space, OptionGroup::Output,
     "Backspace sau dấu cách nạp lại từ trước", "Soft reset: xoá dấu cách rồi sửa tiếp từ vừa gõ."},
    {FieldId::SmartCaps, "smart_caps", &Config::smart_caps, OptionGroup::Output, "Bảo vệ chữ HOA",
     "2 chữ hoa đầu từ thì gõ thẳng (JSON, API), trừ cặp tạo chữ Việt."},
    {FieldId::UnicodeForm,
     "unicode_form",
     &Config::unicode_form,
     OptionGroup::Output,
     "Dạng Unicode",
     {},
     UNICODE_FORM_CHOICES},
    {FieldId::SchemaVersion,
     "schema_version",
     &Config::schema_version,
     std::nullopt,
     "Schema version",
     {},
     {},
     1},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < CONFIG_FIELDS.size(); ++i) {
        if (static_cast<std::size_t>(CONFIG_FIELDS[i].id) != i) return false;
      }
      return true;
    }(),
    "CONFIG_FIELDS rows must be in FieldId order");

constexpr const ConfigField& config_field(FieldId id) {
  return CONFIG_FIELDS.at(static_cast<std::size_t>(id));
}

// The row of a JSON key; nullptr for a key that is not a configuration key.
constexpr const ConfigField* find_config_field(std::string_view key) {
  for (const ConfigField& field : CONFIG_FIELDS) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

// The rows of one group, in key order:
// `for (const ConfigField& f : fields_in(OptionGroup::Macro))`.
class GroupFields {
 public:
  class iterator {
   public:
    constexpr iterator(const ConfigField* at, OptionGroup group) : at_(at), group_(group) { skip(); }
    constexpr const ConfigField& operator*() const { return *at_; }
    constexpr const ConfigField* operator->() const { return at_; }
    constexpr iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    constexpr bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    constexpr void skip() {
      while (at_ != CONFIG_FIELDS.data() + CONFIG_FIELDS.size() && at_->group != group_) ++at_;
    }
    const ConfigField* at_;
    OptionGroup group_;
  };

  explicit constexpr GroupFields(OptionGroup group) : group_(group) {}
  constexpr iterator begin() const { return iterator(CONFIG_FIELDS.data(), group_); }
  constexpr iterator end() const { return iterator(CONFIG_FIELDS.data() + CONFIG_FIELDS.size(), group_); }

 private:
  OptionGroup group_;
};

constexpr GroupFields fields_in(OptionGroup group) { return GroupFields(group); }

// A text or enumeration field's value as its choices write it ("vni", "old",
// "NFD"); a text outside the choices comes back as it is. Empty for a field of
// another type.
std::string_view choice_value(const ConfigField& field, const Config& config);
// Sets a text or enumeration field to the choice of that value; false, and
// nothing changed, when the field offers no such choice.
bool set_choice(const ConfigField& field, Config& config, std::string_view value);

}  // namespace mvl_engine
