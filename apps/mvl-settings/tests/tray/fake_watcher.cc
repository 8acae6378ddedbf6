/*
 * Stands in for the session bus's StatusNotifierWatcher so that tests can see how a tray item
 * registers. The constructor claims the watcher name on a private connection and exports one
 * object with the register methods, the host and item properties and the registration signal. It
 * then serves that object on the connection's own thread. In Normal mode each item registration
 * first reads the item's Id, then emits the signal and answers. In Never mode the pending reply is
 * stored unanswered. Either way the service and Id are appended under the mutex and waiters on
 * `changed` are woken, which the accessors and `wait_registered` read.
 */
#include "fake_watcher.h"

#include <sdbus-c++/sdbus-c++.h>

#include <condition_variable>
#include <mutex>

namespace marivelle_settings::tray::testing {

namespace {
const std::string INTERFACE = "org.kde.StatusNotifierWatcher";
}

// Every bus callback captures a reference to this State, so it must stay alive until `object` is
// reset in the destructor.
struct FakeWatcher::State {
  bool host;
  Reply reply;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<std::string> registered;
  std::vector<std::string> ids;
  // Held replies for Reply::Never; a caller stays blocked for as long as its Result is kept here.
  std::vector<sdbus::Result<>> unanswered;
  std::unique_ptr<sdbus::IConnection> connection;
  std::unique_ptr<sdbus::IObject> object;
};

FakeWatcher::FakeWatcher(bool host, Reply reply) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.host = host;
  s.reply = reply;
  s.connection = sdbus::createSessionBusConnection("org.kde.StatusNotifierWatcher");
  s.object = sdbus::createObject(*s.connection, "/StatusNotifierWatcher");
  s.object->registerMethod("RegisterStatusNotifierItem")
      .onInterface(INTERFACE)
      .implementedAs([&s](sdbus::Result<>&& result, std::string service) {
        // Stays empty under Reply::Never, so `ids_read` then reports "" for that registration.
        std::string id;
        if (s.reply == Reply::Normal) {
          // Runs on the watcher's own thread, while the item waits for the reply.
          auto item = sdbus::createProxy(*s.connection, service, "/StatusNotifierItem");
          id = item->getProperty("Id").onInterface("org.kde.StatusNotifierItem").get<std::string>();
          s.object->emitSignal("StatusNotifierItemRegistered").onInterface(INTERFACE).withArguments(service);
          result.returnResults();
        }
        // The lock is taken only after the bus round trip, so the getters are not blocked while
        // the Id is being read.
        std::lock_guard lock(s.mutex);
        // Moving the Result away means no reply is ever sent for this call.
        if (s.reply == Reply::Never) s.unanswered.push_back(std::move(result));
        s.registered.push_back(service);
        s.ids.push_back(id);
        s.changed.notify_all();
      });
  s.object->registerMethod("RegisterStatusNotifierHost")
      .onInterface(INTERFACE)
      .implementedAs([](std::string) {});
  // `host` is fixed at construction, so this getter reads it without the mutex.
  s.object->registerProperty("IsStatusNotifierHostRegistered").onInterface(INTERFACE).withGetter([&s] {
    return s.host;
  });
  s.object->registerProperty("ProtocolVersion").onInterface(INTERFACE).withGetter([] {
    return std::int32_t{0};
  });
  s.object->registerProperty("RegisteredStatusNotifierItems").onInterface(INTERFACE).withGetter([&s] {
    std::lock_guard lock(s.mutex);
    return s.registered;
  });
  s.object->registerSignal("StatusNotifierItemRegistered")
      .onInterface(INTERFACE)
      .withParameters<std::string>();
  s.object->finishRegistration();
  // From here on, callbacks run on another thread, concurrently with the test, which is why the
  // shared vectors are guarded.
  s.connection->enterEventLoopAsync();
}

// The order matters: stop the loop so no callback runs, drop the object, then drop the held
// replies while the connection they belong to still exists.
FakeWatcher::~FakeWatcher() {
  state_->connection->leaveEventLoop();
  state_->object.reset();
  state_->unanswered.clear();
  state_->connection.reset();
}

std::vector<std::string> FakeWatcher::registered() const {
  std::lock_guard lock(state_->mutex);
  return state_->registered;
}

std::vector<std::string> FakeWatcher::ids_read() const {
  std::lock_guard lock(state_->mutex);
  return state_->ids;
}

bool FakeWatcher::wait_registered(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  // Returns false if fewer than `count` registrations arrived before the timeout; a `count` of 0
  // returns true at once.
  return state_->changed.wait_for(lock, timeout, [&] { return state_->registered.size() >= count; });
}

}  // namespace marivelle_settings::tray::testing
