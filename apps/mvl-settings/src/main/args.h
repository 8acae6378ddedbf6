// Command line of marivelle-settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace marivelle_settings {

enum class TrayChoice : std::uint8_t { Off = 0, On = 1, Unset = 2 };

struct Args {
  std::optional<std::string> config;
  std::optional<std::string> tab;
  std::optional<std::string> import;
  std::optional<std::string> export_path;
  std::optional<std::string> screenshot;
  std::optional<std::string> screenshots;
  std::optional<std::pair<float, float>> window_size;
  bool hidden = false;
  bool check = false;
  bool self_test = false;
  bool help = false;
  TrayChoice tray = TrayChoice::Unset;

  bool headless() const { return check || self_test || import || export_path; }
};

// An error text, printed by main after "marivelle-settings: ".
struct ArgError {
  std::string text;
};

extern const std::string_view HELP_TEXT;

// "WxH" (or "WXH") within 900..4096 x 600..2160.
std::variant<std::pair<float, float>, ArgError> parse_window_size(std::string_view text);

// Parses the arguments after the program name and checks conflicts; "--hook"
// anywhere (the program name included) is refused first.
std::variant<Args, ArgError> parse_args(const std::vector<std::string>& argv);

}  // namespace marivelle_settings
