// The configuration record shared by every front end, the session and the
// configuration file, with its JSON forms.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mvl_engine/app_profile.h>
#include <mvl_engine/app_profiles.h>
#include <mvl_engine/json_forms.h>

namespace mvl_engine {

struct Config {
  std::string input_method = "telex";
  ToneStyle tone_style = ToneStyle::New;
  bool spell_check = true;
  bool w_as_u = false;
  bool bracket_keys = false;
  bool quick_telex = false;
  bool allow_coda_k = false;
  bool macro_enabled = true;
  bool macro_digits = false;
  bool macro_undo = true;
  bool macro_in_off_mode = false;
  std::map<std::string, std::string> macros;  // abbreviation -> expansion
  bool auto_capitalize = false;
  std::vector<std::string> excluded_apps;  // compared after normalize_app_id
  std::map<std::string, bool> app_modes;   // remembered Vietnamese (true) / English per id
  bool default_vietnamese = true;
  bool edit_previous_word = true;
  AppProfileMap app_profiles = default_app_profiles();
  bool restore_after_space = true;
  bool smart_caps = false;
  UnicodeForm unicode_form = UnicodeForm::NFC;
  std::uint32_t schema_version = 1;

  // The JSON keys in declaration order (also the order of the array form), as
  // the fields table (config_fields.h) names them.
  static const std::array<std::string_view, 22> KEYS;

  // Every key at its default; "app_profiles" holds the built-in profiles.
  // Same as a default-constructed Config.
  static Config defaults() { return Config{}; }

  // Reads a configuration from a JSON object (or an array of values in key
  // order). Unknown keys are ignored, absent keys take their defaults, except
  // that an absent "app_profiles" gives no profiles at all while a present one
  // is laid over the built-in profiles. Members are checked in key order; the
  // first wrong member fails the whole read with its message.
  static JsonResult<Config> from_json_value(const nlohmann::json& value);
  // The same from JSON text, which must hold exactly one JSON value with only
  // space, tab, line feed or carriage return around it. Members are checked in
  // document order; a repeated configuration key fails.
  static JsonResult<Config> from_json_text(std::string_view text);

  // All 22 keys: as a JSON value (members sorted), or as text with the keys in
  // declaration order.
  nlohmann::json to_json() const;
  std::string to_json(JsonStyle style) const;

  // Replaces whole top-level keys with those of the patch, a JSON object in
  // text (a key repeated in it keeps its later value), and reads the result
  // again. Returns nothing when the patch is not one JSON object or the result
  // is not a valid configuration; this record is never changed.
  std::optional<Config> apply_json_patch(std::string_view patch) const;

  bool operator==(const Config&) const = default;
};

// The profile of an application under a configuration: the entry stored under
// exactly normalize_app_id(app_id), or the empty profile.
AppProfile resolve_profile(const Config& config, std::optional<std::string_view> app_id);

}  // namespace mvl_engine
