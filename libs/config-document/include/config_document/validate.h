// Findings about a draft before it is saved or imported, in Vietnamese. Findings
// are data: nothing here refuses or changes anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <mvl_engine/config.h>

#include "config_document/draft.h"
#include "config_document/meta.h"

namespace config_document {

enum class Severity : std::uint8_t {
  Error = 0,    // must not be saved this way
  Warning = 1,  // may be saved, but the engine will ignore or misread something
  Info = 2,     // a note
};

// "error", "warning" or "info".
std::string_view severity_name(Severity severity);

struct Issue {
  std::string message;
  Severity severity = Severity::Info;
  FieldId field = FieldId::InputMethod;

  bool operator==(const Issue&) const = default;
};

// The findings of the draft's options, macros, excluded and remembered
// applications and user profiles; built-in profiles are not examined.
std::vector<Issue> validate(const Draft& draft, const mvl_engine::AppProfileMap& presets);

// One row of the macro table as the window edits it.
struct MacroRow {
  std::string key;
  std::string value;
};

// Findings of the rows, numbered from 1 in list order.
std::vector<Issue> validate_macro_rows(const std::vector<MacroRow>& rows);

}  // namespace config_document
