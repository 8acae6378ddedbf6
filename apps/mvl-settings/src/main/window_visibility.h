// The frame's show, hide and minimise commands over the native window.
//
// A window manager carries out a minimise some time after it was asked. A
// show asked right after one (a hidden start that finds the show-ui marker)
// reaches the native layer while the window still counts as shown, and SDL
// drops a restore or show of a window it does not know to be minimised or
// hidden; the minimise then lands and the window stays down. So a show is
// kept for a short while: a window found minimised or hidden in that time is
// shown again.
#pragma once

#include <chrono>
#include <optional>

#include "app/desktop.h"

namespace marivelle_settings {

// The native window's own calls. Like SDL's, `restore` and `show` may do
// nothing for a window the window system has not yet reported minimised or
// hidden.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void minimize() = 0;
  virtual void restore() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void raise() = 0;
  // As the window system last reported it.
  virtual bool minimized_or_hidden() const = 0;
};

class WindowVisibility {
 public:
  // How long a show is kept.
  static constexpr std::chrono::milliseconds KEEP{1500};

  explicit WindowVisibility(NativeWindow& window) : window_(window) {}

  void set_minimized(bool minimized, app::TimePoint now);
  void set_visible(bool visible, app::TimePoint now);
  void focus() { window_.raise(); }

  // After each frame's events: shows the window again when a show of the last
  // moments was lost. True while a show is kept, so that the caller looks
  // again soon even if no event comes.
  bool settle(app::TimePoint now);

 private:
  NativeWindow& window_;
  std::optional<app::TimePoint> keep_until_;
};

}  // namespace marivelle_settings
