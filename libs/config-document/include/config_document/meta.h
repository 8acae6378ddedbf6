// The ids of the 22 top-level configuration keys, from the engine's fields
// table, and the lookups the document uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <mvl_engine/config_fields.h>

namespace config_document {

using mvl_engine::FIELD_COUNT;
using mvl_engine::FieldId;

// The JSON key of a field, e.g. "input_method".
inline std::string_view key(FieldId id) { return mvl_engine::config_field(id).key; }
// The field of a JSON key; none for a key that is not a configuration key.
inline std::optional<FieldId> field_of(std::string_view key) {
  const auto* field = mvl_engine::find_config_field(key);
  if (!field) return std::nullopt;
  return field->id;
}
// "macros", "app_modes" and "app_profiles" are merged entry by entry.
inline bool is_entry_map(FieldId id) { return mvl_engine::config_field(id).is_table(); }

}  // namespace config_document
