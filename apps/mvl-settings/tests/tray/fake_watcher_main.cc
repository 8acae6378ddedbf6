// The test watcher as a program: owns "org.kde.StatusNotifierWatcher" until
// standard input ends.
//   fake_sni_watcher [--no-host]
#include "fake_watcher.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  bool host = !(argc > 1 && std::strcmp(argv[1], "--no-host") == 0);
  marivelle_settings::tray::testing::FakeWatcher watcher(host);
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {}
  for (const auto& name : watcher.registered()) std::cout << "registered " << name << std::endl;
  return 0;
}
