/*
 * Types a raw key line into a fresh engine harness and records what each key did. Characters
 * without a key name collect in a pending buffer and are typed one by one when a named key or the
 * end of the line arrives, so the session sees every key in the order it was written. Each
 * resulting action is rendered through action_name and quoted into a trace line, capped at
 * MAX_TRACE. The result pairs that trace with the harness's text after the last key.
 */
#include "preview/preview.h"

#include <mvl_engine/key.h>
#include <mvl_unicode/unicode.h>

#include <cstdio>

namespace marivelle_settings::preview {
namespace {

using mvl_engine::Action;
using mvl_engine::KeyEvent;
using unicode::Category;

// Shown as a \u{…} escape: controls, what prints nothing, and what sits on
// the character before it.
bool escaped(char32_t c) {
  // Only the ASCII space among space separators prints as itself; other spaces are escaped so they
  // stay visible in the trace.
  switch (unicode::category(c)) {
    case Category::Cc:
    case Category::Cf:
    case Category::Cs:
    case Category::Co:
    case Category::Cn:
    case Category::Zl:
    case Category::Zp: return true;
    case Category::Zs: return c != U' ';
    // Characters that extend the one before them are escaped so a combining mark cannot fuse with
    // the character or quote before it.
    default: return unicode::is_grapheme_extend(c);
  }
}

// The named key of a raw-key character, or none for a character typed as itself.
std::string_view named_key(char32_t c) {
  switch (c) {
    case U'<': return "Backspace";
    case U'|': return "Enter";
    case U'~': return "Escape";
    default: return {};
  }
}

void trace_line(std::vector<std::string>& trace, std::string key, const Action& action) {
  // Past MAX_TRACE the key has still been typed by the caller; only its line is dropped.
  if (trace.size() < MAX_TRACE) trace.push_back(std::move(key) + " -> " + action_name(action));
}

}  // namespace

std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  for (char32_t c : unicode::decode_utf8(utf8)) {
    switch (c) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (escaped(c)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
      out += buf;
    } else {
      unicode::append_utf8(out, c);
    }
  }
  out += '"';
  return out;
}

std::string action_name(const Action& action) {
  // Only Replace and Commit append this suffix; Preedit and pass ignore pass_key.
  const char* key = action.pass_key ? " + key" : "";
  switch (action.kind) {
    case Action::Kind::PassThrough: break;
    case Action::Kind::Preedit: return "preedit " + quoted(action.text);
    case Action::Kind::Replace:
      return "replace -" + std::to_string(action.delete_before) + " +" + quoted(action.text) + key;
    case Action::Kind::Commit: return "commit " + quoted(action.text) + key;
  }
  // PassThrough breaks out of the switch to reach this return.
  return "pass";
}

void flush(mvl_engine::Harness& harness, std::u32string& pending, std::vector<std::string>& trace) {
  for (char32_t c : pending) {
    const Action action = harness.field.key(harness.session, KeyEvent::character(c));
    std::string key;
    unicode::append_utf8(key, c);
    trace_line(trace, std::move(key), action);
  }
  pending.clear();
}

PreviewResult run(const mvl_engine::Config& config, mvl_engine::OutputMode mode, std::string_view app_id,
                  std::string_view keys) {
  mvl_engine::Harness harness(mode, config, app_id, "");
  std::u32string pending;
  std::vector<std::string> trace;
  for (char32_t c : unicode::decode_utf8(keys)) {
    const std::string_view name = named_key(c);
    if (name.empty()) {
      pending += c;
      continue;
    }
    // Pending characters are typed first so order holds: "ab<" types a, b, then Backspace.
    flush(harness, pending, trace);
    const Action action = harness.field.key(harness.session, KeyEvent::parse(name));
    trace_line(trace, std::string(name), action);
  }
  // Characters after the last named key are typed here.
  flush(harness, pending, trace);
  return {harness.text(), std::move(trace)};
}

}  // namespace marivelle_settings::preview
