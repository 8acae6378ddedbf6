// The window's own preferences, "settings-ui.json" beside the configuration
// file: theme, last tab and the two tray options. Written best-effort; a file
// that cannot be read or is malformed gives all defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marivelle_settings::ui_prefs {

struct UiPrefs {
  std::optional<std::string> theme;     // "dark" or "light"; absent: follow the desktop
  std::optional<std::string> last_tab;  // a tab name; absent: Overview
  std::optional<bool> tray;             // absent: true
  std::optional<bool> close_to_tray;    // absent: true

  bool operator==(const UiPrefs&) const = default;

  // An object with any of the four keys (each may be null; other keys are
  // ignored) or an array of at most four elements in key order. Anything else,
  // a wrong type or a key given twice gives none.
  static std::optional<UiPrefs> parse(std::string_view text);
  // Pretty JSON, keys in the order theme, last_tab, tray, close_to_tray, absent
  // ones left out, no final line feed.
  std::string to_json() const;
};

// Reads the file; every failure gives the defaults.
UiPrefs read(const std::string& path);
// Writes the file, creating its directory; failures are ignored.
void write(const std::string& path, const UiPrefs& prefs);

}  // namespace marivelle_settings::ui_prefs
