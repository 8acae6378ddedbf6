// A ConfigStore over a JSON file. Keeps no state between calls: every load
// reads the file anew, every save writes it whole.
#pragma once

#include <string>

#include "mvl_engine/config.h"
#include "mvl_engine/session_ports.h"

namespace mvl_engine {

class JsonFileConfigStore final : public ConfigStore {
 public:
  explicit JsonFileConfigStore(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The configuration in the file, or the defaults when the file is missing,
  // unreadable or not a valid configuration.
  Config load() const override;
  // Writes the configuration as pretty JSON through a temporary file renamed
  // over the target, so a failed write never leaves a truncated file. Errors
  // are dropped.
  void save(const Config& config) const override;

 private:
  std::string path_;
};

}  // namespace mvl_engine
