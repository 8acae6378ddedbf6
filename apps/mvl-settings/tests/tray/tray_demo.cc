// Starts the tray item and lets a script drive it, so that the item can be
// looked at with the desktop's own bus tools (gdbus, busctl, dbus-monitor).
// Prints the bus name (or the start's error) on its first line, then reads
// commands from standard input:
//   state N   show the icon of hook mode N (0, 1 or 2); prints "ok"
//   take      prints the waiting tray actions on one line, "-" for none
// and ends, dropping the tray, at the end of input.
#include "tray/tray.h"
#include "tray/tray_action.h"

#include <iostream>
#include <string>

using namespace marivelle_settings;

int main() {
  tray::Tray item = tray::Tray::start({});
  if (!item.running()) {
    std::cout << item.error()->display() << std::endl;
    return 1;
  }
  std::cout << item.bus_name() << std::endl;
  const char* NAMES[] = {"OpenSettings", "ToggleVietnamese", "ReloadConfig", "Quit"};
  std::string command;
  while (std::cin >> command) {
    if (command == "state") {
      int mode = 0;
      std::cin >> mode;
      if (mode >= 0 && mode <= 2) item.set_state(static_cast<HookMode>(mode));
      std::cout << "ok" << std::endl;
    } else if (command == "take") {
      auto actions = tray::channel::CHANNEL.take_all();
      if (actions.empty()) std::cout << "-";
      for (std::size_t i = 0; i < actions.size(); ++i) {
        std::cout << (i ? " " : "") << NAMES[static_cast<int>(actions[i])];
      }
      std::cout << std::endl;
    }
  }
  return 0;
}
