// JSON helpers shared by the document: structural equality and the canonical
// text of the configuration file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config_document/error.h"

namespace config_document {

// Structural equality: an integer never equals a number with a fraction or an
// exponent (1 differs from 1.0); objects compare by keys and values.
bool json_equal(const nlohmann::json& a, const nlohmann::json& b);

// The file's form: pretty, two-space indent, keys in byte order at every level,
// non-ASCII text as UTF-8, one final line feed. Error::Schema when a string is
// not valid UTF-8.
Result<std::string> canonical_text(const nlohmann::json& object);
// The same, but none when the text would be longer than `limit` bytes; such a
// text is never built whole.
Result<std::optional<std::string>> canonical_text_within(const nlohmann::json& object, std::size_t limit);

}  // namespace config_document
