// Helpers for typing through a Harness: key sequences written as text, with
// named keys in braces ("{Enter}", "{Backspace}") and a leading ^ for the
// Control flag ("{^c}", "{^Shift}").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_engine/testing.h"
#include "mvl_unicode/unicode.h"

namespace mvl_engine::test {

inline std::vector<KeyEvent> parse_keys(std::string_view keys) {
  std::vector<KeyEvent> events;
  std::u32string chars = unicode::decode_utf8(keys);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'{' && i + 1 < chars.size() && chars[i + 1] != U'}') {
      std::size_t close = chars.find(U'}', i);
      std::string name = unicode::encode_utf8(chars.substr(i + 1, close - i - 1));
      bool ctrl = !name.empty() && name[0] == '^' && name.size() > 1;
      if (ctrl) name.erase(0, 1);
      KeyEvent e = KeyEvent::parse(name);
      e.ctrl = ctrl;
      events.push_back(e);
      i = close;
    } else {
      events.push_back(KeyEvent::character(chars[i]));
    }
  }
  return events;
}

// Types the keys and returns the action of the last one.
inline Action type(Harness& h, std::string_view keys) {
  Action last;
  for (const KeyEvent& e : parse_keys(keys)) last = h.field.key(h.session, e);
  return last;
}

// Types the keys and returns every action.
inline std::vector<Action> type_all(Harness& h, std::string_view keys) {
  std::vector<Action> actions;
  for (const KeyEvent& e : parse_keys(keys)) actions.push_back(h.field.key(h.session, e));
  return actions;
}

using Tweak = std::function<void(Config&)>;

inline Config config_with(const Tweak& tweak) {
  Config c = Config::defaults();
  if (tweak) tweak(c);
  return c;
}

inline Config macro_config() {
  Config c = Config::defaults();
  c.macros = {{"kg", "kilogram"}, {"tp hcm", "Thành phố Hồ Chí Minh"}};
  return c;
}

inline const char* mode_name(OutputMode m) { return m == OutputMode::Replace ? "Replace" : "Preedit"; }

}  // namespace mvl_engine::test
