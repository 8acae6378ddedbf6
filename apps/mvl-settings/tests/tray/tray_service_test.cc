// The tray item on a private session bus (session_bus.sh starts one per test),
// seen from a panel's side through a fake StatusNotifierWatcher.
#include "tray/icons.h"
#include "tray/tray.h"
#include "tray/tray_action.h"

#include "fake_watcher.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace marivelle_settings::tray {
namespace {

using namespace std::chrono_literals;
using testing::FakeWatcher;

// Interface names for the proxies below: item and property calls go to /StatusNotifierItem, menu
// calls to /MenuBar, and property reads use PROPERTIES with ITEM as the argument naming the
// interface.
const std::string ITEM = "org.kde.StatusNotifierItem";
const std::string MENU = "com.canonical.dbusmenu";
const std::string PROPERTIES = "org.freedesktop.DBus.Properties";

using Pixmap = sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;
using ToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;
using Layout =
    sdbus::Struct<std::int32_t, std::map<std::string, sdbus::Variant>, std::vector<sdbus::Variant>>;

// Builds the pixmap a panel should see for a state by loading that state's icon and converting it
// from RGBA to ARGB, so property checks compare against the icon files rather than fixed bytes.
Pixmap pixmap_of(HookMode mode) {
  auto icon = rgba_to_argb(*load_icon_rgba(state_png(mode)).icon);
  return Pixmap(icon.width, icon.height, icon.argb);
}

// A panel's view of the item, on a connection of its own whose loop thread
// collects the item's signals.
class Panel {
 public:
  // The panel has a connection of its own, so its synchronous calls and the item's handling of
  // them run on different connections. Signal handlers must be registered before
  // finishRegistration, and the event loop starts last, so no signal can arrive before its handler
  // exists.
  explicit Panel(const std::string& item_name)
      : connection_(sdbus::createSessionBusConnection()),
        item_(sdbus::createProxy(*connection_, item_name, "/StatusNotifierItem")),
        menu_(sdbus::createProxy(*connection_, item_name, "/MenuBar")),
        bus_(sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus")) {
    // Only these four signals are recorded. Each handler runs on the loop thread, appends under
    // mutex_ and wakes wait_signals.
    for (const char* name : {"NewIcon", "NewToolTip", "NewTitle", "NewStatus"}) {
      // The lambda captures a pointer to a string literal, which outlives the handler.
      item_->registerSignalHandler(ITEM, name, [this, name](sdbus::Signal&) {
        std::lock_guard lock(mutex_);
        signals_.push_back(name);
        changed_.notify_all();
      });
    }
    item_->finishRegistration();
    menu_->finishRegistration();
    bus_->finishRegistration();
    connection_->enterEventLoopAsync();
  }
  // Members are destroyed after this body in reverse order of declaration: the proxies first, then
  // connection_. Leaving the loop first means no handler runs while they go.
  ~Panel() { connection_->leaveEventLoop(); }

  sdbus::IProxy& item() { return *item_; }
  sdbus::IProxy& menu() { return *menu_; }

  // One GetAll call returns every property of the item interface. PublishesEveryProperty counts
  // these entries.
  std::map<std::string, sdbus::Variant> item_properties() {
    std::map<std::string, sdbus::Variant> all;
    item_->callMethod("GetAll").onInterface(PROPERTIES).withArguments(ITEM).storeResultsTo(all);
    return all;
  }

  // Waits at most five seconds for count signals in total, then returns a copy of all of them in
  // arrival order. signals_ is never cleared, so counts are cumulative: wait_signals(4) after
  // wait_signals(2) waits for two more. On timeout it returns fewer, and the caller's check
  // reports that.
  std::vector<std::string> wait_signals(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return signals_.size() >= count; });
    return signals_;
  }

  // Asks the bus daemon through bus_, the proxy for org.freedesktop.DBus.
  bool has_owner(const std::string& name) {
    bool owned = false;
    bus_->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withArguments(name)
        .storeResultsTo(owned);
    return owned;
  }

  // Lists every name on the bus, unique and well-known alike.
  std::vector<std::string> names() {
    std::vector<std::string> all;
    bus_->callMethod("ListNames").onInterface("org.freedesktop.DBus").storeResultsTo(all);
    return all;
  }

  // Asks until the name is gone; its owner's disconnection reaches the bus
  // daemon on its own schedule.
  bool wait_released(const std::string& name) {
    // 200 tries, 10 ms apart, give roughly two seconds before the method returns false.
    for (int i = 0; i < 200; ++i) {
      if (!has_owner(name)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  // Declared first, so it is destroyed last, after the proxies made on it.
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IProxy> item_;
  std::unique_ptr<sdbus::IProxy> menu_;
  std::unique_ptr<sdbus::IProxy> bus_;
  // Guards signals_ between the loop thread that appends to it and the test thread that waits on
  // it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> signals_;
};

class TrayService : public ::testing::Test {
 protected:
  // Besides the bus check, SetUp drains channel::CHANNEL, which is shared by every test, so each
  // test's take_all sees only the actions its own calls posted.
  void SetUp() override {
    // Never run against the user's desktop: its panel would show the items.
    if (!std::getenv("MVL_PRIVATE_SESSION_BUS")) GTEST_SKIP() << "run under tests/tray/session_bus.sh";
    (void)channel::CHANNEL.take_all();
  }

  // The repaint callback only counts calls. The tests expect one call for an activation, one when
  // the bus dies, and none for set_state.
  Tray start() {
    return Tray::start([this] { ++repaints_; });
  }

  // Atomic because the callback may run on a thread other than the test's, for example when the
  // tray notices its bus has died.
  std::atomic<int> repaints_{0};
};

TEST_F(TrayService, OwnsItsNameAndRegistersIt) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running()) << tray.error()->display();
  EXPECT_FALSE(tray.error());
  EXPECT_EQ(tray.state(), HookMode::Vietnamese);
  // Expected name form: the item prefix, then the process id, then a per-start number.
  const std::string prefix = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
  // rfind with position 0 is a starts-with check. The number after the prefix is parsed below.
  ASSERT_EQ(tray.bus_name().rfind(prefix, 0), 0u) << tray.bus_name();

  Panel panel(tray.bus_name());
  EXPECT_TRUE(panel.has_owner(tray.bus_name()));
  // The fake watcher saw exactly one registration, carrying this name.
  EXPECT_EQ(watcher.registered(), std::vector<std::string>{tray.bus_name()});
  // The watcher read the item while the start waited for its answer.
  EXPECT_EQ(watcher.ids_read(), std::vector<std::string>{"marivelle-settings"});

  // Each start takes the next number.
  unsigned first = std::stoul(tray.bus_name().substr(prefix.size()));
  // Assigning a default Tray drops the first one. The daemon learns of the released name on its
  // own schedule, so the test waits before starting again. Example: if the first name ends in -3,
  // the second must end in -4, so the freed number is not reused.
  tray = Tray();
  EXPECT_TRUE(panel.wait_released(prefix + std::to_string(first)));
  Tray second = start();
  ASSERT_TRUE(second.running());
  EXPECT_EQ(second.bus_name(), prefix + std::to_string(first + 1));
}

TEST_F(TrayService, PublishesEveryProperty) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  Panel panel(tray.bus_name());
  // Read once after start. Each expectation below indexes this single snapshot.
  auto all = panel.item_properties();

  // Nine text properties. The empty names mean that the item publishes no icon names, only
  // pixmaps.
  const std::pair<const char*, const char*> TEXTS[] = {
      {"Id", "marivelle-settings"}, {"Title", "Marivelle"},    {"Category", "ApplicationStatus"},
      {"Status", "Active"},         {"IconName", ""},          {"IconThemePath", ""},
      {"OverlayIconName", ""},      {"AttentionIconName", ""}, {"AttentionMovieName", ""},
  };
  for (auto [name, value] : TEXTS) {
    SCOPED_TRACE(name);
    // ASSERT stops the loop before operator[] below could insert a default entry for a missing
    // key.
    ASSERT_TRUE(all.count(name));
    EXPECT_EQ(all[name].get<std::string>(), value);
  }
  EXPECT_EQ(all["WindowId"].get<std::int32_t>(), 0);
  EXPECT_FALSE(all["ItemIsMenu"].get<bool>());
  EXPECT_EQ(all["Menu"].get<sdbus::ObjectPath>(), "/MenuBar");
  EXPECT_EQ(all["IconPixmap"].get<std::vector<Pixmap>>(),
            std::vector<Pixmap>{pixmap_of(HookMode::Vietnamese)});
  EXPECT_TRUE(all["OverlayIconPixmap"].get<std::vector<Pixmap>>().empty());
  EXPECT_TRUE(all["AttentionIconPixmap"].get<std::vector<Pixmap>>().empty());
  EXPECT_EQ(all["ToolTip"].get<ToolTip>(), ToolTip("", {}, "Marivelle", "Marivelle — Tiếng Việt"));
  // Nine texts plus WindowId, ItemIsMenu, Menu, the three pixmap lists and ToolTip make 16, so no
  // extra property is published.
  EXPECT_EQ(all.size(), 16u);
}

TEST_F(TrayService, PrimaryClickPostsOneToggle) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  Panel panel(tray.bus_name());
  // The call is sent when the temporary invoker is destroyed at the end of the statement and waits
  // for the reply, so the item has handled it before the next line checks the channel.
  panel.item().callMethod("SecondaryActivate").onInterface(ITEM).withArguments(1, 2);
  panel.item().callMethod("Scroll").onInterface(ITEM).withArguments(3, std::string("vertical"));
  EXPECT_TRUE(channel::CHANNEL.take_all().empty());
  EXPECT_EQ(repaints_, 0);

  // Only the primary activation posts an action and asks for one repaint. The click position does
  // not matter.
  panel.item().callMethod("Activate").onInterface(ITEM).withArguments(5, 7);
  EXPECT_EQ(channel::CHANNEL.take_all(), std::vector{TrayAction::ToggleVietnamese});
  EXPECT_EQ(repaints_, 1);
}

TEST_F(TrayService, MenuLayoutHasFiveEntriesInOrder) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  Panel panel(tray.bus_name());
  std::uint32_t revision = 0;
  Layout root;
  // Parent 0 with depth -1 asks for the whole tree. An empty property list asks for every
  // property.
  panel.menu()
      .callMethod("GetLayout")
      .onInterface(MENU)
      .withArguments(0, -1, std::vector<std::string>())
      .storeResultsTo(revision, root);
  // The root has id 0, and its children are wrapped in variants holding the same Layout struct.
  EXPECT_EQ(std::get<0>(root), 0);
  EXPECT_EQ(std::get<1>(root).at("children-display").get<std::string>(), "submenu");

  struct Entry {
    std::int32_t id;
    std::string label;  // empty: a separator
  };
  // Ids 1 to 5 in display order. Id 4 is the separator.
  const Entry ENTRIES[] = {
      {1, "Chuyển Việt/Anh"}, {2, "Mở cấu hình"}, {3, "Tải lại cấu hình"}, {4, ""}, {5, "Thoát"},
  };
  const auto& children = std::get<2>(root);
  // ASSERT keeps the indexing into ENTRIES below in range.
  ASSERT_EQ(children.size(), std::size(ENTRIES));
  for (std::size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    auto child = children[i].get<Layout>();
    auto& props = std::get<1>(child);
    EXPECT_EQ(std::get<0>(child), ENTRIES[i].id);
    EXPECT_TRUE(std::get<2>(child).empty());
    // Separators carry a type and no label. Ordinary entries carry a label and no type.
    if (ENTRIES[i].label.empty()) {
      EXPECT_EQ(props.at("type").get<std::string>(), "separator");
      EXPECT_FALSE(props.count("label"));
    } else {
      EXPECT_EQ(props.at("label").get<std::string>(), ENTRIES[i].label);
      EXPECT_FALSE(props.count("type"));
    }
    EXPECT_TRUE(props.at("enabled").get<bool>());
    EXPECT_TRUE(props.at("visible").get<bool>());
  }

  // A depth of 0 gives the root alone; a property list limits the properties.
  root = Layout();
  // Depth 0 returns the root without children. Filtering to "label" leaves the root with no
  // properties, since the root has no label.
  panel.menu()
      .callMethod("GetLayout")
      .onInterface(MENU)
      .withArguments(0, 0, std::vector<std::string>{"label"})
      .storeResultsTo(revision, root);
  EXPECT_TRUE(std::get<1>(root).empty());
  EXPECT_TRUE(std::get<2>(root).empty());
  // Parent id 9 is not in the menu, so the call fails and the invoker throws sdbus::Error.
  EXPECT_THROW(panel.menu()
                   .callMethod("GetLayout")
                   .onInterface(MENU)
                   .withArguments(9, -1, std::vector<std::string>())
                   .storeResultsTo(revision, root),
               sdbus::Error);
}

TEST_F(TrayService, MenuClicksPostTheirActionsInOrder) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  Panel panel(tray.bus_name());
  // Sends Event with the id, the event name, empty data and timestamp 0. Like every call here, it
  // returns only after the item has answered.
  auto click = [&](std::int32_t id, const char* event = "clicked") {
    panel.menu().callMethod("Event").onInterface(MENU).withArguments(
        id, std::string(event), sdbus::Variant(std::string()), std::uint32_t{0});
  };

  // Clicking the separator (id 4) posts nothing.
  const std::pair<std::int32_t, std::optional<TrayAction>> CLICKS[] = {
      {1, TrayAction::ToggleVietnamese},
      {2, TrayAction::OpenSettings},
      {3, TrayAction::ReloadConfig},
      {4, std::nullopt},
      {5, TrayAction::Quit},
  };
  for (auto [id, action] : CLICKS) {
    SCOPED_TRACE(id);
    click(id);
    // Taking after each click pairs every posted action with the id that caused it.
    auto taken = channel::CHANNEL.take_all();
    EXPECT_EQ(taken, action ? std::vector{*action} : std::vector<TrayAction>{});
  }

  // Hovering sends nothing; several clicks before the window's next frame
  // arrive in click order, none merged.
  click(1, "hovered");
  // Four clicks with nothing taken in between queue four actions in click order. The two repeated
  // toggles stay separate.
  click(3);
  click(5);
  click(1);
  click(1);
  EXPECT_EQ(channel::CHANNEL.take_all(),
            (std::vector{TrayAction::ReloadConfig, TrayAction::Quit, TrayAction::ToggleVietnamese,
                         TrayAction::ToggleVietnamese}));
  // Id 6 is unknown: the reply is an error and nothing is posted.
  EXPECT_THROW(click(6), sdbus::Error);
  EXPECT_TRUE(channel::CHANNEL.take_all().empty());

  // Starting from true means the false result below can only come from the reply.
  bool need_update = true;
  panel.menu().callMethod("AboutToShow").onInterface(MENU).withArguments(0).storeResultsTo(need_update);
  EXPECT_FALSE(need_update);
}

TEST_F(TrayService, SetStateAnnouncesIconAndToolTip) {
  FakeWatcher watcher(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  Panel panel(tray.bus_name());

  // set_state is called from the test thread while the item lives on the tray's own connection.
  tray.set_state(HookMode::English);
  EXPECT_EQ(tray.state(), HookMode::English);
  // set_state returned after the announcement, so the new values are there.
  auto all = panel.item_properties();
  EXPECT_EQ(all["IconPixmap"].get<std::vector<Pixmap>>(), std::vector<Pixmap>{pixmap_of(HookMode::English)});
  EXPECT_EQ(std::get<3>(all["ToolTip"].get<ToolTip>()), "Marivelle — English");
  // Exactly two signals, the icon first and then the tooltip.
  EXPECT_EQ(panel.wait_signals(2), (std::vector<std::string>{"NewIcon", "NewToolTip"}));

  // The same state again sends nothing: the next change's two signals follow
  // the first two directly.
  tray.set_state(HookMode::English);
  // If repeating English sent nothing, Vietnamese brings the total to four.
  tray.set_state(HookMode::Vietnamese);
  EXPECT_EQ(panel.wait_signals(4).size(), 4u);
  all = panel.item_properties();
  EXPECT_EQ(all["IconPixmap"].get<std::vector<Pixmap>>(),
            std::vector<Pixmap>{pixmap_of(HookMode::Vietnamese)});
  EXPECT_EQ(std::get<3>(all["ToolTip"].get<ToolTip>()), "Marivelle — Tiếng Việt");

  // A third state with its own tooltip text. Its two signals make six in total.
  tray.set_state(HookMode::External);
  EXPECT_EQ(std::get<3>(panel.item_properties()["ToolTip"].get<ToolTip>()),
            "Marivelle — Đang nhường cho bộ gõ Windows");
  EXPECT_EQ(panel.wait_signals(6).size(), 6u);
  // State changes never ask the window for a frame.
  EXPECT_EQ(repaints_, 0);
}

TEST_F(TrayService, DroppingTheTrayReleasesItsName) {
  FakeWatcher watcher(true);
  // optional lets the test drop the Tray at a chosen point while keeping its name.
  std::optional<Tray> tray = start();
  ASSERT_TRUE(tray->running());
  const std::string name = tray->bus_name();
  Panel panel(name);
  ASSERT_TRUE(panel.has_owner(name));
  tray.reset();
  EXPECT_TRUE(panel.wait_released(name));
}

TEST_F(TrayService, RegistersAgainWithANewWatcher) {
  auto watcher = std::make_unique<FakeWatcher>(true);
  Tray tray = start();
  ASSERT_TRUE(tray.running());
  // Dropping the first watcher and creating a second one looks to the tray like a new watcher
  // appearing.
  watcher.reset();
  watcher = std::make_unique<FakeWatcher>(true);
  // The tray registers again without any call from the test, within five seconds.
  ASSERT_TRUE(watcher->wait_registered(1, 5s));
  EXPECT_EQ(watcher->registered(), std::vector<std::string>{tray.bus_name()});
  EXPECT_EQ(watcher->ids_read(), std::vector<std::string>{"marivelle-settings"});

  // The item still answers after the watcher changed.
  Panel panel(tray.bus_name());
  panel.item().callMethod("Activate").onInterface(ITEM).withArguments(0, 0);
  EXPECT_EQ(channel::CHANNEL.take_all(), std::vector{TrayAction::ToggleVietnamese});
}

// One start-failure case: which watcher to run, how to change the bus address, and the expected
// error.
struct StartFailure {
  const char* name;
  std::optional<bool> watcher_host;  // no watcher when empty
  const char* bus_address;           // replaces the session bus when set; "" unsets it
  StartError::Kind kind;
  std::string display;  // the whole text, or its beginning when it ends in "…"
};

// Entries ending in "…" compare only their beginning, because the bus library's own error text
// follows it.
const StartFailure START_FAILURES[] = {
    {"NoWatcher", std::nullopt, nullptr, StartError::Kind::Register,
     "không mở được tray: failed to register to the StatusNotifierWatcher: The name "
     "org.kde.StatusNotifierWatcher was not provided by any .service files"},
    {"NoHost", false, nullptr, StartError::Kind::NoHost, "không mở được tray: no StatusNotifierHost exists"},
    {"BadBusAddress", std::nullopt, "nonsense", StartError::Kind::Connection,
     "không mở được tray: D-Bus connection error: …"},
    {"MissingBus", std::nullopt, "unix:path=/nonexistent/bus", StartError::Kind::Connection,
     "không mở được tray: D-Bus connection error: …"},
    // No address and no $XDG_RUNTIME_DIR: refused without starting a bus.
    {"NoSessionBus", std::nullopt, "", StartError::Kind::Connection,
     "không mở được tray: D-Bus connection error: no session bus: DBUS_SESSION_BUS_ADDRESS is not set and "
     "there is no $XDG_RUNTIME_DIR/bus"},
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const StartFailure& c, std::ostream* out) { *out << c.name; }

class TrayStartFailure : public TrayService, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(TrayStartFailure, ReportsWhyAndKeepsNothing) {
  const StartFailure& c = GetParam();
  std::optional<FakeWatcher> watcher;
  if (c.watcher_host) watcher.emplace(*c.watcher_host);
  // Both variables are saved because the "" case unsets them, and everything after start must use
  // the test's own bus again.
  std::string saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> saved_runtime =
      runtime ? std::optional<std::string>(runtime) : std::nullopt;
  // An empty address unsets both variables, a non-empty one replaces the address, and nullptr
  // leaves both as they are.
  if (c.bus_address && !*c.bus_address) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
  } else if (c.bus_address) {
    setenv("DBUS_SESSION_BUS_ADDRESS", c.bus_address, 1);
  }
  Tray tray = start();
  // Restored right after start, so the Panel below connects to the usual bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  if (saved_runtime) setenv("XDG_RUNTIME_DIR", saved_runtime->c_str(), 1);

  EXPECT_FALSE(tray.running());
  EXPECT_TRUE(tray.bus_name().empty());
  ASSERT_TRUE(tray.error());
  EXPECT_EQ(tray.error()->kind(), c.kind);
  std::string text = tray.error()->display();
  const std::string ellipsis = "…";
  // Example: the BadBusAddress text must begin with the prefix and be longer than it, since the
  // bus error's text follows.
  if (c.display.ends_with(ellipsis)) {
    std::string head = c.display.substr(0, c.display.size() - ellipsis.size());
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_GT(text.size(), head.size()) << "the bus error's text is missing";
  } else {
    EXPECT_EQ(text, c.display);
  }

  // No item name is left behind, and a Tray that did not start only records
  // states.
  if (!c.bus_address) {
    // The item name is a placeholder. Only the bus_ proxy is used, for ListNames and NameHasOwner.
    Panel panel("org.freedesktop.DBus");
    const std::string prefix = "org.kde.StatusNotifierItem-";
    // Any name with the item prefix that is still on the bus must be released in time.
    for (const std::string& name : panel.names()) {
      if (name.rfind(prefix, 0) == 0) { EXPECT_TRUE(panel.wait_released(name)) << name; }
    }
  }
  // A tray that never started still records the state it is given.
  tray.set_state(HookMode::English);
  EXPECT_EQ(tray.state(), HookMode::English);
}

// Each instance is named after its case, for example
// Start/TrayStartFailure.ReportsWhyAndKeepsNothing/NoHost.
INSTANTIATE_TEST_SUITE_P(Start, TrayStartFailure, ::testing::ValuesIn(START_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

// A session bus of the test's own, which it can kill; the session bus of the
// process is this one while it lives.
class PrivateBus {
 public:
  // Starts dbus-daemon listening on a socket in a fresh temporary folder. The daemon prints its
  // address on descriptor 3, which is the write end of a pipe, and its standard error goes to
  // /dev/null.
  PrivateBus() : saved_(std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    char pattern[] = "/tmp/mvl-tray-bus-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    int address[2];
    // Without a pipe nothing is spawned, and address_ stays empty, so up() is false.
    if (::pipe(address) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, address[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string listen = "--address=unix:path=" + dir_ + "/bus";
    std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork",
                                     "--nopidfile", listen,      "--print-address=3"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // environ is passed so the daemon inherits this process's environment.
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(address[1]);
    // The parent closed its write end just before this, so read sees end of file if the daemon
    // exits without printing. The address is read one byte at a time, up to the first newline.
    std::string line;
    char c;
    while (::read(address[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(address[0]);
    // From here on, a tray started in this process connects to the private bus.
    if (!line.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", line.c_str(), 1);
    address_ = line;
  }
  // Kills the daemon, restores the saved address and removes the socket folder.
  ~PrivateBus() {
    kill();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // True only if the daemon was spawned and printed an address.
  bool up() const { return pid_ > 0 && !address_.empty(); }
  // SIGKILL gives the daemon no orderly shutdown. waitpid reaps it, and resetting pid_ makes a
  // second call, such as the destructor's after an explicit kill, do nothing.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string saved_;
  std::string dir_;
  std::string address_;
  pid_t pid_ = -1;
};

// A tray whose bus goes away says so instead of claiming to run, and asks the
// window for a frame to notice.
TEST_F(TrayService, EndsWhenItsBusDies) {
  PrivateBus bus;
  ASSERT_TRUE(bus.up());
  // Kept in an optional so it can be dropped before the bus dies.
  std::optional<FakeWatcher> watcher(std::in_place, true);
  Tray tray = start();
  ASSERT_TRUE(tray.running()) << tray.error()->display();
  watcher.reset();  // its connection would end with the bus too
  EXPECT_EQ(repaints_, 0);

  bus.kill();
  // Polls for up to 500 × 10 ms, that is five seconds, for the tray to notice.
  for (int i = 0; i < 500 && tray.running(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(tray.running());
  EXPECT_TRUE(tray.bus_name().empty());
  ASSERT_TRUE(tray.error());
  EXPECT_EQ(tray.error()->kind(), StartError::Kind::Connection);
  const std::string head = "không mở được tray: D-Bus connection error: ";
  const std::string text = tray.error()->display();
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_GT(text.size(), head.size()) << "the bus error's text is missing";
  // Records the bus error's text in the test report.
  RecordProperty("error", text);
  // Exactly one repaint, so the window gets a frame in which to show the error.
  EXPECT_EQ(repaints_, 1);

  // Changes are only recorded now, without waiting for the ended thread.
  tray.set_state(HookMode::English);
  // set_state returns without waiting for the tray's ended thread.
  EXPECT_EQ(tray.state(), HookMode::English);
}

// A watcher that never answers must not hold the window: the registration
// gives up after its short timeout.
TEST_F(TrayService, SilentWatcherFailsTheStart) {
  // This watcher receives the registration but never replies.
  FakeWatcher watcher(true, FakeWatcher::Reply::Never);
  auto begin = std::chrono::steady_clock::now();
  Tray tray = start();
  auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  // Reports how long the start waited before giving up.
  RecordProperty("waited_ms", std::to_string(waited.count()));
  EXPECT_FALSE(tray.running());
  ASSERT_TRUE(tray.error());
  EXPECT_EQ(tray.error()->kind(), StartError::Kind::Register);
  // The registration call did reach the watcher, so the failure came from the missing reply.
  EXPECT_TRUE(watcher.wait_registered(1, 1s));
}

// A start given up while the watcher keeps it waiting (the window closes)
// returns at once, long before the registration's timeout, and leaves
// nothing on the bus.
TEST_F(TrayService, StartGivenUpReturnsAtOnce) {
  FakeWatcher watcher(true, FakeWatcher::Reply::Never);
  std::stop_source stop;
  std::optional<Tray> tray;
  // start blocks while the watcher stays silent, so it runs on its own thread with an empty
  // repaint callback and the stop token.
  std::thread starting([&] { tray = Tray::start({}, stop.get_token()); });
  // Waiting until the call reaches the watcher makes the stop land while the start is waiting for
  // the reply.
  ASSERT_TRUE(watcher.wait_registered(1, 1s));
  const auto asked = std::chrono::steady_clock::now();
  stop.request_stop();
  starting.join();
  const auto took = std::chrono::steady_clock::now() - asked;
  // Well under the registration's timeout.
  EXPECT_LT(took, 500ms);
  RecordProperty("returned_ms",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  ASSERT_TRUE(tray);
  EXPECT_FALSE(tray->running());
  EXPECT_TRUE(tray->bus_name().empty());
  // The name comes from the watcher, since the Tray that was given up reports an empty one.
  const std::string name = watcher.registered().front();
  Panel panel(name);
  EXPECT_TRUE(panel.wait_released(name));
}

}  // namespace
}  // namespace marivelle_settings::tray
