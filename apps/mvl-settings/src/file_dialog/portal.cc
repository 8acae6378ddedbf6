// The desktop portal's file chooser over the session bus.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sdbus-c++/sdbus-c++.h>
#include <string>
#include <utility>
#include <vector>

#include "file_dialog/file_dialog.h"
#include "session_bus/session_bus.h"

namespace marivelle_settings::file_dialog {
namespace {

constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* FILE_CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST = "org.freedesktop.portal.Request";
constexpr const char* BUS = "org.freedesktop.DBus";

// a(sa(us)): named filters of (kind, pattern); kind 0 is a glob.
using Patterns = std::vector<sdbus::Struct<std::uint32_t, std::string>>;
using Filter = sdbus::Struct<std::string, Patterns>;

Filter json_filter() { return Filter{std::string("JSON"), Patterns{{0u, std::string("*.json")}}}; }

Answer unavailable(std::string reason) { return {Answer::Kind::Unavailable, {}, std::move(reason)}; }

// The object path the portal gives the request: the caller's unique name
// without its colon, dots made underscores, then the token.
std::string request_path(const std::string& unique_name, const std::string& token) {
  std::string sender = unique_name.empty() || unique_name[0] != ':' ? unique_name : unique_name.substr(1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(PORTAL_PATH) + "/request/" + sender + "/" + token;
}

struct Response {
  std::uint32_t code = 2;
  std::map<std::string, sdbus::Variant> results;
};

// Asks the portal to take down the dialog of a request nobody waits for any
// more; no answer is awaited.
void close_request(sdbus::IConnection& bus, const std::string& path) {
  try {
    auto request = sdbus::createProxy(bus, PORTAL, path);
    request->callMethod("Close").onInterface(REQUEST).dontExpectReply();
  } catch (const sdbus::Error&) {
    // The portal is gone or the request already ended: nothing to close.
  }
}

}  // namespace

Answer ask_portal(const Request& request, std::stop_token stop) {
  static std::atomic<unsigned> serial{0};
  try {
    auto bus = session_bus::connect();
    const std::string token = "marivelle_" + std::to_string(getpid()) + "_" + std::to_string(++serial);

    std::optional<Response> response;
    bool portal_gone = false;
    // Subscribed before the call, at the path the portal will use, so that an
    // early answer is not missed.
    auto listen = [&](const std::string& path) {
      auto proxy = sdbus::createProxy(*bus, PORTAL, path);
      proxy->uponSignal("Response")
          .onInterface(REQUEST)
          .call([&](std::uint32_t code, std::map<std::string, sdbus::Variant> results) {
            response = Response{code, std::move(results)};
          });
      proxy->finishRegistration();
      return proxy;
    };
    const std::string expected = request_path(bus->getUniqueName(), token);
    auto request_proxy = listen(expected);
    // A portal that goes away before answering never will.
    auto bus_proxy = sdbus::createProxy(*bus, BUS, "/org/freedesktop/DBus");
    bus_proxy->uponSignal("NameOwnerChanged")
        .onInterface(BUS)
        .call([&](const std::string& name, const std::string&, const std::string& owner) {
          if (name == PORTAL && owner.empty()) portal_gone = true;
        });
    bus_proxy->finishRegistration();

    std::map<std::string, sdbus::Variant> options;
    options["handle_token"] = sdbus::Variant(token);
    options["filters"] = sdbus::Variant(std::vector<Filter>{json_filter()});
    options["current_filter"] = sdbus::Variant(json_filter());
    if (request.save) options["current_name"] = sdbus::Variant(request.proposed_name);

    auto portal = sdbus::createProxy(*bus, PORTAL, PORTAL_PATH);
    // Called without blocking, so that a portal that never replies can still
    // be left when the question is withdrawn.
    std::optional<sdbus::ObjectPath> handle;
    std::optional<std::string> refused;
    // No parent window and no title: the desktop's defaults.
    portal->callMethodAsync(request.save ? "SaveFile" : "OpenFile")
        .onInterface(FILE_CHOOSER)
        .withArguments(std::string(), std::string(), options)
        .uponReplyInvoke([&](const sdbus::Error* error, sdbus::ObjectPath path) {
          if (error) {
            refused = error->getMessage();
          } else {
            handle = std::move(path);
          }
        });
    bool handle_heard = false;

    const StopFd stopped(stop);
    while (!response) {
      if (bus->processPendingRequest()) continue;
      if (refused) return unavailable("cổng desktop không dùng được (" + *refused + ")");
      // An older portal may answer on a path of its own choosing.
      if (handle && !handle_heard) {
        handle_heard = true;
        if (*handle != expected) {
          request_proxy = listen(*handle);
          continue;
        }
      }
      if (portal_gone) return unavailable("cổng desktop đã dừng");
      if (stop.stop_requested()) {
        close_request(*bus, handle ? std::string(*handle) : expected);
        return {Answer::Kind::Cancelled, {}, {}};
      }
      const auto wait = bus->getEventLoopPollData();
      pollfd fds[2] = {{wait.fd, wait.events, 0}, {stopped.fd(), POLLIN, 0}};
      if (::poll(fds, 2, stopped.timeout(wait.getPollTimeout())) < 0 && errno != EINTR)
        return unavailable("mất kết nối D-Bus");
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return unavailable("mất kết nối D-Bus");
    }
    if (response->code != 0) return {Answer::Kind::Cancelled, {}, {}};
    const auto uris = response->results.find("uris");
    if (uris == response->results.end()) return {Answer::Kind::Cancelled, {}, {}};
    const auto list = uris->second.get<std::vector<std::string>>();
    if (list.empty()) return {Answer::Kind::Cancelled, {}, {}};
    auto path = path_of_file_uri(list.front());
    if (!path) return {Answer::Kind::Failed, {}, "không phải file cục bộ: " + list.front()};
    return {Answer::Kind::Chosen, std::move(*path), {}};
  } catch (const sdbus::Error& error) {
    return unavailable("cổng desktop không dùng được (" + error.getMessage() + ")");
  }
}

}  // namespace marivelle_settings::file_dialog
