// The command line of mvl: options into a starting configuration, or the
// message and exit status of a refusal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_engine/config.h"

namespace mvl {

struct Options {
  mvl_engine::Config config;  // starting configuration of every session
  bool replace = true;        // OutputMode::Replace, else Preedit
  bool trace = false;
  bool demo = false;
  std::vector<std::string> lines;  // --text lines in command-line order
};

// What parsing decided: run with `options`, or print `out` / `err` and exit
// with `exit_code` at once (-V, -h and every refusal).
struct ParseResult {
  std::optional<Options> options;
  int exit_code = 0;
  std::string out;
  std::string err;
};

// The defaults of the tool: the configuration defaults with the built-in
// macros "ko", "dc" and "vn".
mvl_engine::Config starting_config();

// Examines the arguments (without the program name) left to right; an option
// with a value takes the next argument whatever it is. An argument that is not
// valid UTF-8 is refused when it is reached.
ParseResult parse_options(std::span<const std::string_view> args);

}  // namespace mvl
