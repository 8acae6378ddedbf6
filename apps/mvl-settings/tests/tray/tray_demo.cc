// Starts the tray item and lets a script drive it, so that the item can be
// looked at with the desktop's own bus tools (gdbus, busctl, dbus-monitor).
// Prints the bus name (or the start's error) on its first line, then reads
// commands from standard input:
//   state N   show the icon of hook mode N (0, 1 or 2); prints "ok"
//   take      prints the waiting tray actions on one line, "-" for none
// and ends, dropping the tray, at the end of input.
#include "tray/tray.h"
#include "tray/tray_action.h"

#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include <mvl_io/checked_stdout.h>
#include <mvl_io/input_lines.h>

using namespace marivelle_settings;

namespace {

constexpr std::string_view PROGRAM = "tray_demo";
constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;

void run_commands(tray::Tray& item, std::istream& words) {
  const char* NAMES[] = {"OpenSettings", "ToggleVietnamese", "ReloadConfig", "Quit"};
  std::string command;
  while (words >> command) {
    if (command == "state") {
      int mode = 0;
      words >> mode;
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
}

}  // namespace

int main() {
  mvl_io::CheckedStdout out;
  tray::Tray item = tray::Tray::start({});
  if (!item.running()) {
    std::cout << item.error()->display() << std::endl;
    return out.exit_status(PROGRAM, 1);
  }
  std::cout << item.bus_name() << std::endl;
  const auto failure = mvl_io::read_lines(STDIN_FILENO, MAX_LINE_BYTES, [&](std::string_view line) {
    std::istringstream words{std::string(line)};
    run_commands(item, words);
    return static_cast<bool>(std::cout);
  });
  if (failure) mvl_io::report_unread_input(PROGRAM, *failure);
  return out.exit_status(PROGRAM, failure ? 1 : 0);
}
