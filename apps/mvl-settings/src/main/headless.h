// The modes of marivelle-settings that work on the configuration file without
// a window: the check report, export, import and the self-test.
#pragma once

#include <string>
#include <variant>

#include "main/args.h"

namespace marivelle_settings {

// Exit code, or an error text for main to print.
using RunResult = std::variant<int, ArgError>;

// Prints the JSON check report of the configuration; 1 when it does not load
// or has an Error issue.
int check_config(const std::string& config_path);
// The report text itself (pretty JSON, keys sorted, final line feed) and its exit code.
std::pair<std::string, int> check_report(const std::string& config_path);

RunResult export_config(const std::string& config_path, const std::string& export_path);
RunResult import_config(const std::string& config_path, const std::string& import_path);
int self_test(const std::string& config_path);

}  // namespace marivelle_settings
