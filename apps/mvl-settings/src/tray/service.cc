/*
 * Publishes the tray item on the session bus as a StatusNotifierItem object with a dbusmenu menu,
 * served by one tray thread. start_service connects and exports both objects on the caller's
 * thread, then launches the thread. The thread registers with the watcher, checks for a host and
 * answers the caller through a promise. Afterwards the window changes the item only through
 * update, which queues a task, wakes the thread through an eventfd and blocks until the task has
 * run. The loop serves bus requests, runs queued tasks and polls both descriptors until stop or a
 * bus failure ends it; any tasks still queued then fail.
 */
#include "tray/service_p.h"

#include <sdbus-c++/sdbus-c++.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "session_bus/session_bus.h"

namespace marivelle_settings::tray::imp {
namespace {

// Bus calls made while the window waits for the start give up after this, so a
// missing or hung watcher cannot freeze the window for long.
constexpr std::chrono::seconds START_TIMEOUT{2};

const std::string ITEM_PATH = "/StatusNotifierItem";
const std::string ITEM_INTERFACE = "org.kde.StatusNotifierItem";
const std::string MENU_PATH = "/MenuBar";
const std::string MENU_INTERFACE = "com.canonical.dbusmenu";
const std::string WATCHER_NAME = "org.kde.StatusNotifierWatcher";
const std::string WATCHER_PATH = "/StatusNotifierWatcher";
const std::string WATCHER_INTERFACE = "org.kde.StatusNotifierWatcher";
// The start reads the watcher's IsStatusNotifierHostRegistered property through Get on this
// interface.
const std::string PROPERTIES_INTERFACE = "org.freedesktop.DBus.Properties";
const std::string INVALID_ARGS = "org.freedesktop.DBus.Error.InvalidArgs";

using Pixmap = sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;
using DbusToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;
using ItemProperties = std::map<std::string, sdbus::Variant>;
using Layout = sdbus::Struct<std::int32_t, ItemProperties, std::vector<sdbus::Variant>>;
using MenuEvent = sdbus::Struct<std::int32_t, std::string, sdbus::Variant, std::uint32_t>;

// The layout never changes, so its revision stays the same.
constexpr std::uint32_t MENU_REVISION = 1;

// Each icon becomes the (width, height, bytes) struct of the IconPixmap property, and no icon
// gives an empty array.
std::vector<Pixmap> to_bus(const std::vector<TrayIcon>& icons) {
  std::vector<Pixmap> out;
  for (const TrayIcon& icon : icons) out.emplace_back(icon.width, icon.height, icon.argb);
  return out;
}

DbusToolTip to_bus(const ToolTip& tip) {
  return DbusToolTip(tip.icon_name, to_bus(tip.icon_pixmaps), tip.title, tip.description);
}

// Uses the error's message, falling back to its name when the message is empty.
std::string error_text(const sdbus::Error& error) {
  return error.getMessage().empty() ? error.getName() : error.getMessage();
}

// Any exception that is not a bus error gives its what() text.
std::string error_text(const std::exception& error) {
  if (const auto* bus_error = dynamic_cast<const sdbus::Error*>(&error)) return error_text(*bus_error);
  return error.what();
}

// The menu's item ids: 0 is the root, entry i of MvlTray::menu() is i + 1.
const MenuEntry* menu_entry(std::int32_t id) {
  auto entries = MvlTray::menu();
  // With five entries, ids 1 to 5 map to entries 0 to 4; 0, negatives and 6 or more give null, and
  // menu_has accepts the root separately.
  if (id < 1 || static_cast<std::size_t>(id) > entries.size()) return nullptr;
  return &entries[id - 1];
}

// The valid ids are therefore 0 through menu().size(), with no gaps.
bool menu_has(std::int32_t id) { return id == 0 || menu_entry(id) != nullptr; }

// The dbusmenu properties of one item, limited to `names` unless it is empty.
ItemProperties menu_properties(std::int32_t id, const std::vector<std::string>& names) {
  // Every property of the item is built first and then filtered, so an unknown id gives an empty
  // map.
  ItemProperties all;
  if (id == 0) {
    // The root only says that its children show as a submenu.
    all["children-display"] = sdbus::Variant(std::string("submenu"));
  } else if (const MenuEntry* entry = menu_entry(id)) {
    // An empty label makes a separator, which carries no label property at all.
    if (entry->label.empty()) {
      all["type"] = sdbus::Variant(std::string("separator"));
    } else {
      all["label"] = sdbus::Variant(std::string(entry->label));
    }
    all["enabled"] = sdbus::Variant(true);
    all["visible"] = sdbus::Variant(true);
  }
  // An empty name list asks for every property.
  if (names.empty()) return all;
  ItemProperties wanted;
  for (const std::string& name : names) {
    // Unknown names are skipped, so the result can be empty; GetProperty relies on this to report
    // a missing property.
    if (auto it = all.find(name); it != all.end()) wanted.insert(*it);
  }
  return wanted;
}

[[noreturn]] void unknown_item(std::int32_t id) {
  // Thrown from a method handler, this reaches the caller as an InvalidArgs error reply.
  throw sdbus::Error(INVALID_ARGS, "no menu item with id " + std::to_string(id));
}

class DbusService final : public Service {
 public:
  DbusService(MvlTray item, std::string bus_name) : item_(std::move(item)), bus_name_(std::move(bus_name)) {}

  ~DbusService() override {
    // The thread is stopped and joined before any member it uses is destroyed; the eventfd is
    // closed last because stop() writes to it.
    stop();
    if (thread_.joinable()) thread_.join();
    if (wake_fd_ >= 0) ::close(wake_fd_);
  }

  // Asks the tray thread to end soon, a start under way included, without
  // waiting for it.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex that run_tasks reads it with, so the loop sees it on its next pass.
      stopping_ = true;
    }
    // Wakes a blocked poll so the request is seen at once rather than at the bus's next event or
    // timeout.
    wake();
  }

  const std::string& bus_name() const override { return bus_name_; }

  std::optional<StartError> ended() const override {
    // Stays empty after a requested stop or a failed start; run fills it only when a started
    // service ended by itself.
    std::lock_guard lock(mutex_);
    return end_;
  }

  // Everything that may fail before the thread starts; throws sdbus::Error.
  void connect() {
    // Nonblocking, so neither wake nor the loop's read ever waits; several wakes add to one
    // counter and are cleared by one read.
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) throw sdbus::createError(errno, "Failed to create an event descriptor");
    connection_ = session_bus::connect();
    // Blocking calls on this connection, such as requestName, give up after START_TIMEOUT.
    connection_->setMethodCallTimeout(START_TIMEOUT);
    export_item();
    export_menu();
    // The name is requested only after both objects are exported, so they already exist once the
    // name is owned.
    connection_->requestName(bus_name_);
    watcher_ = sdbus::createProxy(*connection_, WATCHER_NAME, WATCHER_PATH);
    // A watcher that comes onto the bus later (the panel restarted) learns
    // about the item again.
    watcher_match_ = connection_->addMatch(
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
            WATCHER_NAME + "'",
        [this](sdbus::Message& message) {
          // NameOwnerChanged carries the name and its old and new owners; an empty new owner means
          // the watcher left, so only an arrival registers again, and that reply is ignored.
          std::string name, old_owner, new_owner;
          message >> name >> old_owner >> new_owner;
          if (!new_owner.empty()) register_item([](const sdbus::Error*) {});
        });
  }

  void launch(std::promise<std::optional<StartError>> started) {
    // Must follow a successful connect, since the thread uses the connection, the proxy and
    // wake_fd_.
    started_ = std::move(started);
    thread_ = std::thread([this] { run(); });
  }

  // Runs change on the tray thread and returns whether it ran; must not be called from the tray
  // thread, whose loop would then never run the task that done.get() waits for.
  bool update(std::function<void(MvlTray&)> change) override {
    std::future<bool> done;
    {
      std::lock_guard lock(mutex_);
      // ended_ is set and tasks_ drained under this same lock in run, so a task is never queued
      // after that drain.
      if (ended_) return false;
      Task task{[this, change = std::move(change)] {
                  change(item_);
                  // Announcing after the change tells the bus about any new icon or tool tip.
                  announce();
                },
                {}};
      done = task.done.get_future();
      tasks_.push_back(std::move(task));
    }
    wake();
    return done.get();
  }

 private:
  struct Task {
    std::function<void()> run;
    std::promise<bool> done;
  };

  // What the bus was last told, to know which change signals to send.
  struct Announced {
    std::vector<TrayIcon> icon;
    ToolTip tool_tip;
    bool operator==(const Announced&) const = default;
  };

  // A snapshot of the two bus-visible values that can change.
  Announced current() const { return {item_.icon_pixmap(), item_.tool_tip()}; }

  void export_item() {
    // Most properties are constant; IconPixmap and ToolTip read item_ when the getter runs, which
    // happens while the tray thread processes requests.
    item_object_ = sdbus::createObject(*connection_, ITEM_PATH);
    auto& o = *item_object_;
    const auto& sni = ITEM_INTERFACE;
    o.registerProperty("Category").onInterface(sni).withGetter([] { return std::string(MvlTray::CATEGORY); });
    o.registerProperty("Id").onInterface(sni).withGetter([] { return std::string(MvlTray::ID); });
    o.registerProperty("Title").onInterface(sni).withGetter([] { return std::string(MvlTray::TITLE); });
    o.registerProperty("Status").onInterface(sni).withGetter(
        [] { return std::string(MvlTray::ITEM_STATUS); });
    o.registerProperty("WindowId").onInterface(sni).withGetter([] { return std::int32_t{0}; });
    // Icon names and theme paths are all empty, so a host has only IconPixmap to draw.
    for (const char* name :
         {"IconName", "IconThemePath", "OverlayIconName", "AttentionIconName", "AttentionMovieName"}) {
      o.registerProperty(name).onInterface(sni).withGetter([] { return std::string(); });
    }
    o.registerProperty("IconPixmap").onInterface(sni).withGetter([this] {
      return to_bus(item_.icon_pixmap());
    });
    for (const char* name : {"OverlayIconPixmap", "AttentionIconPixmap"}) {
      o.registerProperty(name).onInterface(sni).withGetter([] { return std::vector<Pixmap>(); });
    }
    o.registerProperty("ToolTip").onInterface(sni).withGetter([this] { return to_bus(item_.tool_tip()); });
    // false, so a primary click reaches Activate instead of opening the menu published at
    // MENU_PATH.
    o.registerProperty("ItemIsMenu").onInterface(sni).withGetter([] { return false; });
    o.registerProperty("Menu").onInterface(sni).withGetter([] { return sdbus::ObjectPath(MENU_PATH); });

    o.registerMethod("Activate")
        .onInterface(sni)
        .withInputParamNames("x", "y")
        .implementedAs([this](std::int32_t x, std::int32_t y) {
          // Toggles Vietnamese input through the action channel, then announces whatever changed.
          item_.activate(x, y);
          announce();
        });
    // Accepted so these calls do not fail, but they have no effect.
    o.registerMethod("SecondaryActivate")
        .onInterface(sni)
        .withInputParamNames("x", "y")
        .implementedAs([](std::int32_t, std::int32_t) {});
    o.registerMethod("ContextMenu")
        .onInterface(sni)
        .withInputParamNames("x", "y")
        .implementedAs([](std::int32_t, std::int32_t) {});
    o.registerMethod("Scroll")
        .onInterface(sni)
        .withInputParamNames("delta", "orientation")
        .implementedAs([](std::int32_t, const std::string&) {});

    for (const char* name : {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip"}) {
      o.registerSignal(name).onInterface(sni);
    }
    // Unlike the other change signals, NewStatus carries the new status as its argument.
    o.registerSignal("NewStatus").onInterface(sni).withParameters<std::string>("status");
    o.finishRegistration();
  }

  void export_menu() {
    menu_object_ = sdbus::createObject(*connection_, MENU_PATH);
    auto& o = *menu_object_;
    const auto& dbusmenu = MENU_INTERFACE;
    // The dbusmenu protocol version this object answers for.
    o.registerProperty("Version").onInterface(dbusmenu).withGetter([] { return std::uint32_t{3}; });
    o.registerProperty("TextDirection").onInterface(dbusmenu).withGetter([] { return std::string("ltr"); });
    o.registerProperty("Status").onInterface(dbusmenu).withGetter([] { return std::string("normal"); });
    o.registerProperty("IconThemePath").onInterface(dbusmenu).withGetter([] {
      return std::vector<std::string>();
    });

    o.registerMethod("GetLayout")
        .onInterface(dbusmenu)
        .withInputParamNames("parentId", "recursionDepth", "propertyNames")
        .withOutputParamNames("revision", "layout")
        .implementedAs([](std::int32_t parent, std::int32_t depth, const std::vector<std::string>& names) {
          // Only the root has children. Example: GetLayout(0, -1, {}) gives the root with items 1
          // to 5 and all their properties; GetLayout(3, ...) or depth 0 gives that one item alone.
          if (!menu_has(parent)) unknown_item(parent);
          std::vector<sdbus::Variant> children;
          if (parent == 0 && depth != 0) {
            // Stops at the first id that has no entry, after the last one.
            for (std::int32_t id = 1; menu_entry(id); ++id) {
              children.emplace_back(Layout(id, menu_properties(id, names), std::vector<sdbus::Variant>()));
            }
          }
          return std::make_tuple(MENU_REVISION, Layout(parent, menu_properties(parent, names), children));
        });
    o.registerMethod("GetGroupProperties")
        .onInterface(dbusmenu)
        .withInputParamNames("ids", "propertyNames")
        .withOutputParamNames("properties")
        .implementedAs([](std::vector<std::int32_t> ids, const std::vector<std::string>& names) {
          if (ids.empty()) {
            // No ids means every item, root included: 0 through 5.
            for (std::int32_t id = 0; menu_has(id); ++id) ids.push_back(id);
          }
          std::vector<sdbus::Struct<std::int32_t, ItemProperties>> out;
          for (std::int32_t id : ids) {
            // Unknown ids are skipped here, whereas the single-item methods reject them.
            if (menu_has(id)) out.emplace_back(id, menu_properties(id, names));
          }
          return out;
        });
    o.registerMethod("GetProperty")
        .onInterface(dbusmenu)
        .withInputParamNames("id", "name")
        .withOutputParamNames("value")
        .implementedAs([](std::int32_t id, const std::string& name) {
          if (!menu_has(id)) unknown_item(id);
          auto properties = menu_properties(id, {name});
          // For example, asking a separator for "label" fails, as that property is never set on
          // one.
          if (properties.empty()) throw sdbus::Error(INVALID_ARGS, "no property " + name);
          return properties.begin()->second;
        });
    o.registerMethod("Event")
        .onInterface(dbusmenu)
        .withInputParamNames("id", "eventId", "data", "timestamp")
        .implementedAs(
            [this](std::int32_t id, const std::string& event, const sdbus::Variant&, std::uint32_t) {
              if (!menu_has(id)) unknown_item(id);
              menu_event(id, event);
            });
    o.registerMethod("EventGroup")
        .onInterface(dbusmenu)
        .withInputParamNames("events")
        .withOutputParamNames("idErrors")
        .implementedAs([this](const std::vector<MenuEvent>& events) {
          std::vector<std::int32_t> errors;
          for (const MenuEvent& e : events) {
            // Each event struct is (id, event name, data, timestamp); only the first two are used.
            auto id = std::get<0>(e);
            if (menu_has(id)) {
              menu_event(id, std::get<1>(e));
            } else {
              errors.push_back(id);
            }
          }
          // An error only when every event named an unknown id; in a mix the known ones run and
          // the rest come back in idErrors.
          if (!events.empty() && errors.size() == events.size()) unknown_item(errors.front());
          return errors;
        });
    o.registerMethod("AboutToShow")
        .onInterface(dbusmenu)
        .withInputParamNames("id")
        .withOutputParamNames("needUpdate")
        .implementedAs([](std::int32_t id) {
          if (!menu_has(id)) unknown_item(id);
          // The menu never changes, so it never needs an update.
          return false;
        });
    o.registerMethod("AboutToShowGroup")
        .onInterface(dbusmenu)
        .withInputParamNames("ids")
        .withOutputParamNames("updatesNeeded", "idErrors")
        .implementedAs([](const std::vector<std::int32_t>& ids) {
          std::vector<std::int32_t> errors;
          for (std::int32_t id : ids) {
            if (!menu_has(id)) errors.push_back(id);
          }
          // Never asks for updates; only unknown ids are listed.
          return std::make_tuple(std::vector<std::int32_t>(), errors);
        });

    o.registerSignal("ItemsPropertiesUpdated")
        .onInterface(dbusmenu)
        .withParameters<std::vector<sdbus::Struct<std::int32_t, ItemProperties>>,
                        std::vector<sdbus::Struct<std::int32_t, std::vector<std::string>>>>("updatedProps",
                                                                                            "removedProps");
    o.registerSignal("LayoutUpdated")
        .onInterface(dbusmenu)
        .withParameters<std::uint32_t, std::int32_t>("revision", "parent");
    o.registerSignal("ItemActivationRequested")
        .onInterface(dbusmenu)
        .withParameters<std::int32_t, std::uint32_t>("id", "timestamp");
    o.finishRegistration();
  }

  void menu_event(std::int32_t id, const std::string& event) {
    const MenuEntry* entry = menu_entry(id);
    // Only "clicked" on an entry with an action sends anything; other events and separators only
    // lead to an announce.
    if (event == "clicked" && entry && entry->action) item_.send(*entry->action);
    announce();
  }

  // Sends the change signal of each property that differs from what the bus
  // was last told.
  void announce() {
    Announced now = current();
    // Whole pixmaps and tool tips are compared, so a change that leaves them equal emits nothing.
    if (now.icon != announced_.icon) item_object_->emitSignal("NewIcon").onInterface(ITEM_INTERFACE);
    if (now.tool_tip != announced_.tool_tip)
      item_object_->emitSignal("NewToolTip").onInterface(ITEM_INTERFACE);
    // Kept as the baseline for the next comparison.
    announced_ = std::move(now);
  }

  template <class Done>
  void register_item(Done done) {
    // The reply comes back on the tray thread; done gets null on success or the error, a timeout
    // included.
    watcher_->callMethodAsync("RegisterStatusNotifierItem")
        .onInterface(WATCHER_INTERFACE)
        .withTimeout(START_TIMEOUT)
        .withArguments(bus_name_)
        .uponReplyInvoke(std::move(done));
  }

  // The start's two steps, each answered on this thread: registration, then
  // the host check.
  void begin_start() {
    register_item([this](const sdbus::Error* error) {
      // A failed registration ends the start with a Register error and skips the host check.
      if (error) return finish_start(StartError(StartError::Kind::Register, error_text(*error)));
      watcher_->callMethodAsync("Get")
          .onInterface(PROPERTIES_INTERFACE)
          .withTimeout(START_TIMEOUT)
          .withArguments(WATCHER_INTERFACE, std::string("IsStatusNotifierHostRegistered"))
          .uponReplyInvoke([this](const sdbus::Error* error, sdbus::Variant value) {
            // A host counts only when the call succeeded and returned true; a failed call, a
            // non-bool value or false all give NoHost.
            bool host = !error && value.containsValueOfType<bool>() && value.get<bool>();
            finish_start(host ? std::nullopt : std::optional(StartError(StartError::Kind::NoHost)));
          });
    });
  }

  void finish_start(std::optional<StartError> result) {
    // Only the first result reaches the caller; later calls, such as run's own at shutdown after a
    // good start, do nothing.
    if (!started_) return;
    started_->set_value(std::move(result));
    started_.reset();
  }

  void wake() {
    // A wake before connect created the descriptor is dropped; the loop only polls after connect.
    if (wake_fd_ < 0) return;
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
  }

  // Runs the queued updates; returns false once the service is asked to stop.
  bool run_tasks() {
    // Taken out under the lock and run outside it, so callers of update and stop are never held up
    // by a running task.
    std::deque<Task> tasks;
    {
      std::lock_guard lock(mutex_);
      // Checked before running anything: tasks still queued at a stop are failed by run's shutdown
      // instead.
      if (stopping_) return false;
      std::swap(tasks, tasks_);
    }
    for (Task& task : tasks) {
      try {
        task.run();
      } catch (...) {
        // The caller learns of the failure, and the rethrow ends the loop with the exception's
        // text as the reason.
        task.done.set_value(false);
        throw;
      }
      task.done.set_value(true);
    }
    return true;
  }

  void run() {
    // The reason reported when the loop ends without an exception, as after a stop.
    std::string failure = "the connection was closed";
    try {
      // The baseline is the item as it starts, so the first announce signals only real changes.
      announced_ = current();
      begin_start();
      while (true) {
        // Every waiting bus message is handled before the queue is checked and the loop waits
        // again.
        while (connection_->processPendingRequest()) {}
        if (!run_tasks()) break;
        auto poll_data = connection_->getEventLoopPollData();
        pollfd fds[2] = {{poll_data.fd, poll_data.events, 0}, {wake_fd_, POLLIN, 0}};
        // An interrupted poll just starts another pass.
        if (::poll(fds, 2, poll_data.getPollTimeout()) < 0 && errno != EINTR) {
          throw sdbus::createError(errno, "Failed to wait for the bus");
        }
        if (fds[1].revents & POLLIN) {
          std::uint64_t count;
          // Reading clears the counter, so the next poll blocks again until the next wake.
          [[maybe_unused]] auto n = ::read(wake_fd_, &count, sizeof count);
        }
      }
    } catch (const std::exception& error) { failure = error_text(error); }
    StartError end(StartError::Kind::Connection, failure);
    // Read before finish_start clears started_: an end during the start reaches the caller through
    // the promise and not through end_.
    const bool starting = started_.has_value();
    finish_start(end);
    std::deque<Task> left;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      stopping = stopping_;
      // Recorded only when a started service ended by itself; a requested stop or a failed start
      // leaves end_ empty.
      if (!stopping && !starting) end_ = std::move(end);
      std::swap(left, tasks_);
    }
    // Tasks that arrived too late make their update() return false.
    for (Task& task : left) task.done.set_value(false);
    // A tray that went away by itself: the window learns it in its next frame.
    if (!stopping && !starting) item_.request_repaint();
  }

  // Read and changed only on the tray thread once it has started.
  MvlTray item_;
  const std::string bus_name_;
  Announced announced_;

  // Destroyed in reverse: the match, proxy and objects before their connection.
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IObject> item_object_;
  std::unique_ptr<sdbus::IObject> menu_object_;
  std::unique_ptr<sdbus::IProxy> watcher_;
  sdbus::Slot watcher_match_;

  // -1 until connect creates the eventfd.
  int wake_fd_ = -1;
  // Holds the caller's promise until the start is answered.
  std::optional<std::promise<std::optional<StartError>>> started_;  // tray thread only

  std::thread thread_;
  mutable std::mutex mutex_;  // guards the four below
  std::deque<Task> tasks_;
  bool stopping_ = false;
  bool ended_ = false;
  std::optional<StartError> end_;  // set when the service ended by itself
};

}  // namespace

std::variant<std::unique_ptr<Service>, StartError> start_service(MvlTray item, std::string bus_name,
                                                                 std::stop_token stop) {
  // Returns the running service or why it could not start: a Connection error from connect, or
  // whatever the tray thread answers.
  auto service = std::make_unique<DbusService>(std::move(item), std::move(bus_name));
  try {
    // Failures here come before any thread exists, so the service is just destroyed.
    service->connect();
  } catch (const sdbus::Error& error) { return StartError(StartError::Kind::Connection, error_text(error)); }
  std::promise<std::optional<StartError>> started;
  auto result = started.get_future();
  service->launch(std::move(started));
  {
    // Given up: the tray thread leaves its loop, which fails the start.
    std::stop_callback give_up(stop, [&service] { service->stop(); });
    // Returning here destroys the service, whose destructor stops and joins the thread.
    if (auto error = result.get()) return *error;
  }
  return std::unique_ptr<Service>(std::move(service));
}

}  // namespace marivelle_settings::tray::imp
