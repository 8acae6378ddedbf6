// What the command line asks of the window: the screenshot plan and the
// overrides applied to the window state right after it is built.
#pragma once

#include <optional>

#include "app/settings_app.h"
#include "main/args.h"
#include "screenshot/screenshot.h"

namespace marivelle_settings {

// "--screenshots DIR": every tab; "--screenshot PNG": the tab of "--tab", or
// Overview when it names none; otherwise no plan.
std::optional<screenshot::Plan> screenshot_plan(const Args& args);

// "--tab", "--tray"/"--no-tray", "--hidden" (which also turns the tray and
// hiding into it on) and the plan (which turns the tray off), in that order.
// Nothing of this is written to the window preferences.
void apply_launch_options(app::SettingsApp& window, const Args& args, std::optional<screenshot::Plan> plan);

}  // namespace marivelle_settings
