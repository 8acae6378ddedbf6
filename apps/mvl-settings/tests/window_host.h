// A headless host for the settings window: the toolkit without a window at
// 1040×720, a clock the test moves, and a record of every frame command,
// title, repaint request, presented frame and clipboard text. Widgets are
// clicked by label through the toolkit's own mouse input.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <stdlib.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/gui_context.h"
#include "app/input_queue.h"
#include "app/item_probe.h"
#include "app/settings_app.h"

namespace marivelle_settings::app {

// A scratch directory for one test, with APPDATA pointing at it so that the
// window's state files (hook state, show-ui marker, preferences) are the
// test's own. Removed with everything in it at the end.
class ScratchAppdata {
 public:
  explicit ScratchAppdata(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    dir_ = mkdtemp(pattern.data());
    setenv("APPDATA", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ / "Marivelle");
  }
  ~ScratchAppdata() {
    unsetenv("APPDATA");
    std::filesystem::remove_all(dir_);
  }
  ScratchAppdata(const ScratchAppdata&) = delete;
  ScratchAppdata& operator=(const ScratchAppdata&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Checks `ready` every millisecond until it holds, for at most five seconds;
// false when it never did.
inline bool eventually(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class WindowHost final : public Frame, public Clock {
 public:
  explicit WindowHost(const std::string& config_path, TrayService* tray = nullptr,
                      FileDialog* files = nullptr)
      : gui_(true) {
    ImGuiIO& io = ImGui::GetIO();
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    io.ClipboardUserData = this;
    io.SetClipboardTextFn = [](void* self, const char* text) {
      static_cast<WindowHost*>(self)->clipboard = text;
    };
    io.GetClipboardTextFn = [](void* self) { return static_cast<WindowHost*>(self)->clipboard.c_str(); };
    probe_items(true);
    app = std::make_unique<SettingsApp>(
        Desktop{this, this, files, tray, &out, &err, [this] { wakes.fetch_add(1); }}, config_path);
  }

  // Frame commands, as text.
  void close() override { commands.push_back("close"); }
  void cancel_close() override { commands.push_back("cancel-close"); }
  void set_visible(bool visible) override { commands.push_back(visible ? "show" : "hide"); }
  void set_minimized(bool minimized) override { commands.push_back(minimized ? "minimize" : "restore"); }
  void focus() override { commands.push_back("focus"); }
  void set_title(std::string_view title) override { commands.push_back("title " + std::string(title)); }
  void request_screenshot() override { commands.push_back("screenshot"); }
  void request_repaint(milliseconds after) override { repaints.push_back(after); }

  TimePoint now() const override { return now_; }
  void advance(milliseconds by) { now_ += by; }

  // One frame; the records then hold what this frame did.
  void frame(FrameInput input = {}) {
    commands.clear();
    repaints.clear();
    clear_probed_items();
    input.hidden = input.hidden || hidden;
    // Only input sent through the queue: the helpers below set the toolkit's
    // input themselves, frame by frame.
    if (queue.waiting()) input.save_shortcuts += queue.apply();
    if (!panel) {
      headless_frame(*app, input, width, height, 1.0f / 60);
      presented = presenter.take(*ImGui::GetDrawData(), input.hidden);
      presents += presented;
      return;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60;
    enter_activates();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    panel(*app);
    ImGui::End();
    ImGui::Render();
  }

  // The last frame's widget whose label (before any "##", or after it for a
  // widget that draws its text itself, up to a "###" that gives its toolkit
  // id) is `label`; of several, the one drawn last (a dialog's over the
  // panels').
  const ProbedItem* item(std::string_view label) const {
    const ProbedItem* found = nullptr;
    for (const ProbedItem& it : probed_items()) {
      const std::string_view full = it.label;
      const auto hash = full.find("##");
      const std::string_view shown = full.substr(0, hash);
      const std::string_view id = hash == std::string_view::npos
                                      ? std::string_view()
                                      : full.substr(hash + 2, full.find("###", hash + 2) - (hash + 2));
      if (shown == label || id == label || full == label) found = &it;
    }
    return found;
  }

  // Draws a frame to find the widget, scrolls it into view when its window
  // hides it, then presses and releases the left button on it: three frames
  // or more. False when the frame drew no such widget.
  bool click(std::string_view label) {
    frame();
    const ProbedItem* it = item(label);
    if (!it) return false;
    if (it->y0 < it->clip_y0 || it->y1 > it->clip_y1) {
      if (ImGuiWindow* window = ImGui::FindWindowByID(it->window)) {
        const float middle = (it->clip_y0 + it->clip_y1) / 2;
        ImGui::SetScrollY(window, window->Scroll.y + (it->y0 + it->y1) / 2 - middle);
      }
      frame();
      frame();
      it = item(label);
      if (!it) return false;
    }
    const ImVec2 at((it->x0 + it->x1) / 2, (it->y0 + it->y1) / 2);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    return true;
  }

  // Clicks the button that opens a file chooser, then draws frames until the
  // window has taken the chooser's answer (at most five seconds). False when
  // there was no such button or no answer was taken.
  bool choose(std::string_view label) {
    if (!click(label)) return false;
    return eventually([&] {
      frame();
      return !app->file_question;
    });
  }

  // Clicks the text field, selects all it holds and types `text` in its place
  // through the toolkit's character input.
  bool type(std::string_view label, std::string_view text) {
    if (!click(label)) return false;
    press(ImGuiKey_A, true);
    if (text.empty()) press(ImGuiKey_Delete);
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    frame();
    frame();
    return true;
  }

  // One press and release of a key, the command modifier held or not.
  void press(ImGuiKey key, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    frame();
  }

  bool has_command(std::string_view command) const {
    for (const auto& c : commands) {
      if (c == command) return true;
    }
    return false;
  }

  // Input that arrives between frames, as the native frame queues it.
  InputQueue queue;
  // When set, a frame draws only this part of the window, alone in a plain
  // toolkit window, instead of the whole window.
  std::function<void(SettingsApp&)> panel;
  // The window's size; a taller window shows a long tab without scrolling.
  float width = DEFAULT_WIDTH;
  float height = DEFAULT_HEIGHT;
  // The window is hidden or minimised in every frame while set.
  bool hidden = false;
  // What the native frame would present: the last frame or not, and how many.
  Presenter presenter;
  bool presented = false;
  int presents = 0;
  std::vector<std::string> commands;
  std::vector<milliseconds> repaints;
  std::string clipboard;
  std::ostringstream out, err;
  // Calls of the window's wake from other threads.
  std::atomic<int> wakes{0};

 private:
  GuiContext gui_;
  TimePoint now_ = TimePoint(std::chrono::hours(1000));

 public:
  std::unique_ptr<SettingsApp> app;
};

}  // namespace marivelle_settings::app
