// Import and export in the window: the native file dialogs, the candidate
// waiting for confirmation, and the export of the effective configuration.
#include <config_document/raw.h>
#include <config_document/store.h>
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

constexpr std::string_view EXPORT_NAME = "marivelle-config.json";

// The dialog's answer; when no dialog could be shown, the notice says why.
template <class Show>
std::optional<std::string> chosen(FileDialog* files, std::optional<std::string>& notice, Show show) {
  FileChoice choice = files ? show(*files) : FileChoice{std::nullopt, "không có hộp chọn file"};
  if (!choice.error.empty()) notice = "Không mở được hộp chọn file: " + choice.error;
  return std::move(choice.path);
}

}  // namespace

void SettingsApp::import_export_row() {
  if (ui::button("Nhập từ file…")) import_from_file();
  ImGui::SameLine();
  if (ui::button("Xuất toàn bộ…")) export_to_file();
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ui::small("Nhập chỉ thay bản nháp; bấm Lưu mới ghi file.");
}

void SettingsApp::import_from_file() {
  const auto path = chosen(desktop.files, notice, [](FileDialog& files) { return files.open_json(); });
  if (!path) return;
  // Only a regular file of valid UTF-8 is read; a FIFO or a device is refused.
  auto text = config_document::read_text(*path);
  if (!text) {
    notice = text.error().display();
    return;
  }
  auto preview = doc.preview_import(*text);
  if (!preview) {
    notice = "File nhập không hợp lệ: " + preview.error().display();
    return;
  }
  import_candidate.emplace(*path, std::move(preview.value()));
  confirm = Confirm::import(*path);
}

void SettingsApp::export_to_file() {
  const auto chosen_path =
      chosen(desktop.files, notice, [](FileDialog& files) { return files.save_json(EXPORT_NAME); });
  if (!chosen_path) return;
  const std::string& path = *chosen_path;
  // The dialog may name a FIFO or a device; writing there could hold the window.
  auto written = config_document::write_export(doc.path(), path, doc.pretty_effective_json(),
                                               config_document::ExportTarget::RegularFile);
  if (!written) {
    const auto* failure = written.error().get<config_document::Error::Write>();
    if (failure && failure->path != path) {
      notice = "Không tạo được thư mục: " + failure->os_error;
    } else if (failure) {
      notice = "Không xuất được " + unicode::sanitize_utf8(path) + ": " + failure->os_error;
    } else {
      notice = written.error().display();
    }
    return;
  }
  toast("Đã xuất cấu hình ra " + unicode::sanitize_utf8(path));
}

}  // namespace marivelle_settings::app
