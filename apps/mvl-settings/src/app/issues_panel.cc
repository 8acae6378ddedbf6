// The list of every issue of the configuration, drawn at the end of the tabs
// that show the whole picture.
#include <imgui.h>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {

void SettingsApp::issues_panel() {
  ui::space(8 - ImGui::GetStyle().ItemSpacing.y);
  if (issues.empty()) {
    ui::colored("Không có lỗi cấu hình.", theme::GREEN);
    return;
  }
  ui::GroupBox box(ImGui::GetContentRegionAvail().x);
  ui::strong("Kiểm tra cấu hình");
  for (const Issue& issue : issues)
    ui::colored_wrapped("• " + issue.message, ui::severity_color(issue.severity));
}

}  // namespace marivelle_settings::app
