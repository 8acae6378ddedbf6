// marivelle-settings: the command line, the headless modes and the window.
#include <config_document/paths.h>

#include <iostream>
#include <string>
#include <vector>

#include "main/args.h"
#include "main/headless.h"
#include "main/window.h"

namespace marivelle_settings {

RunResult run(const std::vector<std::string>& argv) {
  auto parsed = parse_args(argv);
  if (auto* error = std::get_if<ArgError>(&parsed)) return *error;
  const Args& args = std::get<Args>(parsed);
  if (args.help) {
    std::cout << HELP_TEXT << "\n" << std::flush;
    return 0;
  }
  std::string config = args.config ? *args.config : config_document::config_path();
  if (args.check) return check_config(config);
  if (args.self_test) return self_test(config);
  if (args.export_path) return export_config(config, *args.export_path);
  if (args.import) return import_config(config, *args.import);
  return open_window(args, config);
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  auto result = run(args);
  if (auto* error = std::get_if<ArgError>(&result)) {
    std::cerr << "marivelle-settings: " << error->text << "\n" << std::flush;
    return 1;
  }
  return std::get<int>(result);
}

}  // namespace marivelle_settings

int main(int argc, char** argv) { return marivelle_settings::main(argc, argv); }
