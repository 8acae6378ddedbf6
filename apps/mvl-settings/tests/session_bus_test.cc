// Finding the session bus from the environment, and never making one up.
#include "session_bus/session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace marivelle_settings::session_bus {
namespace {

namespace fs = std::filesystem;

// Sets the two variables for one test and puts the old values back after it.
class BusEnvironment : public testing::Test {
 protected:
  // Both variables are saved before any test changes them. The temporary directory name contains a
  // blank so that address escaping gets exercised. mkdtemp fills in the X's in place and returns
  // null on failure.
  void SetUp() override {
    for (auto& [name, saved] : saved_) {
      if (const char* value = std::getenv(name)) saved = value;
    }
    char pattern[] = "/tmp/mvl bus XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    dir_ = pattern;
  }
  // The socket is closed before its directory is removed. Each variable is then set back, or unset
  // if it was absent, so later tests see the environment as it was.
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
    for (auto& [name, saved] : saved_) {
      if (saved) {
        ::setenv(name, saved->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    fs::remove_all(dir_);
  }
  // A null value means unset, which is the convention the case table uses.
  static void set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A listening socket at `path`, as a running bus has.
  void listen_at(const fs::path& path) {
    // bind() creates the socket file at `path`, which is what the address lookup looks for. copy()
    // leaves the last byte of sun_path as the zero from `{}`, so even an over-long path stays
    // terminated.
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    path.string().copy(where.sun_path, sizeof where.sun_path - 1);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  }

  fs::path dir_;
  int socket_ = -1;
  // An empty optional records that the variable was not set when the test began.
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"DBUS_SESSION_BUS_ADDRESS", {}},
                                                                  {"XDG_RUNTIME_DIR", {}}};
};

// The directory holds a socket "bus", a plain "file", and a subdirectory whose "bus" is a regular
// file, so only the top directory counts as a running bus.
TEST_F(BusEnvironment, AddressOnlyOfARunningBus) {
  listen_at(dir_ / "bus");
  std::ofstream(dir_ / "file") << "x";
  fs::create_directory(dir_ / "not-a-bus");
  std::ofstream(dir_ / "not-a-bus" / "bus") << "x";
  const std::string runtime = dir_.string(), plain = (dir_ / "not-a-bus").string();
  // The directory's blanks are escaped in the address.
  std::string escaped = "unix:path=";
  // Each blank becomes %20, so ".../mvl bus X/bus" is expected as "unix:path=.../mvl%20bus X/bus"
  // with every blank escaped the same way.
  for (char c : runtime + "/bus") escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  struct Case {
    const char* name;
    const char* address;  // DBUS_SESSION_BUS_ADDRESS; unset when null
    const char* runtime;  // XDG_RUNTIME_DIR; unset when null
    // The cases show the rules. A given address wins over the runtime directory. An empty address
    // counts as unset. "disabled:" alone means no bus, but it gives way to a runtime socket. A
    // regular file named "bus" is not a bus.
    std::optional<std::string> found;
  } const cases[] = {
      {"Given", "unix:path=/somewhere/bus", nullptr, "unix:path=/somewhere/bus"},
      {"GivenWinsOverRuntime", "unix:abstract=x", runtime.c_str(), "unix:abstract=x"},
      {"RuntimeSocket", nullptr, runtime.c_str(), escaped},
      {"EmptyIsUnset", "", runtime.c_str(), escaped},
      {"RuntimeWithoutSocket", nullptr, plain.c_str(), std::nullopt},
      {"Nothing", nullptr, nullptr, std::nullopt},
      {"NoBusPlaceholder", "disabled:", nullptr, std::nullopt},
      {"PlaceholderYieldsToRuntime", "disabled:", runtime.c_str(), escaped},
  };
  // Both variables are set for every case, so no value leaks from one case into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set("DBUS_SESSION_BUS_ADDRESS", c.address);
    set("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(address(), c.found);
  }
}

TEST_F(BusEnvironment, WithoutABusNothingConnectsOrAutolaunches) {
  set("DBUS_SESSION_BUS_ADDRESS", nullptr);
  set("XDG_RUNTIME_DIR", (dir_ / "none").c_str());
  // With no address and no socket, forbid_autolaunch writes "disabled:" into the variable.
  // connect() must then fail with sdbus::Error carrying NO_BUS_TEXT instead of connecting or
  // starting a bus.
  forbid_autolaunch();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
  try {
    (void)connect();
    ADD_FAILURE() << "connected without a bus";
  } catch (const sdbus::Error& error) { EXPECT_EQ(error.getMessage(), NO_BUS_TEXT); }

  // A bus that is there is left as found.
  set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere/bus");
  // A second call with a real address in place leaves it unchanged.
  forbid_autolaunch();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/somewhere/bus");
}

}  // namespace
}  // namespace marivelle_settings::session_bus
