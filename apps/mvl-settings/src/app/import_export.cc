// Import and export in the window: the native file dialogs, asked in the
// background, the candidate waiting for confirmation, and the export of the
// effective configuration.
#include <config_document/raw.h>
#include <config_document/store.h>
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

constexpr std::string_view EXPORT_NAME = "marivelle-config.json";

}  // namespace

void SettingsApp::import_export_row() {
  // One chooser at a time: both buttons wait while one is open.
  const bool asking = file_question != nullptr;
  if (ui::button("Nhập từ file…", !asking)) ask_for_file(FileQuestion::Kind::Open);
  ImGui::SameLine();
  if (ui::button("Xuất toàn bộ…", !asking)) ask_for_file(FileQuestion::Kind::Save);
  ImGui::SameLine();
  if (!asking) {
    ImGui::AlignTextToFramePadding();
    ui::small("Nhập chỉ thay bản nháp; bấm Lưu mới ghi file.");
    return;
  }
  // A chooser that never comes up (a broken portal) must not keep the buttons
  // waiting for good: the question can be withdrawn.
  if (ui::button("Đóng hộp chọn file")) {
    file_question.reset();
    return;
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ui::small("Đang chờ hộp chọn file…");
}

void SettingsApp::ask_for_file(FileQuestion::Kind kind) {
  if (file_question) return;
  if (!desktop.files) {
    take_file_choice(kind, FileChoice{std::nullopt, "không có hộp chọn file"});
    return;
  }
  const std::string_view proposed = kind == FileQuestion::Kind::Save ? EXPORT_NAME : std::string_view();
  file_question = std::make_unique<FileQuestion>(*desktop.files, kind, std::string(proposed), desktop.wake);
}

void SettingsApp::take_file_answer() {
  if (!file_question) return;
  std::optional<FileChoice> choice = file_question->take();
  if (!choice) return;
  const FileQuestion::Kind kind = file_question->kind();
  file_question.reset();
  take_file_choice(kind, std::move(*choice));
}

void SettingsApp::take_file_choice(FileQuestion::Kind kind, FileChoice choice) {
  // When no dialog could be shown, the notice says why.
  if (!choice.error.empty()) notice = "Không mở được hộp chọn file: " + choice.error;
  if (!choice.path) return;
  if (kind == FileQuestion::Kind::Save) {
    export_to_file(*choice.path);
  } else {
    import_from_file(*choice.path);
  }
}

void SettingsApp::import_from_file(const std::string& path) {
  // Only a regular file of valid UTF-8 is read; a FIFO or a device is refused.
  auto text = config_document::read_text(path);
  if (!text) {
    notice = text.error().display();
    return;
  }
  auto preview = doc.preview_import(*text);
  if (!preview) {
    notice = "File nhập không hợp lệ: " + preview.error().display();
    return;
  }
  import_candidate.emplace(path, std::move(preview.value()));
  confirm = Confirm::import(path);
}

void SettingsApp::export_to_file(const std::string& path) {
  // The dialog may name a FIFO or a device; writing there could hold the window.
  auto written = config_document::write_export(doc.path(), path, doc.pretty_effective_json(),
                                               config_document::TargetKind::RegularFile);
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
