// A StatusNotifierWatcher for tests: it owns "org.kde.StatusNotifierWatcher"
// on the session bus, records the items that register, reads each item's Id
// back while it registers (as a panel would), and says whether a host exists.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace marivelle_settings::tray::testing {

class FakeWatcher {
 public:
  enum class Reply {
    Normal,  // answers every registration
    Never,   // keeps registrations waiting until it leaves the bus
  };

  // Takes the watcher's name on its own connection, served on its own thread.
  explicit FakeWatcher(bool host, Reply reply = Reply::Normal);
  // Leaves the bus; the name goes away with the connection.
  ~FakeWatcher();

  // The names passed to RegisterStatusNotifierItem, oldest first.
  std::vector<std::string> registered() const;
  // The Id property each registering item had, in the same order.
  std::vector<std::string> ids_read() const;
  // Waits until at least `count` registrations arrived.
  bool wait_registered(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace marivelle_settings::tray::testing
