// The Apps tab: configured and running applications, the manual add, the
// profile editor of the selected one and the states front ends remembered.
#include <imgui.h>
#include <mvl_engine/app_profiles.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;

// Pixel heights that cap the two scrolled lists, and the width of the search and manual-add
// fields.
constexpr float CONFIGURED_MAX_HEIGHT = 190, RUNNING_MAX_HEIGHT = 160, FIELD_WIDTH = 220;

// A scrolled list of selectable rows, as high as its rows up to `max_height`.
// Returns the index of the row clicked in this frame.
template <typename Label, typename Selected>
std::optional<std::size_t> row_list(const char* id, std::size_t rows, float width, float max_height,
                                    Label label, Selected selected) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  // The lines have spacing between them but not after the last one; for example, 3 rows with 16 px
  // lines and 4 px spacing give 3*20-4 = 56 px.
  const float content = static_cast<float>(rows) * (ImGui::GetTextLineHeight() + spacing) - spacing;
  std::optional<std::size_t> clicked;
  // The child is only as tall as its rows, up to max_height, after which it scrolls.
  ImGui::BeginChild(id, ImVec2(width, std::min(max_height, content)), false);
  for (std::size_t i = 0; i < rows; ++i) {
    // The text is drawn by itself: an id may hold "##", which the toolkit
    // would take for the end of the label.
    const std::string text = label(i);
    // Pushing the index keeps the widget ids apart when two rows show the same text.
    ImGui::PushID(static_cast<int>(i));
    if (ui::selectable("##" + text, selected(i), ImVec2(0, 0), text)) clicked = i;
    ImGui::PopID();
  }
  ImGui::EndChild();
  return clicked;
}

}  // namespace

std::vector<AppRow> configured_rows(const config_document::ConfigDocument& doc,
                                    const std::vector<std::string>& app_ids, std::string_view search) {
  // Only the search text is trimmed and lower-cased; ids are matched byte-wise as they are, so "
  // Zed " finds "zed" but not "Zed".
  const std::string needle =
      unicode::encode_utf8(unicode::to_lower(unicode::trim(unicode::decode_utf8(search))));
  std::vector<AppRow> rows;
  for (const std::string& id : app_ids) {
    // An empty search keeps every id.
    if (!needle.empty() && id.find(needle) == std::string::npos) continue;
    std::string_view kind = "mặc định";
    // A user profile takes precedence in the label, so an id with both a profile and a preset
    // shows "ghi đè".
    if (doc.profile(id)) {
      kind = "ghi đè";
    } else if (doc.preset(id)) {
      kind = "preset";
    }
    std::string label = id + "   ·   " + std::string(kind);
    // The exclusion mark is added whatever the kind.
    if (is_excluded(doc.draft().config.excluded_apps, id)) label += " · loại trừ";
    rows.push_back({id, std::move(label)});
  }
  return rows;
}

std::string running_label(const config_document::ConfigDocument& doc, const std::string& app_id,
                          const std::string& label) {
  const bool configured = doc.profile(app_id) || doc.preset(app_id);
  return configured ? label + "   ·   đã cấu hình" : label;
}

void SettingsApp::apps_tab() {
  ui::heading("Ứng dụng");
  {
    const std::string_view reset = "Khôi phục nhóm";
    const float right = ImGui::GetWindowContentRegionMax().x;
    // The button sits at the right edge and the text wraps before it; the max with 0 keeps a
    // window narrower than the button from giving a negative x.
    const float button_x = std::max(0.0f, right - ui::button_width(reset));
    ImGui::PushTextWrapPos(button_x - ImGui::GetStyle().ItemSpacing.x);
    ImGui::AlignTextToFramePadding();
    ui::text("Ghi đè cách gõ, output và độ trễ theo từng app. Loại trừ hoàn toàn thắng mọi cấu hình khác.");
    ImGui::PopTextWrapPos();
    ImGui::SameLine(button_x);
    if (ui::button(reset)) confirm = Confirm::reset_group(OptionGroup::Apps);
  }

  // The running list is read on the first visit only; after that, only the refresh button reads it
  // again.
  if (!running_loaded) {
    running = platform::running_apps();
    running_loaded = true;
  }

  const float box_width = ImGui::GetContentRegionAvail().x;

  // Configured applications matching the search.
  ui::section("Đã cấu hình");
  const std::vector<AppRow> rows = configured_rows(doc, app_ids, app_search);
  // Starting from the current selection keeps its row highlighted; select_app runs only when a
  // click picks a different id, so clicking the selected row again does not rebuild the editor.
  std::optional<std::string> picked = selected_app;
  {
    ui::GroupBox box(box_width);
    ui::input_text("app_search", app_search, "Tìm app đã cấu hình…", FIELD_WIDTH);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ui::small(std::to_string(rows.size()) + " app");
    if (rows.empty()) {
      ui::text("Không có app khớp.");
    } else {
      auto clicked = row_list(
          "configured-apps", rows.size(), ImGui::GetContentRegionAvail().x, CONFIGURED_MAX_HEIGHT,
          [&](std::size_t i) { return rows[i].label; }, [&](std::size_t i) { return picked == rows[i].id; });
      if (clicked) picked = rows[*clicked].id;
    }
  }
  if (picked && picked != selected_app) select_app(*picked);

  // Running applications.
  ui::section("Đang chạy");
  if (ui::button("Làm mới danh sách")) running = platform::running_apps();
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ui::small("Chọn app đang mở để thêm vào cấu hình hoặc mở editor bên dưới.");
  std::optional<std::string> picked_running;
  {
    ui::GroupBox box(box_width);
    if (running.empty()) {
      ui::text("Không thấy app đang chạy. Mở app/game rồi bấm Làm mới.");
    } else {
      auto clicked = row_list(
          "running-apps", running.size(), ImGui::GetContentRegionAvail().x, RUNNING_MAX_HEIGHT,
          [&](std::size_t i) { return running_label(doc, running[i].app_id, running[i].label); },
          [](std::size_t) { return false; });
      if (clicked) picked_running = running[*clicked].app_id;
    }
  }
  // Picking a running app adds its id to the configured list if it is missing, and selects it.
  if (picked_running) add_app_id(std::move(*picked_running));

  // Manual add: the button, or Enter in the field.
  ui::section("Thêm app thủ công");
  const bool entered =
      ui::input_text_entered("new_app_id", new_app_id, "app id, vd: zed hoặc javaw", FIELD_WIDTH);
  ImGui::SameLine();
  if (ui::button("Thêm") || entered) {
    std::string id = mvl_engine::normalize_app_id(new_app_id);
    if (id.empty()) {
      notice = "App id không hợp lệ.";
    } else {
      // The field is cleared only for a valid id, so a rejected entry stays there to be corrected.
      new_app_id.clear();
      add_app_id(std::move(id));
    }
  }

  if (editor) {
    editor_block();
    // The gap is reduced by the toolkit's own item spacing, so the total gap comes to 10 px.
    ui::space(10 - ImGui::GetStyle().ItemSpacing.y);
    if (selected_app) effective_box();
    remembered_box();
  }
  issues_panel();
}

void SettingsApp::remembered_box() {
  const auto& modes = doc.draft().config.app_modes;
  if (modes.empty()) return;
  ui::space(6 - ImGui::GetStyle().ItemSpacing.y);
  // The removal waits until after the loop, because `modes` refers into the draft and is being
  // iterated.
  std::optional<std::string> forget;
  {
    ui::GroupBox box(ImGui::GetContentRegionAvail().x);
    ui::strong("Trạng thái do adapter ghi nhớ");
    ui::small("Đây là runtime state, không phải cấu hình người dùng.");
    // The states line up after the longest id (offsets from the box's left edge).
    float id_width = 0;
    // All ids are measured first, so every state starts at the same x; for example, a widest id of
    // 80 px and 8 px spacing put the states at 104.
    for (const auto& [id, vietnamese] : modes) {
      id_width = std::max(id_width, ImGui::CalcTextSize(id.data(), id.data() + id.size()).x);
    }
    const float state_x = id_width + 3 * ImGui::GetStyle().ItemSpacing.x;
    const float button_x =
        state_x + ImGui::CalcTextSize("Tiếng Việt").x + 3 * ImGui::GetStyle().ItemSpacing.x;
    for (const auto& [id, vietnamese] : modes) {
      // Scoping by id keeps the "Quên" buttons of different rows apart.
      ImGui::PushID(id.c_str(), id.c_str() + id.size());
      ui::text(id);
      ImGui::SameLine(state_x);
      ui::text(vietnamese ? "Tiếng Việt" : "Tiếng Anh");
      ImGui::SameLine(button_x);
      if (ui::small_button("Quên")) forget = id;
      ImGui::PopID();
    }
  }
  if (forget) {
    auto rest = modes;
    // The map is copied, the id is erased, and the whole map is set; if the id is gone already,
    // nothing is written.
    if (rest.erase(*forget) > 0) doc.set(FieldId::AppModes, std::move(rest));
  }
}

void SettingsApp::add_app_id(std::string raw) {
  std::string id = mvl_engine::normalize_app_id(raw);
  if (id.empty()) {
    notice = "App id không hợp lệ.";
    return;
  }
  // The search is cleared so the new id is not filtered out; the list stays sorted without
  // duplicates, and an id that is already present is only selected.
  app_search.clear();
  if (std::find(app_ids.begin(), app_ids.end(), id) == app_ids.end()) {
    app_ids.push_back(id);
    std::sort(app_ids.begin(), app_ids.end());
  }
  select_app(id);
}

void SettingsApp::select_app(const std::string& id) {
  selected_app = id;
  // The editor is replaced by a fresh one built from the document for this id.
  editor = AppEditor::from_doc(doc, id);
}

}  // namespace marivelle_settings::app
