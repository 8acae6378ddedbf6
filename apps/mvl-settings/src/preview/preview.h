// The typing preview: a line of raw keys typed into a fresh input session over
// a given configuration, the text a field would then hold, and one trace line
// per key. In the key line "<" stands for Backspace, "|" for Enter and "~" for
// Escape; every other character is typed as itself.
#pragma once

#include <mvl_engine/action.h>
#include <mvl_engine/config.h>
#include <mvl_engine/testing.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marivelle_settings::preview {

// Keys after this many are typed but not traced.
inline constexpr std::size_t MAX_TRACE = 40;

struct PreviewResult {
  // The field's committed text followed by its preedit after the last key.
  std::string output;
  // "{key} -> {action}", one per key in typing order.
  std::vector<std::string> trace;
  bool operator==(const PreviewResult&) const = default;
};

// Types `keys` into a new session for `app_id` over `config` and an empty field.
// The session is dropped afterwards; nothing carries over between runs.
PreviewResult run(const mvl_engine::Config& config, mvl_engine::OutputMode mode, std::string_view app_id,
                  std::string_view keys);

// Types each pending character as a key without modifiers, tracing each, and
// empties `pending`.
void flush(mvl_engine::Harness& harness, std::u32string& pending, std::vector<std::string>& trace);

// The trace text of an action: "pass", "preedit \"…\"", "replace -N +\"…\"" or
// "commit \"…\"", the last two followed by " + key" when the key passes too.
std::string action_name(const mvl_engine::Action& action);

// The text between double quotes. A double quote and a backslash get a
// backslash; line feed, carriage return, tab and NUL are \n, \r, \t and \0;
// other controls, characters that print nothing (format characters,
// separators other than the space, unassigned and private-use code points)
// and characters that extend the one before them (combining marks among
// them) are \u{hex}.
std::string quoted(std::string_view utf8);

}  // namespace marivelle_settings::preview
