// The settings window on the desktop: SDL2 for the native window on X11 and
// Wayland, OpenGL 3 for drawing. This is the only code that knows about either.
#pragma once

#include <string>

#include "main/args.h"
#include "main/headless.h"

namespace marivelle_settings {

// Opens the window and runs it until it closes. With a screenshot plan, prints
// the number of pictures written; exit code 1 when any shot failed.
RunResult open_window(const Args& args, const std::string& config_path);

// Wakes the window's event loop from any thread, so that it runs a frame soon.
void wake_window();

}  // namespace marivelle_settings
