// The Advanced tab: output form, schema, appearance, the tray, and the
// operations on the configuration file as a whole.
#include <config_document/paths.h>
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include <array>
#include <utility>

#include "app/settings_app.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"
#include "fonts/fonts.h"
#include "platform/platform.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;
using mvl_engine::UnicodeForm;

constexpr std::array<std::pair<UnicodeForm, const char*>, 2> UNICODE_FORMS = {{
    {UnicodeForm::NFC, "NFC (dựng sẵn)"},
    {UnicodeForm::NFD, "NFD (tổ hợp)"},
}};

const char* form_label(UnicodeForm form) {
  for (const auto& [value, label] : UNICODE_FORMS) {
    if (value == form) return label;
  }
  return UNICODE_FORMS[0].second;
}

constexpr int JSON_VIEW_ROWS = 14;

}  // namespace

// A bare parent (for example a path of just "config.json") is opened as "."; when parent_dir gives
// nothing, no folder is opened and no notice is set, and a failed open puts the system's error
// message into `notice`.
void SettingsApp::open_config_folder() {
  const auto parent = config_document::parent_dir(doc.path());
  if (!parent) return;
  // A bare file name lives in the working directory.
  const std::string folder = parent->empty() ? "." : *parent;
  if (const std::error_code error = platform::open_path(folder)) {
    notice = "Không mở được thư mục: " + error.message();
  }
}

void SettingsApp::advanced_tab() {
  // The widgets edit a local copy of the draft's config, and only fields that really changed are
  // written back through doc.set.
  mvl_engine::Config config = doc.draft().config;
  ui::heading("Nâng cao");
  // This only stores a reset request for the Output group in `confirm`; nothing is reset in this
  // frame.
  if (label_with_button("Tùy chọn đầu ra, đường dẫn và các thao tác trên file cấu hình.", "Khôi phục nhóm")) {
    confirm = Confirm::reset_group(OptionGroup::Output);
  }

  ui::section("Đầu ra");
  ui::row_label("Dạng Unicode");
  // The form from before the combo is kept so that a real change can be told apart from picking
  // the same entry again.
  const UnicodeForm form = config.unicode_form;
  if (ui::begin_combo("unicode-form", form_label(form), 220)) {
    for (const auto& [value, label] : UNICODE_FORMS) {
      // A click changes only the local copy; the entry equal to the current form is drawn as
      // selected.
      if (ui::selectable(label, value == config.unicode_form)) config.unicode_form = value;
    }
    ImGui::EndCombo();
  }
  // Choosing the form already in effect calls nothing, so the document sees no edit.
  if (config.unicode_form != form) doc.set(FieldId::UnicodeForm, config.unicode_form);
  ui::row_label("Schema version");
  // The font push must be matched by the PopFont below; the schema version is shown read-only.
  ImGui::PushFont(fonts::get(fonts::Style::Monospace));
  ImGui::AlignTextToFramePadding();
  ui::text(std::to_string(config.schema_version));
  ImGui::PopFont();

  ui::section("Giao diện");
  // check_box flips `dark` in place and returns true on a change; the theme is applied at once and
  // the preference is written.
  if (ui::check_box("Giao diện tối", dark)) {
    theme::apply(dark);
    persist_prefs();
  }

  ui::section("Khay hệ thống");
  if (ui::check_box("Hiện biểu tượng Marivelle trong khay hệ thống", tray_enabled)) {
    if (tray_enabled) {
      tray_tried = false;  // the frame driver starts it on the next frame
    } else {
      // Turning the tray off ends it in this frame, unlike turning it on.
      end_tray();
    }
    persist_prefs();
  }
  if (ui::check_box("Đóng cửa sổ thì ẩn xuống khay thay vì thoát", close_to_tray, tray_enabled))
    persist_prefs();
  // Checked in this order: a running tray, then a start under way, then the last error; with none
  // of these, no status line is drawn.
  if (tray) {
    ui::colored("Tray đang chạy.", theme::GREEN);
  } else if (tray_starting) {
    ui::colored("Đang bật tray…", theme::MUTED);
  } else if (tray_error) {
    ui::colored_wrapped("Tray chưa bật được: " + *tray_error, theme::AMBER);
  }
  ui::small("Trên Linux cần desktop hỗ trợ StatusNotifierItem (GNOME cần extension AppIndicator).");
  ui::small("Linux: bấm X ẩn cửa sổ xuống khay nếu tray khả dụng; thoát hẳn bằng menu tray → Thoát.");

  ui::section("File và sao lưu");
  ui::monospace_wrapped(unicode::sanitize_utf8(doc.path()));
  if (ui::button("Mở thư mục")) open_config_folder();
  ImGui::SameLine();
  if (ui::button("Sao chép JSON hiệu lực")) {
    // The copied text is the same one the collapsible view below shows.
    ImGui::SetClipboardText(doc.pretty_effective_json().c_str());
    toast("Đã sao chép JSON");
  }
  ImGui::SameLine();
  if (ui::button("Tải lại từ đĩa")) request_reload();
  vspace(8);
  // Like the group reset, this only stores a ResetAll request in `confirm`.
  if (ui::filled_button("Khôi phục mặc định", theme::RED, theme::WHITE)) {
    confirm = Confirm::of(Confirm::Kind::ResetAll);
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ui::small("Tạo backup trước khi ghi đè.");

  ui::section("Nhập / Xuất");
  import_export_row();

  vspace(8);
  if (ui::collapsing_header("Xem JSON hiệu lực (dùng khi xuất)")) {
    // Rebuilt every frame from the document; the box only shows it.
    ui::text_view("effective-json", doc.pretty_effective_json(), JSON_VIEW_ROWS);
  }
  vspace(16);
}

}  // namespace marivelle_settings::app
