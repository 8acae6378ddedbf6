// One-byte ids of the 22 top-level configuration keys, in the declaration order
// of the configuration record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace config_document {

enum class FieldId : std::uint8_t {
  InputMethod = 0,
  ToneStyle = 1,
  SpellCheck = 2,
  WAsU = 3,
  BracketKeys = 4,
  QuickTelex = 5,
  AllowCodaK = 6,
  MacroEnabled = 7,
  MacroDigits = 8,
  MacroUndo = 9,
  MacroInOffMode = 10,
  Macros = 11,
  AutoCapitalize = 12,
  ExcludedApps = 13,
  AppModes = 14,
  DefaultVietnamese = 15,
  EditPreviousWord = 16,
  AppProfiles = 17,
  RestoreAfterSpace = 18,
  SmartCaps = 19,
  UnicodeForm = 20,
  SchemaVersion = 21,
};

inline constexpr std::size_t FIELD_COUNT = 22;

// The JSON key of a field, e.g. "input_method".
std::string_view key(FieldId id);
// The field of a JSON key; none for a key that is not a configuration key.
std::optional<FieldId> field_of(std::string_view key);
// "macros", "app_modes" and "app_profiles" are merged entry by entry.
bool is_entry_map(FieldId id);

}  // namespace config_document
