// A toolkit context for the window, the self-test or a test: the fonts
// installed, no settings or log file of the toolkit's own.
#pragma once

#include <cstdint>
#include <optional>

struct ImDrawData;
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

// What the toolkit holds at the end of a frame that the next frame can draw
// differently without any new input: a window or popup that appeared in this
// frame is only measured and shows in the next, a window that fits its
// content takes the new content's size in the next, and an item pressed or
// released changes what is drawn above it only in the next.
struct ToolkitMarks {
  std::uint32_t active_item = 0;
  std::uint32_t top_popup = 0;
  int open_popups = 0;
  bool window_appearing = false;  // or fitting new content
  bool operator==(const ToolkitMarks&) const = default;
};
// The marks of the current context's frame; call before the frame's end.
ToolkitMarks toolkit_marks();

// Which frames reach the screen: none while nobody sees the window, and no
// frame whose picture is the one already shown. The native frame renders and
// presents only what this lets through.
class Presenter {
 public:
  // The screen no longer shows the last picture: the window was exposed,
  // resized, shown again or focused.
  void invalidate() { shown_.reset(); }
  // After the toolkit's Render: whether this frame is to be presented.
  bool take(const ImDrawData& picture, bool hidden);

 private:
  std::optional<std::uint64_t> shown_;  // the hash of the picture on screen
};

// A hash of what the frame draws, in the current theme's background.
std::uint64_t picture_hash(const ImDrawData& picture);

// Before the toolkit's NewFrame, after the platform's: Enter activates the
// focused control as Space does (the toolkit takes Enter only to start
// editing a text field).
void enter_activates();

// Keyboard navigation in the window of that name starts at its top: once the
// keyboard enters it (Ctrl+Tab), no control is marked until an arrow key is
// pressed, and the first one marks its first control. With `replaced` set
// (its content is not what it was in the last frame), what was marked in it
// before is forgotten. Call before the window is begun.
void navigate_from_top(const char* window_name, bool replaced);

// One frame without a window at the given size: the toolkit's frame around
// `SettingsApp::render`, its draw output thrown away.
void headless_frame(SettingsApp& app, const FrameInput& input, float width, float height, float seconds);

}  // namespace marivelle_settings::app
