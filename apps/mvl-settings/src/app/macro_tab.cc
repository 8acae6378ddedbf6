// The Macro tab: the four macro options and the table of triggers, edited as
// rows that reach the draft in the frame they change.
#include <imgui.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/settings_app.h"
#include "app/tab_texts.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;

constexpr float KEY_WIDTH = 180, VALUE_WIDTH = 360, HEADER_HEIGHT = 20, ROW_HEIGHT = 26;

bool same_rows(const std::vector<MacroRow>& a, const std::vector<MacroRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
  }
  return true;
}

}  // namespace

std::string macro_json(const std::map<std::string, std::string>& macros) {
  if (macros.empty()) return "{}";
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : macros) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    // Texts that are not valid UTF-8 come out with U+FFFD rather than failing.
    text += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += ": ";
    text += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return text + "\n}";
}

void SettingsApp::macro_tab() {
  const std::vector<Issue> shown = issues;
  // The controls work on a copy; every change goes to the document at once.
  mvl_engine::Config config = doc.draft().config;

  ui::heading("Macro");
  if (label_with_button("Macro chạy khi kết thúc từ (dấu cách, Enter, Tab, dấu câu).",
                        "Khôi phục tùy chọn")) {
    confirm = Confirm::reset_group(OptionGroup::Macro);
  }

  ui::section("Bật macro");
  if (bool_row("Bật macro", "Tắt để bỏ qua toàn bộ macro.", config.macro_enabled)) {
    doc.set_flag(FieldId::MacroEnabled, config.macro_enabled);
  }
  const bool enabled = config.macro_enabled;
  if (ui::check_box("Giữ chữ số trong từ (mp3, k8s)", config.macro_digits, enabled))
    doc.set_flag(FieldId::MacroDigits, config.macro_digits);
  if (ui::check_box("Backspace hoàn tác macro", config.macro_undo, enabled)) {
    doc.set_flag(FieldId::MacroUndo, config.macro_undo);
  }
  if (ui::check_box("Vẫn dùng macro khi tắt tiếng Việt", config.macro_in_off_mode, enabled)) {
    doc.set_flag(FieldId::MacroInOffMode, config.macro_in_off_mode);
  }

  ui::section("Bảng macro");
  ui::small("Key được tra lowercase. Key có dấu cách là macro nhiều từ.");
  // Rows put in by hand (none in the window itself) get their ids here.
  while (macro_row_ids_.size() < macro_rows.size()) macro_row_ids_.push_back(next_macro_row_id_++);
  macro_row_ids_.resize(macro_rows.size());
  std::vector<MacroRow> rows = macro_rows;
  std::vector<int> ids = macro_row_ids_;
  std::optional<std::size_t> remove;

  const float left = ImGui::GetCursorPosX();
  const float top = ImGui::GetCursorPosY();
  ui::strong("Trigger");
  ImGui::SetCursorPos(ImVec2(left + KEY_WIDTH + ImGui::GetStyle().ItemSpacing.x, top));
  ui::strong("Thay thế");
  ImGui::SetCursorPosY(
      std::max(ImGui::GetCursorPosY(), top + HEADER_HEIGHT + ImGui::GetStyle().ItemSpacing.y));

  // Rows a little lower than other fields, so that the table stays compact.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, (ROW_HEIGHT - ImGui::GetFontSize()) / 2));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The toolkit knows the fields by the row's id ("###"), whatever its
    // place; their names carry the place for the tests' probe.
    ImGui::PushID(ids[i]);
    const std::string n = std::to_string(i);
    ui::input_text("macro-key-" + n + "###key", rows[i].key, "", KEY_WIDTH);
    ImGui::SameLine();
    ui::input_text("macro-value-" + n + "###value", rows[i].value, "", VALUE_WIDTH);
    ImGui::SameLine();
    if (ui::button("Xoá##macro-delete-" + n)) remove = i;
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  if (remove) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*remove));
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(*remove));
  }

  if (ui::button("+ Thêm dòng")) {
    rows.push_back({});
    ids.push_back(next_macro_row_id_++);
  }
  ImGui::SameLine();
  if (ui::button("Sao chép JSON")) {
    ImGui::SetClipboardText(macro_json(rows_to_map(rows)).c_str());
    toast("Đã sao chép macro dạng JSON");
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ui::small(std::to_string(rows.size()) + " dòng");

  if (!same_rows(rows, macro_rows)) {
    macro_rows = std::move(rows);
    macro_row_ids_ = std::move(ids);
    doc.set_macros(rows_to_map(macro_rows));
  }
  issue_lines(shown, FieldId::Macros);
  vspace(16);
}

}  // namespace marivelle_settings::app
