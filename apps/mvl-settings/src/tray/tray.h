// The window's holder of a running tray item: a StatusNotifierItem with a
// dbusmenu on the session bus, served by a thread of its own.
//
// The tray never calls into the window. A click becomes a TrayAction on
// channel::CHANNEL followed by a call of the repaint request, and the window
// takes the actions in its next frame. The window changes the item only
// through Tray::set_state and ends it by dropping the Tray.
#pragma once

#include "hook_state/hook_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace marivelle_settings::tray {

namespace imp {
class Service;
}

// Asks the window for a frame soon. Called on the tray thread after each
// action is queued, so it must be safe from any thread, return quickly and
// never wait for the window's thread (which may itself be waiting in
// Tray::set_state or in ~Tray for the tray thread).
using RepaintRequest = std::function<void()>;

// Why the tray did not start, or why a running tray ended by itself (always
// Connection then).
class StartError {
 public:
  enum class Kind : std::uint8_t {
    Connection,  // the session bus cannot be used, or the name or objects cannot be set up
    Register,    // the StatusNotifierWatcher refused the item or is not there
    NoHost,      // no StatusNotifierHost is registered with the watcher
  };

  StartError(Kind kind, std::string bus_error = {}) : kind_(kind), bus_error_(std::move(bus_error)) {}

  Kind kind() const { return kind_; }
  // The D-Bus error's text; empty for NoHost.
  const std::string& bus_error() const { return bus_error_; }

  // "D-Bus connection error: {}", "failed to register to the
  // StatusNotifierWatcher: {}" or "no StatusNotifierHost exists".
  std::string service_text() const;
  // "không mở được tray: {}" around service_text(); what the window shows.
  std::string display() const;

 private:
  Kind kind_;
  std::string bus_error_;
};

class Tray {
 public:
  // Builds the item, takes the name "org.kde.StatusNotifierItem-{pid}-{n}"
  // (n counts the starts made earlier in this process), registers it with the
  // StatusNotifierWatcher and checks for a host. Blocks until the item is
  // registered or the start has failed; each bus call of the start gives up
  // after 2 seconds, and a stop requested meanwhile fails the start at once.
  // `repaint` may be empty.
  static Tray start(RepaintRequest repaint, std::stop_token stop = {});

  // A Tray that never started: not running, no error. set_state only records.
  Tray();
  Tray(Tray&&) noexcept;
  Tray& operator=(Tray&&) noexcept;
  // Ends the tray thread and closes the bus connection; the item leaves the
  // tray. After it returns the repaint request is no longer called.
  ~Tray();

  // Shows the icon and tool tip of `mode`. Returns at once when `mode` is the
  // state last set; otherwise records it and, while the service runs, waits
  // until the tray thread has published and announced the change.
  void set_state(HookMode mode);

  // From a successful start until the Tray is dropped or its bus connection
  // fails or goes away; the repaint request is called when that happens.
  bool running() const;
  // Why the tray did not start or has ended by itself; none while it runs.
  std::optional<StartError> error() const;
  HookMode state() const { return state_; }
  // The well-known bus name of the item; empty when it is not running.
  const std::string& bus_name() const;

 private:
  std::unique_ptr<imp::Service> service_;
  std::optional<StartError> error_;
  HookMode state_ = HookMode::Vietnamese;
};

}  // namespace marivelle_settings::tray
