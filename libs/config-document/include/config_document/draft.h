// What the settings window edits: the options, the user's own application
// profiles, and a mark for every top-level key changed since loading or saving.
#pragma once

#include <set>

#include <mvl_engine/config.h>
#include <nlohmann/json.hpp>

#include "config_document/meta.h"

namespace config_document {

struct Draft {
  // Its "app_profiles" table is always empty: user profiles live in `profiles`,
  // built-in ones in the document's presets.
  mvl_engine::Config config;
  mvl_engine::AppProfileMap profiles;  // keyed exactly as written in the file
  std::set<FieldId> dirty;

  // The options of `config` with the user profiles read from the object's
  // "app_profiles" member; entries that do not read as a profile are dropped.
  static Draft from_config(mvl_engine::Config config, const nlohmann::json& object);

  void mark(FieldId id) { dirty.insert(id); }
  void clear_dirty() { dirty.clear(); }

  // The configuration the engine would see: the presets with every user profile
  // replacing the preset of the same id whole.
  mvl_engine::Config effective_config(const mvl_engine::AppProfileMap& presets) const;
};

}  // namespace config_document
