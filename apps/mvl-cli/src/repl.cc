/*
 * Holds the tool's typing state and drives the engine session one line at a time. A Repl keeps
 * config and replace as the settings and derives its Harness from them. Each command that changes
 * a setting rebuilds the harness, which also drops session state such as the Vietnamese switch.
 * type_line maps each character of a line to a key with line_key, runs it through the session into
 * the harness field, and can trace every step to out_. command prints a status line after each
 * command that does not quit.
 */
#include "repl.h"

#include <limits>

#include "cli_text.h"
#include "mvl_unicode/unicode.h"

namespace mvl {
namespace {

using mvl_engine::Action;
using mvl_engine::Config;
using mvl_engine::Harness;
using mvl_engine::Key;
using mvl_engine::KeyEvent;
using mvl_engine::OutputMode;

constexpr std::string_view APP_ID = "cli";

Harness make_harness(const Config& config, bool replace) {
  // Every harness gets the same application id and an empty final argument; only the output mode
  // and configuration vary.
  return Harness(replace ? OutputMode::Replace : OutputMode::Preedit, config, APP_ID, "");
}

}  // namespace

Key line_key(char32_t c) {
  switch (c) {
    // Only these three characters stand for named keys, so a line cannot type a literal '<', '|'
    // or '~'.
    case U'<': return Key(Key::Kind::Backspace);
    case U'|': return Key(Key::Kind::Enter);
    case U'~': return Key(Key::Kind::Escape);
    default: return Key::character(c);
  }
}

Repl::Repl(Config config_in, bool replace_in, bool trace_in, std::ostream& out)
    : config(std::move(config_in)),
      harness(make_harness(config, replace_in)),
      replace(replace_in),
      trace(trace_in),
      out_(&out) {}

std::string Repl::type_line(std::string_view line) {
  // Empty the field: preedit first, then every committed character.
  harness.field.apply(Action::preedit("", 0));
  // The largest count removes whatever committed text the field holds, however long.
  harness.field.apply(Action::replace(std::numeric_limits<std::uint32_t>::max(), "", false));
  // Reset after emptying, so a word left open by the previous line does not combine with this one:
  // "vie" then "ej" gives "ẹ".
  harness.session.reset();
  for (char32_t c : unicode::decode_utf8(line)) {
    KeyEvent event{line_key(c)};
    Action action = harness.session.process_key(event);
    // The field is given the event as well, so a PassThrough still leaves the key's character in
    // it ('a' shows as "a" in the trace).
    harness.field.apply(action, event);
    if (trace) {
      *out_ << "  " << pad_right(debug_key(event.key), 12) << " -> " << debug_action(action) << "  | "
            << quoted(harness.text()) << '\n';
    }
  }
  // The closing Enter lands a commit but adds no line feed of its own.
  harness.field.apply(harness.session.process_key(KeyEvent{Key(Key::Kind::Enter)}));
  return harness.text();
}

// A fresh harness also discards session state, so a :toggle does not survive this.
void Repl::rebuild() { harness = make_harness(config, replace); }

std::string Repl::status_line() const {
  std::string extras;
  auto add = [&](std::string_view name) {
    if (!extras.empty()) extras += ',';
    extras += name;
  };
  // Extras appear in the fixed order coda_k, macro_digits, no-spell, joined by commas; with none,
  // the section is left out.
  if (config.allow_coda_k) add("coda_k");
  if (config.macro_digits) add("macro_digits");
  if (!config.spell_check) add("no-spell");
  std::string line = "  [" + config.input_method + " | " +
                     (config.tone_style == mvl_engine::ToneStyle::Old ? "old" : "new") + " | " +
                     (replace ? "replace" : "preedit");
  if (!extras.empty()) line += " | " + extras;
  return line + "]";
}

bool Repl::command(std::string_view command) {
  // Quitting prints nothing, not even the status line.
  if (command == ":q" || command == ":quit" || command == ":exit") return false;
  if (command == ":telex" || command == ":simple_telex" || command == ":vni" || command == ":viqr") {
    // The method is the command without its colon; only these exact spellings match, so ":VNI" is
    // an unknown command.
    config.input_method = std::string(command.substr(1));
    rebuild();
  } else if (command == ":old" || command == ":new") {
    config.tone_style = command == ":old" ? mvl_engine::ToneStyle::Old : mvl_engine::ToneStyle::New;
    rebuild();
  } else if (command == ":replace" || command == ":preedit") {
    replace = command == ":replace";
    rebuild();
  } else if (command == ":spell") {
    config.spell_check = !config.spell_check;
    rebuild();
  } else if (command == ":coda_k") {
    config.allow_coda_k = !config.allow_coda_k;
    rebuild();
  } else if (command == ":macro_digits") {
    config.macro_digits = !config.macro_digits;
    rebuild();
  } else if (command == ":trace") {
    // No rebuild, so the session's Vietnamese switch and open word are kept.
    trace = !trace;
  } else if (command == ":toggle") {
    // The action is dropped: the switch is what matters here.
    (void)harness.session.toggle_vietnamese();
    *out_ << "  Tiếng Việt: " << (harness.session.vietnamese() ? "BẬT" : "TẮT") << '\n';
  } else if (command == ":help") {
    *out_ << USAGE << '\n';
  } else {
    *out_ << "  Lệnh không rõ (thử :help)\n";
  }
  *out_ << status_line() << '\n';
  // Every command other than a quit returns true, unknown ones included.
  return true;
}

}  // namespace mvl
