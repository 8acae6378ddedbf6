// The keyboard hook's state file ("hook-state.json") and its "show-ui" marker.
// Nothing in this program writes them; the window reads the state and deletes
// the marker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace marivelle_settings {

enum class HookMode : std::uint8_t { Vietnamese = 0, English = 1, External = 2 };

namespace hook_state {

enum class InputSource : std::uint8_t { EnUs = 0, Vietnamese = 1, Japanese = 2, Other = 3, Unknown = 4 };

struct HookState {
  std::uint32_t pid = 0;
  HookMode mode = HookMode::Vietnamese;
  InputSource input = InputSource::Unknown;
  unsigned __int128 updated_ms = 0;

  // Reads one JSON object (each of the four keys exactly once, other keys
  // skipped) or a four-element array; anything else gives no state.
  static std::optional<HookState> from_json(std::string_view bytes);
};

// "Marivelle/hook-state.json" under $APPDATA when it is set and valid UTF-8
// (even when empty), else under the working directory.
std::filesystem::path state_path();
// The "show-ui" marker beside the state file.
std::filesystem::path marker_path();

}  // namespace hook_state
}  // namespace marivelle_settings
