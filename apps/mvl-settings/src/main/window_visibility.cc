/*
 * Holds each show or restore in force for KEEP, showing again a window found minimised or hidden
 * meanwhile; a minimise or hide drops that hold at once.
 */
#include "main/window_visibility.h"

namespace marivelle_settings {

void WindowVisibility::set_minimized(bool minimized, app::TimePoint now) {
  if (minimized) {
    keep_until_.reset();
    window_.minimize();
  } else {
    keep_until_ = now + KEEP;
    window_.restore();
  }
}

void WindowVisibility::set_visible(bool visible, app::TimePoint now) {
  if (visible) {
    keep_until_ = now + KEEP;
    window_.show();
  } else {
    keep_until_.reset();
    window_.hide();
  }
}

bool WindowVisibility::settle(app::TimePoint now) {
  if (!keep_until_) return false;
  // A show at t is kept through t+1500 ms; settle at t+1501 ms ends the keep and returns false.
  if (now > *keep_until_) {
    keep_until_.reset();
    return false;
  }
  if (window_.minimized_or_hidden()) {
    window_.show();
    window_.restore();
    window_.raise();
  }
  return true;
}

}  // namespace marivelle_settings
