// The list of every issue of the configuration, drawn at the end of the tabs
// that show the whole picture.
#include <imgui.h>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {

void SettingsApp::issues_panel() {
  ui::space(8 - ImGui::GetStyle().ItemSpacing.y);
  if (issues.empty()) {
    // The defaults shown in place of a file that could not be read have no
    // issue; the file itself is not without error.
    if (read_only) {
      ui::colored_wrapped("File config hiện tại không đọc được. Đang ở chế độ chỉ đọc.", theme::RED);
    } else {
      ui::colored("Không có lỗi cấu hình.", theme::GREEN);
    }
    return;
  }
  ui::GroupBox box(ImGui::GetContentRegionAvail().x);
  ui::strong("Kiểm tra cấu hình");
  for (const Issue& issue : issues)
    ui::colored_wrapped("• " + issue.message, ui::severity_color(issue.severity));
}

}  // namespace marivelle_settings::app
