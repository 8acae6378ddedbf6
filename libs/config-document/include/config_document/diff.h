// Differences between two JSON values, named by dotted paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace config_document {

struct Change {
  std::string path;                      // e.g. "macros.vn", or "(root)"
  std::optional<nlohmann::json> before;  // none when only on the imported side
  std::optional<nlohmann::json> after;   // none when only on the current side
};

// Appends the differences of `current` and `imported` under `path` (empty for the
// top): objects member by member at any depth in ascending key order, anything
// else (arrays included) as a whole.
void diff_at(std::string_view path, const nlohmann::json& current, const nlohmann::json& imported,
             std::vector<Change>& out);

}  // namespace config_document
