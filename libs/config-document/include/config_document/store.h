// Replacing the configuration file so that a reader never sees a half-written one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config_document/error.h"

namespace config_document {

struct SaveOutcome {
  std::string path;
  std::optional<std::string> backup;  // the previous file's copy, none when there was none
  std::size_t bytes = 0;              // final line feed included
};

// Writes the object in canonical form to ".<name>.tmp.<pid>" beside the target
// (created with the target's mode, 0600 for a new file), flushes it, copies the
// previous file to the ".json.bak" path and renames the new file over the target.
Result<SaveOutcome> atomic_write(const std::string& path, const nlohmann::json& object);

// "config.json" → "config.json.bak", "settings" → "settings.json.bak".
std::string backup_path_for(std::string_view path);
// ".config.json.tmp.<pid>" in the target's directory.
std::string temp_path_for(std::string_view path, long pid);

}  // namespace config_document
