// The four ports through which a session reaches its host, and `Ports`, which
// owns one of each. No operation reports failure: a store that cannot load
// returns some configuration, one that cannot save drops the change.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mvl_engine/config.h"

namespace mvl_engine {

class ConfigStore {
 public:
  virtual ~ConfigStore() = default;
  // The configuration in force (a copy).
  virtual Config load() const = 0;
  // Keeps a copy so that the next load returns it. Called through a const
  // reference: implementations keep the record in a mutable cell.
  virtual void save(const Config& config) const = 0;
};

class AppContext {
 public:
  virtual ~AppContext() = default;
  // The raw id of the focused application, none when the host cannot tell.
  virtual std::optional<std::string> current_app() const = 0;
};

class SurroundingText {
 public:
  virtual ~SurroundingText() = default;
  // At most `max_chars` characters (UTF-8) just before the caret; none when
  // the host does not know the text.
  virtual std::optional<std::string> before_cursor(std::size_t max_chars) const = 0;
};

class Dictionary {
 public:
  virtual ~Dictionary() = default;
  virtual bool is_english(std::string_view word) const = 0;
  virtual bool is_vietnamese(std::string_view word) const = 0;
};

struct Ports {
  std::unique_ptr<ConfigStore> config;
  std::unique_ptr<AppContext> app;
  std::unique_ptr<SurroundingText> surrounding;
  std::unique_ptr<Dictionary> dictionary;
};

}  // namespace mvl_engine
