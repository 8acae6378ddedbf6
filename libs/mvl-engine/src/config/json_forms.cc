/*
 * Maps the small enumerations to their JSON names, writes JSON values as text, and holds the
 * non-template pieces of the readers: the fault pointer and the message builders.
 */
#include <mvl_engine/json_forms.h>

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "config/json_read.h"
#include "config/json_writer.h"

namespace mvl_engine {

std::string_view json_name(ToneStyle value) {
  // The low bit picks the name, so the index is always 0 or 1; for the two defined values it
  // equals the value.
  return json_detail::TONE_STYLE_NAMES.names[static_cast<int>(value) & 1];
}
std::string_view json_name(OutputMode value) {
  return json_detail::OUTPUT_MODE_NAMES.names[static_cast<int>(value) & 1];
}
std::string_view json_name(UnicodeForm value) {
  return json_detail::UNICODE_FORM_NAMES.names[static_cast<int>(value) & 1];
}

std::string write_json(const nlohmann::json& value, JsonStyle style) {
  json_detail::JsonWriter writer(style);
  writer.value(value);
  return writer.take();
}

namespace json_detail {

// The path is stored innermost first, so it is walked backwards: {"wait_ack", "code",
// "app_profiles"} gives "/app_profiles/code/wait_ack". In each piece '~' becomes "~0" and '/'
// becomes "~1", so the key "a/b" appears as "a~1b". An empty path gives an empty pointer.
std::string Fault::pointer() const {
  std::string out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    out.push_back('/');
    for (char c : *it) {
      if (c == '~') {
        out += "~0";
      } else if (c == '/') {
        out += "~1";
      } else {
        out.push_back(c);
      }
    }
  }
  return out;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return concat({"invalid type: ", found, ", expected ", expected});
}
std::string invalid_value(std::string_view found, std::string_view expected) {
  return concat({"invalid value: ", found, ", expected ", expected});
}
std::string unknown_variant(std::string_view variant, std::string_view expected) {
  return concat({"unknown variant `", variant, "`, expected ", expected});
}
std::string invalid_length(std::size_t length, std::string_view expected) {
  return concat({"invalid length ", std::to_string(length), ", expected ", expected});
}
std::string duplicate_field(std::string_view field) { return concat({"duplicate field `", field, "`"}); }
// Uses the JSON library's own number text, so 2.5 appears as "2.5".
std::string format_float(double value) { return nlohmann::json(value).dump(); }

// For TONE_STYLE_NAMES this gives "`old` or `new`".
std::string EnumNames::expected() const { return concat({"`", names[0], "` or `", names[1], "`"}); }

}  // namespace json_detail
}  // namespace mvl_engine
