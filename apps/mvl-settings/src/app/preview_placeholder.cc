// Stands in for the typing preview until its module is part of the window:
// the panel's heading and note, and a run that shows nothing.
#include "app/settings_app.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"

namespace marivelle_settings::app {

void SettingsApp::run_preview() {}

void SettingsApp::preview_panel() {
  section("Gõ thử");
  ui::small(
      "Cú pháp raw key: < Backspace, ~ Escape, | Enter. Preview chỉ kiểm tra engine, không kiểm tra "
      "adapter.");
}

}  // namespace marivelle_settings::app
