/*
 * Keeps the user's app profiles apart from the rest of the configuration: from_config reads them
 * from the raw object's "app_profiles", silently dropping entries that do not parse, and clears
 * them from the Config. effective_config lays them back over the presets.
 */
#include "config_document/draft.h"

namespace config_document {

Draft Draft::from_config(mvl_engine::Config config, const nlohmann::json& object) {
  Draft draft;
  if (object.is_object()) {
    auto it = object.find("app_profiles");
    if (it != object.end() && it->is_object()) {
      for (auto entry = it->begin(); entry != it->end(); ++entry) {
        auto profile = mvl_engine::AppProfile::from_json_value(entry.value());
        if (profile) draft.profiles.emplace(entry.key(), std::move(*profile));
      }
    }
  }
  config.app_profiles.clear();
  draft.config = std::move(config);
  return draft;
}

mvl_engine::Config Draft::effective_config(const mvl_engine::AppProfileMap& presets) const {
  mvl_engine::Config effective = config;
  effective.app_profiles = presets;
  // insert_or_assign lets a user profile with a preset's id replace that preset.
  for (const auto& [id, profile] : profiles) effective.app_profiles.insert_or_assign(id, profile);
  return effective;
}

}  // namespace config_document
