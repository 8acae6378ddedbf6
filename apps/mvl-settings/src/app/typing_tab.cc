// The Typing tab: input method, tone placement, spelling and Telex options,
// and the word and sentence options.
#include <imgui.h>

#include <array>
#include <utility>

#include "app/settings_app.h"
#include "app/tab_texts.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;
using mvl_engine::ToneStyle;

// The first entry is the fallback label in method_label. Each value is the exact string that the
// combo box writes into input_method.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> METHODS = {{
    {"telex", "Telex"},
    {"simple_telex", "Simple Telex"},
    {"vni", "VNI"},
    {"viqr", "VIQR"},
}};

constexpr std::array<std::pair<ToneStyle, std::string_view>, 2> TONE_STYLES = {{
    {ToneStyle::New, "Mới (hoà)"},
    {ToneStyle::Old, "Cũ (hòa)"},
}};

// The width of both combo boxes in this tab.
constexpr float COMBO_WIDTH = 220;

}  // namespace

std::string_view method_label(std::string_view input_method) {
  for (const auto& [value, label] : METHODS) {
    if (value == input_method) return label;
  }
  // An unknown stored value is shown as "Telex" with no row selected. It stays stored until the
  // user picks an entry.
  return METHODS[0].second;
}

std::string_view tone_style_label(ToneStyle style) {
  for (const auto& [value, label] : TONE_STYLES) {
    if (value == style) return label;
  }
  return TONE_STYLES[0].second;
}

void SettingsApp::typing_tab() {
  // Copied before any control runs, so every issue line in this frame reads the list as it stood
  // at the frame's start.
  const std::vector<Issue> shown = issues;
  // The controls work on a copy; every change goes to the document at once.
  mvl_engine::Config config = doc.draft().config;
  // bool_row has already changed `value` in the config copy when it returns true; only then is the
  // field written to the document.
  auto flag = [&](FieldId id, std::string_view label, std::string_view description, bool& value) {
    if (bool_row(label, description, value)) doc.set_flag(id, value);
  };
  // A disabled box never reports a change, so no flag is written while the method is outside the
  // Telex family. Its issue lines still show.
  auto telex_flag = [&](FieldId id, std::string_view label, bool& value, bool enabled) {
    if (ui::check_box(label, value, enabled)) doc.set_flag(id, value);
    issue_lines(shown, id);
  };

  ui::heading("Kiểu gõ");
  if (label_with_button("Chọn cách gõ và các quy tắc áp dụng cho toàn bộ ứng dụng.", "Khôi phục nhóm")) {
    // The button resets nothing itself: it only records a confirmation request for the Typing
    // group.
    confirm = Confirm::reset_group(OptionGroup::Typing);
  }

  ui::section("Kiểu gõ");
  ui::row_label("Kiểu gõ");
  std::string method = config.input_method;
  if (ui::begin_combo("input-method", method_label(method), COMBO_WIDTH)) {
    for (const auto& [value, label] : METHODS) {
      if (ui::selectable(label, method == value)) method = value;
    }
    ImGui::EndCombo();
  }
  // Picking the row that is already current leaves `method` unchanged, so nothing is written.
  if (method != config.input_method) {
    config.input_method = method;
    doc.set(FieldId::InputMethod, method);
  }
  issue_lines(shown, FieldId::InputMethod);

  ui::row_label("Đặt dấu");
  // The old value is kept so that the comparison after the list can tell whether a pick changed
  // it.
  const ToneStyle style = config.tone_style;
  if (ui::begin_combo("tone-style", tone_style_label(style), COMBO_WIDTH)) {
    for (const auto& [value, label] : TONE_STYLES) {
      if (ui::selectable(label, value == config.tone_style)) config.tone_style = value;
    }
    ImGui::EndCombo();
  }
  if (config.tone_style != style) doc.set(FieldId::ToneStyle, config.tone_style);

  ui::section("Chính tả và Telex");
  // Worked out after the method combo box, so a method picked in this frame enables or disables
  // the Telex rows in the same frame.
  const bool telex = config.input_method == "telex" || config.input_method == "simple_telex";
  flag(FieldId::SpellCheck, "Kiểm tra chính tả", "Chặn biến đổi sai chính tả và khôi phục raw.",
       config.spell_check);
  // Spell check is the only flag here whose issues are listed under it.
  issue_lines(shown, FieldId::SpellCheck);
  telex_flag(FieldId::WAsU, "w -> ư khi đứng riêng", config.w_as_u, telex);
  telex_flag(FieldId::BracketKeys, "[ ] -> ơ ư", config.bracket_keys, telex);
  telex_flag(FieldId::QuickTelex, "Quick Telex (cc->ch, gg->gi…)", config.quick_telex, telex);
  flag(FieldId::AllowCodaK, "Âm cuối k cho tên riêng", "Ví dụ Đắk Lắk; chỉ áp dụng với thanh sắc/nặng.",
       config.allow_coda_k);

  ui::section("Từ và câu");
  flag(FieldId::AutoCapitalize, "Viết hoa đầu câu", "Tự viết hoa chữ đầu câu khi bắt đầu từ mới.",
       config.auto_capitalize);
  flag(FieldId::SmartCaps, "Bảo vệ chữ HOA",
       "2 chữ hoa đầu từ thì gõ thẳng (JSON, API), trừ cặp tạo chữ Việt.", config.smart_caps);
  flag(FieldId::EditPreviousWord, "Sửa từ vừa gõ", "Dùng surrounding text để sửa từ đã commit (REPLACE).",
       config.edit_previous_word);
  flag(FieldId::RestoreAfterSpace, "Backspace sau dấu cách nạp lại từ trước",
       "Soft reset: xoá dấu cách rồi sửa tiếp từ vừa gõ.", config.restore_after_space);
  flag(FieldId::DefaultVietnamese, "Mặc định tiếng Việt",
       "Chế độ bật/tắt mặc định khi chưa có ghi nhớ theo app.", config.default_vietnamese);
  // Extra room under the last row, at the bottom of the tab.
  vspace(16);
}

}  // namespace marivelle_settings::app
