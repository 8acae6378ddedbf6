// The test watcher as a program: owns "org.kde.StatusNotifierWatcher" until
// standard input ends.
//   fake_sni_watcher [--no-host] [--silent]
// --silent: registrations are never answered, as with a hung panel.
#include "fake_watcher.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  using marivelle_settings::tray::testing::FakeWatcher;
  bool host = true;
  FakeWatcher::Reply reply = FakeWatcher::Reply::Normal;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-host") == 0) {
      host = false;
    } else if (std::strcmp(argv[i], "--silent") == 0) {
      reply = FakeWatcher::Reply::Never;
    } else {
      std::cerr << "usage: fake_sni_watcher [--no-host] [--silent]\n";
      return 2;
    }
  }
  FakeWatcher watcher(host, reply);
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {}
  for (const auto& name : watcher.registered()) std::cout << "registered " << name << std::endl;
  return 0;
}
