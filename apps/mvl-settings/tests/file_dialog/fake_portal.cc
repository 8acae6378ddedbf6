// A stand-in for the desktop portal's file chooser on a private session bus.
// Each OpenFile or SaveFile call is logged, one line, to the log file, and
// answered as the first line of the answers file says:
//   uri URI   the user chose URI
//   cancel    the user cancelled
//   die       the portal ends without answering
//   silent    the request is made but never answered; its Close is logged
//   hang      the call itself is never replied to
// Usage: fake_portal ANSWERS LOG READY. READY is created once the portal's
// name is owned.
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sdbus-c++/sdbus-c++.h>
#include <string>
#include <vector>

namespace {

constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* FILE_CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST = "org.freedesktop.portal.Request";

using Options = std::map<std::string, sdbus::Variant>;
using Patterns = std::vector<sdbus::Struct<std::uint32_t, std::string>>;
using Filter = sdbus::Struct<std::string, Patterns>;

std::string text_option(const Options& options, const std::string& name) {
  const auto it = options.find(name);
  if (it == options.end() || it->second.peekValueType() != "s") return "-";
  return it->second.get<std::string>();
}

std::string filters_option(const Options& options) {
  const auto it = options.find("filters");
  if (it == options.end()) return "-";
  std::string out;
  for (const Filter& filter : it->second.get<std::vector<Filter>>()) {
    out += std::get<0>(filter);
    for (const auto& pattern : std::get<1>(filter)) {
      out.append(":").append(std::to_string(std::get<0>(pattern))).append(":").append(std::get<1>(pattern));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: fake_portal ANSWERS LOG READY\n";
    return 2;
  }
  const std::string answers = argv[1], log = argv[2];
  auto bus = sdbus::createSessionBusConnection();
  auto portal = sdbus::createObject(*bus, PORTAL_PATH);
  std::vector<std::unique_ptr<sdbus::IObject>> silent_requests;
  auto handle = [&](const std::string& method) {
    return [&, method](sdbus::MethodCall call) {
      std::string parent, title;
      Options options;
      call >> parent >> title >> options;
      const std::string token = text_option(options, "handle_token");
      std::ofstream(log, std::ios::app)
          << method << " parent=" << parent << " title=" << title << " token=" << token
          << " name=" << text_option(options, "current_name") << " filters=" << filters_option(options)
          << "\n";
      std::string answer;
      std::getline(std::ifstream(answers) >> std::ws, answer);
      if (answer == "die") std::exit(0);
      if (answer == "hang") return;

      std::string sender;
      for (char c : call.getSender()) {
        if (c != ':') sender += c == '.' ? '_' : c;
      }
      const sdbus::ObjectPath path(std::string(PORTAL_PATH) + "/request/" + sender + "/" + token);
      auto reply = call.createReply();
      reply << path;
      reply.send();

      // The answer comes as a signal of the request object, after the reply.
      auto request = sdbus::createObject(*bus, path);
      request->registerSignal("Response").onInterface(REQUEST).withParameters<std::uint32_t, Options>();
      if (answer == "silent") {
        request->registerMethod("Close").onInterface(REQUEST).implementedAs(
            [&log, token] { std::ofstream(log, std::ios::app) << "Close token=" << token << "\n"; });
        request->finishRegistration();
        silent_requests.push_back(std::move(request));
        return;
      }
      request->finishRegistration();
      Options results;
      std::uint32_t code = 1;
      if (answer.rfind("uri ", 0) == 0) {
        code = 0;
        results["uris"] = sdbus::Variant(std::vector<std::string>{answer.substr(4)});
      }
      request->emitSignal("Response").onInterface(REQUEST).withArguments(code, results);
    };
  };
  portal->registerMethod(FILE_CHOOSER, "OpenFile", "ssa{sv}", "o", handle("OpenFile"));
  portal->registerMethod(FILE_CHOOSER, "SaveFile", "ssa{sv}", "o", handle("SaveFile"));
  portal->finishRegistration();
  bus->requestName("org.freedesktop.portal.Desktop");
  std::ofstream(argv[3]) << "ready\n";
  bus->enterEventLoop();
}
