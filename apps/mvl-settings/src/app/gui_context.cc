#include "app/gui_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "app/settings_app.h"
#include "fonts/fonts.h"
#include "theme/theme.h"

namespace marivelle_settings::app {

GuiContext::GuiContext(bool dark) : context_(ImGui::CreateContext()) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  fonts::install();
  theme::apply(dark);
}

GuiContext::~GuiContext() { ImGui::DestroyContext(context_); }

ToolkitMarks toolkit_marks() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ToolkitMarks marks;
  marks.active_item = g.ActiveId;
  marks.open_popups = g.OpenPopupStack.Size;
  if (!g.OpenPopupStack.empty()) marks.top_popup = g.OpenPopupStack.back().PopupId;
  for (const ImGuiWindow* window : g.Windows) {
    if (!window->Active) continue;
    // Hidden only while it is measured; windows hidden because they are
    // scrolled out of sight stay so and are not counted.
    if (window->Appearing || window->HiddenFramesCannotSkipItems > 0) {
      marks.window_appearing = true;
      break;
    }
  }
  return marks;
}

void headless_frame(SettingsApp& app, const FrameInput& input, float width, float height, float seconds) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = seconds > 0 ? seconds : 1.0f / 60.0f;
  ImGui::NewFrame();
  app.render(input);
  ImGui::Render();
}

}  // namespace marivelle_settings::app
