// The state of the mvl tool: a configuration, one session typing into a fake
// field, the output mode and the trace switch.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "mvl_engine/config.h"
#include "mvl_engine/testing.h"

namespace mvl {

// The key a character of a typed line stands for: '<' Backspace, '|' Enter,
// '~' Escape, anything else the character itself.
mvl_engine::Key line_key(char32_t c);

class Repl {
 public:
  // Trace lines, status lines and command messages go to `out`.
  Repl(mvl_engine::Config config, bool replace, bool trace, std::ostream& out);

  // Types the line (valid UTF-8) into an emptied field after resetting the
  // word in progress, closes it with an Enter that adds nothing itself, and
  // returns the field's text.
  std::string type_line(std::string_view line);
  // Applies one colon command (already trimmed); false when the loop ends.
  bool command(std::string_view command);
  // A new harness from a copy of `config` and `replace`.
  void rebuild();
  // "  [telex | new | replace]" and the optional extras, without line feed.
  std::string status_line() const;

  mvl_engine::Config config;
  mvl_engine::Harness harness;
  bool replace;
  bool trace;

 private:
  std::ostream* out_;
};

}  // namespace mvl
