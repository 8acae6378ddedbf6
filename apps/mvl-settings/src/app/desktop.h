// The window's view of the desktop, kept behind small interfaces so that the
// whole window logic runs in a headless test host: the native frame's commands,
// the clock, the file dialog and the tray. The real ones live in one thin layer
// each (SDL with OpenGL, the portal over D-Bus, the tray thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hook_state/hook_state.h"
#include "tray/tray_action.h"

namespace marivelle_settings::app {

using TimePoint = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time.
  virtual TimePoint now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

// Commands to the native window. They take effect after the frame that sent
// them; a screenshot comes back in the input of a later frame.
class Frame {
 public:
  virtual ~Frame() = default;
  // Closes the window for good after this frame.
  virtual void close() = 0;
  // Refuses this frame's close request.
  virtual void cancel_close() = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void set_minimized(bool minimized) = 0;
  virtual void focus() = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void request_screenshot() = 0;
  // Asks for another frame no later than `after` from now, even without input.
  virtual void request_repaint(milliseconds after) = 0;
};

struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top, 4 bytes per pixel
};

// What the native frame reports for one frame besides the toolkit's own input.
struct FrameInput {
  // Nobody sees the window: it is hidden (into the tray) or minimised. The
  // frame's steps run, but nothing is drawn.
  bool hidden = false;
  bool close_requested = false;
  // The program was asked to end from outside (SIGTERM, SIGINT, SIGHUP): it
  // ends now, without a question and without writing anything.
  bool terminate = false;
  // Presses of the save shortcut (Ctrl+S), already taken out of the toolkit's input.
  int save_shortcuts = 0;
  std::optional<RgbaImage> screenshot;
};

// What a file dialog gave back: the chosen path, or none when the user chose
// nothing; `error` says why no dialog could be shown at all.
struct FileChoice {
  std::optional<std::string> path;
  std::string error;
};

// The native open and save dialogs for JSON files. Both block the calling
// thread until answered, so the window asks them on a thread of its own
// (FileQuestion). Once `stop` is requested a dialog takes its chooser down and
// returns soon with nothing chosen. The save dialog asks itself before an
// existing file is replaced.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  virtual FileChoice open_json(std::stop_token stop) = 0;
  virtual FileChoice save_json(std::string_view proposed_name, std::stop_token stop) = 0;
};

// What a click on the tray icon or its menu asks of the window.
using tray::TrayAction;

// A started tray service; dropping it ends the service.
class TrayHandle {
 public:
  virtual ~TrayHandle() = default;
  // The error text to show once the service has ended by itself (its bus
  // went away); none while it runs.
  virtual std::optional<std::string> ended() const = 0;
  // Shows the icon of the mode; returns once the tray has announced it.
  virtual void set_state(HookMode mode) = 0;
};

class TrayService {
 public:
  virtual ~TrayService() = default;
  // What a start gives: the running tray's handle, or the error text to show.
  using Started = std::variant<std::unique_ptr<TrayHandle>, std::string>;
  // Begins to start the tray, showing the Vietnamese icon, and returns at
  // once: a tray host may take seconds to answer, or never answer, and the
  // window goes on meanwhile. The outcome comes once through take_started,
  // and Desktop::wake is called when it is there.
  virtual void start() = 0;
  // The outcome of the start begun last, once it is known; none before.
  virtual std::optional<Started> take_started() = 0;
  // Gives up the start under way: its outcome never comes, and a tray that
  // came up all the same is ended.
  virtual void cancel_start() = 0;
  // Every action waiting on the channel, in arrival order, without blocking.
  virtual std::vector<TrayAction> take_actions() = 0;
};

// The ports of one window. `files` and `tray` may be absent: the window then
// offers no file dialog and starts no tray.
struct Desktop {
  Frame* frame = nullptr;
  const Clock* clock = nullptr;
  FileDialog* files = nullptr;
  TrayService* tray = nullptr;
  std::ostream* out = nullptr;  // screenshot reports
  std::ostream* err = nullptr;  // screenshot failures
  // Asks for a frame soon; called from other threads when background work
  // has an answer for the window. May be empty when frames come anyway.
  std::function<void()> wake;
};

}  // namespace marivelle_settings::app
