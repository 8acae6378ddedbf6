// Saving the draft by merging it into the file on disk, and reloading it.
#include <mvl_unicode/unicode.h>

#include <algorithm>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {

void SettingsApp::save() {
  if (read_only) {
    notice = "Đang ở chế độ chỉ đọc; chưa thể lưu.";
    return;
  }
  auto rows = rows_to_map(macro_rows);
  if (rows != doc.draft().config.macros) doc.set_macros(std::move(rows));
  refresh_issues();
  if (std::any_of(issues.begin(), issues.end(),
                  [](const Issue& i) { return i.severity == config_document::Severity::Error; })) {
    notice = "Còn lỗi cấu hình; sửa trước khi lưu.";
    return;
  }
  auto saved = doc.save();
  if (!saved) {
    notice = "Không lưu được: " + saved.error().display();
    if (saved.error().kind() == config_document::Error::Kind::Conflict) changed_on_disk = true;
    return;
  }
  // The field being edited shows what was saved of its entry, wherever the
  // entry is now; Escape in it no longer goes back to the text from before.
  ui::retake_edited_text();
  if (!saved.value()) {
    toast("Không có thay đổi để lưu");
    return;
  }
  const config_document::SaveOutcome& outcome = *saved.value();
  changed_on_disk = false;
  info = "Đã lưu " + unicode::sanitize_utf8(outcome.path) + " (" + std::to_string(outcome.bytes) + " bytes)" +
         (outcome.backup ? " · backup: " + unicode::sanitize_utf8(*outcome.backup) : std::string());
  toast("Đã lưu cấu hình");
  // The save merged the draft into what was on disk: show the file as written.
  if (auto written = ConfigDocument::load(doc.path())) doc = std::move(written.value());
  last_read = DiskState::of(doc.raw());
  sync_from_doc();
}

void SettingsApp::reload() {
  auto loaded = ConfigDocument::load(doc.path());
  if (!loaded) {
    notice = "Không tải lại được: " + loaded.error().display();
    return;
  }
  doc = std::move(loaded.value());
  last_read = DiskState::of(doc.raw());
  read_only = false;
  changed_on_disk = false;
  draft_replaced();
  toast("Đã tải lại cấu hình");
}

}  // namespace marivelle_settings::app
