/*
 * Turns key names into Key values and key kinds back into names, and renders an Action as short
 * readable text. Key::parse and key_kind_name read the same NAMED_KEYS table, so a non-modifier
 * entry added there is both parsed and named with no other change.
 */
#include "mvl_engine/key.h"

#include <array>
#include <utility>

#include "mvl_engine/action.h"
#include "mvl_unicode/unicode.h"

namespace mvl_engine {
namespace {

constexpr std::array<std::pair<std::string_view, Key::Kind>, 22> NAMED_KEYS{{
    {"Backspace", Key::Kind::Backspace},
    {"Enter", Key::Kind::Enter},
    {"Escape", Key::Kind::Escape},
    {"Tab", Key::Kind::Tab},
    {"Left", Key::Kind::Left},
    {"Right", Key::Kind::Right},
    {"Up", Key::Kind::Up},
    {"Down", Key::Kind::Down},
    {"Home", Key::Kind::Home},
    {"End", Key::Kind::End},
    {"Delete", Key::Kind::Delete},
    {"PageUp", Key::Kind::PageUp},
    {"PageDown", Key::Kind::PageDown},
    {"Shift", Key::Kind::Modifier},
    {"Control", Key::Kind::Modifier},
    {"Alt", Key::Kind::Modifier},
    {"Meta", Key::Kind::Modifier},
    {"Super", Key::Kind::Modifier},
    {"Command", Key::Kind::Modifier},
    {"Option", Key::Kind::Modifier},
    {"CapsLock", Key::Kind::Modifier},
    {"Fn", Key::Kind::Modifier},
}};

}  // namespace

// A one-character name wins over the table: "a" gives Char 'a', while "Tab" decodes 'T', leaves
// pos at 1 instead of 3 and falls through to the lookup. Matching is exact and case-sensitive, so
// "enter" or an empty name gives Other.
Key Key::parse(std::string_view name) {
  if (!name.empty()) {
    // A name that is exactly one well-formed character is that character.
    std::size_t pos = 0;
    bool valid;
    const char32_t c = unicode::decode_next(name, pos, valid);
    if (valid && pos == name.size()) return character(c);
  }
  for (const auto& [text, kind] : NAMED_KEYS) {
    if (text == name) return Key(kind);
  }
  return Key(Kind::Other);
}

std::string_view key_kind_name(Key::Kind kind) {
  switch (kind) {
    case Key::Kind::Char: return "Char";
    // Nine table names share Modifier, so it gets its own name instead of the first match, Shift.
    case Key::Kind::Modifier: return "Modifier";
    case Key::Kind::Other: return "Other";
    default: break;
  }
  // Every other named kind appears exactly once in the table, so the first match is its name.
  for (const auto& [text, k] : NAMED_KEYS) {
    if (k == kind) return text;
  }
  return "Other";
}

std::string to_string(const Action& action) {
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  switch (action.kind) {
    case Action::Kind::PassThrough: return "PassThrough";
    case Action::Kind::Preedit:
      return "Preedit(" + quoted(action.text) + ", " + std::to_string(action.cursor) + ")";
    case Action::Kind::Replace:
      // For example delete_before 2, text ô and pass_key set give Replace(2, "ô", pass); the text
      // is wrapped in quotes as it is, without escaping.
      return "Replace(" + std::to_string(action.delete_before) + ", " + quoted(action.text) +
             (action.pass_key ? ", pass)" : ")");
    case Action::Kind::Commit: return "Commit(" + quoted(action.text) + (action.pass_key ? ", pass)" : ")");
  }
  return "?";
}

}  // namespace mvl_engine
