// The tray service: the item and its menu on the session bus, served from a
// thread of its own that makes every call into the MvlTray.
#pragma once

#include "tray/mvl_tray_p.h"
#include "tray/tray.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

namespace marivelle_settings::tray::imp {

class Service {
 public:
  virtual ~Service() = default;

  // Runs `change` on the tray thread, then announces what it changed on the
  // bus, and returns once that is done. Returns false without running it when
  // the service has already ended (for example the bus went away).
  virtual bool update(std::function<void(MvlTray&)> change) = 0;

  virtual const std::string& bus_name() const = 0;

  // Why the service ended by itself (its bus connection failed or went
  // away), or none while it runs. The repaint request is called once when it
  // ends that way.
  virtual std::optional<StartError> ended() const = 0;
};

// Connects to the session bus, exports "/StatusNotifierItem" and "/MenuBar",
// takes `bus_name`, registers the item with the StatusNotifierWatcher and
// checks that a host is registered; blocks until that is done, or until `stop`
// is requested, which fails the start at once. Dropping the service stops its
// thread and closes its connection.
std::variant<std::unique_ptr<Service>, StartError> start_service(MvlTray item, std::string bus_name,
                                                                 std::stop_token stop = {});

}  // namespace marivelle_settings::tray::imp
