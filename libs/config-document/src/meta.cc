/*
 * Maps each configuration field id to its JSON key and back, using one table indexed by the id's
 * numeric value.
 */
#include "config_document/meta.h"

#include <array>

namespace config_document {

namespace {

constexpr std::array<std::string_view, FIELD_COUNT> KEYS = {
    "input_method",       "tone_style",    "spell_check",         "w_as_u",
    "bracket_keys",       "quick_telex",   "allow_coda_k",        "macro_enabled",
    "macro_digits",       "macro_undo",    "macro_in_off_mode",   "macros",
    "auto_capitalize",    "excluded_apps", "app_modes",           "default_vietnamese",
    "edit_previous_word", "app_profiles",  "restore_after_space", "smart_caps",
    "unicode_form",       "schema_version"};

}  // namespace

// at() throws std::out_of_range for an id outside the table.
std::string_view key(FieldId id) { return KEYS.at(static_cast<std::size_t>(id)); }

std::optional<FieldId> field_of(std::string_view k) {
  // Linear, case-sensitive search; an unknown key gives nullopt.
  for (std::size_t i = 0; i < KEYS.size(); ++i) {
    if (KEYS[i] == k) return static_cast<FieldId>(i);
  }
  return std::nullopt;
}

bool is_entry_map(FieldId id) {
  return id == FieldId::Macros || id == FieldId::AppModes || id == FieldId::AppProfiles;
}

}  // namespace config_document
