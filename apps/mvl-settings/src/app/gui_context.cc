#include "app/gui_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "app/settings_app.h"
#include "fonts/fonts.h"
#include "theme/theme.h"

namespace marivelle_settings::app {

GuiContext::GuiContext(bool dark) : context_(ImGui::CreateContext()) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Every control can be reached and used without a mouse: the arrow keys
  // move between controls (Tab only between text fields), Space and Enter
  // activate, Escape closes a popup.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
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
    // A window that fits its content takes the size of this frame's content
    // in the next: a banner added to the top panel shows only then.
    if (window->Flags & ImGuiWindowFlags_AlwaysAutoResize) {
      const ImVec2 start = window->DC.CursorStartPos;
      const ImVec2 end(std::max(window->DC.CursorMaxPos.x, window->DC.IdealMaxPos.x),
                       std::max(window->DC.CursorMaxPos.y, window->DC.IdealMaxPos.y));
      if (IM_FLOOR(end.x - start.x) != window->ContentSizeIdeal.x ||
          IM_FLOOR(end.y - start.y) != window->ContentSizeIdeal.y) {
        marks.window_appearing = true;
        break;
      }
    }
  }
  return marks;
}

std::uint64_t picture_hash(const ImDrawData& picture) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    hash = (hash ^ std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size))) *
           0x100000001b3ull;
  };
  auto mix_value = [&mix](const auto& value) { mix(&value, sizeof value); };
  mix_value(theme::current().panel_fill.packed());
  mix_value(picture.DisplayPos);
  mix_value(picture.DisplaySize);
  mix_value(picture.FramebufferScale);
  for (int i = 0; i < picture.CmdListsCount; ++i) {
    const ImDrawList& list = *picture.CmdLists[i];
    mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
    mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      mix_value(cmd.ClipRect);
      mix_value(cmd.TextureId);
      mix_value(cmd.VtxOffset);
      mix_value(cmd.IdxOffset);
      mix_value(cmd.ElemCount);
    }
  }
  return hash;
}

bool Presenter::take(const ImDrawData& picture, bool hidden) {
  if (hidden) {
    shown_.reset();
    return false;
  }
  const std::uint64_t hash = picture_hash(picture);
  if (shown_ == hash) return false;
  shown_ = hash;
  return true;
}

void enter_activates() {
  ImGuiIO& io = ImGui::GetIO();
  for (ImGuiKey key : {ImGuiKey_Enter, ImGuiKey_KeyPadEnter}) {
    const int index = io.KeyMap[key];
    if (index >= 0 && index < IM_ARRAYSIZE(io.KeysDown) && io.KeysDown[index]) {
      io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    }
  }
}

void navigate_from_top(const char* window_name, bool replaced) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = ImGui::FindWindowByName(window_name);
  if (!window) return;
  const bool inside = g.NavWindow && g.NavWindow->RootWindow == window;
  if (replaced) {
    // The marks left in it belong to controls that are gone, and arrows
    // would move on from where they were.
    window->NavLastIds[ImGuiNavLayer_Main] = 0;
    window->NavLastChildNavWindow = nullptr;
    if (inside) {
      ImGui::FocusWindow(window);
      g.NavId = 0;
    }
  }
  // Entering it asks the toolkit to mark its first control at once; the
  // request is withdrawn, and the first arrow key makes it again.
  if (inside && g.NavInitRequest && !g.NavInitRequestFromMove) {
    g.NavInitRequest = false;
    g.NavAnyRequest = g.NavMoveScoringItems;
  }
}

void headless_frame(SettingsApp& app, const FrameInput& input, float width, float height, float seconds) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = seconds > 0 ? seconds : 1.0f / 60.0f;
  enter_activates();
  ImGui::NewFrame();
  app.render(input);
  ImGui::Render();
}

}  // namespace marivelle_settings::app
