/*
 * Derives an optional screenshot plan from the arguments, then applies the tab, tray, hidden and
 * plan overrides to a newly built window. The plan that screenshot_plan returns is what
 * apply_launch_options takes as its last argument.
 */
#include "main/launch.h"

namespace marivelle_settings {

std::optional<screenshot::Plan> screenshot_plan(const Args& args) {
  if (args.screenshots) return screenshot::Plan::all(*args.screenshots);
  if (args.screenshot) {
    const auto tab = args.tab ? app::tab_from_name(*args.tab) : std::nullopt;
    return screenshot::Plan::single(tab.value_or(app::Tab::Overview), *args.screenshot);
  }
  return std::nullopt;
}

void apply_launch_options(app::SettingsApp& window, const Args& args, std::optional<screenshot::Plan> plan) {
  if (args.tab) {
    // An unknown --tab name leaves the window's tab unchanged here, whereas screenshot_plan falls
    // back to Overview.
    if (auto tab = app::tab_from_name(*args.tab)) window.tab = *tab;
  }
  if (args.tray != TrayChoice::Unset) window.tray_enabled = args.tray == TrayChoice::On;
  window.start_minimized = args.hidden;
  if (args.hidden) window.tray_enabled = window.close_to_tray = true;
  if (plan) {
    window.tray_enabled = false;
    window.screenshots = std::move(plan);
  }
}

}  // namespace marivelle_settings
