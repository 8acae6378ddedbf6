// Per-application settings: how the word is shown, replacement delays, and
// overrides of a few configuration keys. Held in the "app_profiles" map of
// Config, keyed by application id.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <mvl_engine/json_forms.h>

namespace mvl_engine {

struct AppProfile;

// Application id -> profile. Ids are kept exactly as written.
using AppProfileMap = std::map<std::string, AppProfile>;

struct AppProfile {
  std::optional<OutputMode> output_mode;
  std::uint32_t backspace_delay_ms = 0;
  std::uint32_t delay_per_char_ms = 0;
  bool wait_ack = false;
  std::optional<bool> edit_previous_word;
  std::optional<bool> restore_after_space;
  std::optional<bool> vietnamese;
  std::optional<std::string> input_method;
  std::optional<ToneStyle> tone_style;
  std::optional<bool> spell_check;
  std::optional<std::string> charset;

  // The JSON keys in declaration order (also the order of the array form).
  static constexpr std::array<std::string_view, 11> KEYS = {"output_mode",
                                                            "backspace_delay_ms",
                                                            "delay_per_char_ms",
                                                            "wait_ack",
                                                            "edit_previous_word",
                                                            "restore_after_space",
                                                            "vietnamese",
                                                            "input_method",
                                                            "tone_style",
                                                            "spell_check",
                                                            "charset"};

  // The longest delays the settings accept, in milliseconds.
  static constexpr std::uint32_t BACKSPACE_DELAY_MAX_MS = 2000;
  static constexpr std::uint32_t DELAY_PER_CHAR_MAX_MS = 500;

  // Reads a map from application id to profile from JSON text. A repeated id
  // keeps its later profile; a repeated key inside one profile fails.
  static JsonResult<AppProfileMap> from_json(std::string_view text);
  // Reads one profile from a JSON value (object, or array in key order).
  static JsonResult<AppProfile> from_json_value(const nlohmann::json& value);

  // All 11 keys, absent optional fields as null: as a JSON value, or as text
  // with the keys in declaration order.
  nlohmann::json to_json() const;
  std::string to_json(JsonStyle style) const;

  bool operator==(const AppProfile&) const = default;
};

}  // namespace mvl_engine
