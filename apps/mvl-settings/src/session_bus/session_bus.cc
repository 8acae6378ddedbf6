#include "session_bus/session_bus.h"

#include <sdbus-c++/sdbus-c++.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace marivelle_settings::session_bus {
namespace {

// A D-Bus address value: bytes other than these are written as %XX.
std::string escape(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> address() {
  const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (given && *given && given != NO_BUS_ADDRESS) return std::string(given);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return std::nullopt;
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
  return "unix:path=" + escape(socket);
}

void forbid_autolaunch() {
  if (!address()) ::setenv("DBUS_SESSION_BUS_ADDRESS", std::string(NO_BUS_ADDRESS).c_str(), 1);
}

std::unique_ptr<sdbus::IConnection> connect() {
  if (!address()) throw sdbus::Error("org.freedesktop.DBus.Error.NoServer", std::string(NO_BUS_TEXT));
  // sd-bus finds the same address, and never starts a bus itself. (Connecting
  // to the address explicitly leaks the half-made bus when that fails.)
  return sdbus::createSessionBusConnection();
}

}  // namespace marivelle_settings::session_bus
