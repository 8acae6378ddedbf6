// The session bus, only when one is already running. Asked for a session bus
// that does not exist, D-Bus libraries start one of their own (dbus-launch
// with a dbus-daemon), which outlives the program that asked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sdbus {
class IConnection;
}

namespace marivelle_settings::session_bus {

// Put in DBUS_SESSION_BUS_ADDRESS when there is no bus: an address of no known
// transport, which D-Bus libraries refuse without starting anything.
inline constexpr std::string_view NO_BUS_ADDRESS = "disabled:";

// The bus error's text when there is none.
inline constexpr std::string_view NO_BUS_TEXT =
    "no session bus: DBUS_SESSION_BUS_ADDRESS is not set and there is no $XDG_RUNTIME_DIR/bus";

// DBUS_SESSION_BUS_ADDRESS when it is set, not empty and not NO_BUS_ADDRESS,
// else $XDG_RUNTIME_DIR/bus as a "unix:path=" address when that is a socket;
// none otherwise.
std::optional<std::string> address();

// When address() finds no bus, sets DBUS_SESSION_BUS_ADDRESS to
// NO_BUS_ADDRESS for this process and every program it starts. Call before any
// thread is started.
void forbid_autolaunch();

// A connection to the session bus when address() finds one; throws
// sdbus::Error (with NO_BUS_TEXT when there is none).
std::unique_ptr<sdbus::IConnection> connect();

}  // namespace marivelle_settings::session_bus
