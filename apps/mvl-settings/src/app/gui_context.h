// A toolkit context for the window, the self-test or a test: the fonts
// installed, no settings or log file of the toolkit's own.
#pragma once

struct ImGuiContext;

namespace marivelle_settings::app {

class SettingsApp;
struct FrameInput;

class GuiContext {
 public:
  // Creates the context, makes it current, installs the fonts and applies the
  // theme of `dark`.
  explicit GuiContext(bool dark);
  ~GuiContext();
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;

 private:
  ImGuiContext* context_;
};

// One frame without a window at the given size: the toolkit's frame around
// `SettingsApp::render`, its draw output thrown away.
void headless_frame(SettingsApp& app, const FrameInput& input, float width, float height, float seconds);

}  // namespace marivelle_settings::app
