// Pieces shared by the JSON forms of the configuration records: the small
// enumerations with their JSON names, the read result, and the text writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>  // nlohmann::json, the JSON value type (members sorted by key)
#include <vi_syllable/tone.h>     // ToneStyle

namespace mvl_engine {

// Tone placement style; JSON names "old" and "new".
using vi_syllable::ToneStyle;

// How a session shows the word being typed. JSON names "preedit" and "replace".
enum class OutputMode : std::uint8_t { Preedit = 0, Replace = 1 };

// Form of every text a session emits. JSON names "NFC" and "NFD".
enum class UnicodeForm : std::uint8_t { NFC = 0, NFD = 1 };

std::string_view json_name(ToneStyle value);
std::string_view json_name(OutputMode value);
std::string_view json_name(UnicodeForm value);

// Compact text has no white space between tokens. Pretty text puts one member
// or element per line, indents two spaces per level, writes "key": value, "{}"
// and "[]" for empty containers, and has no line break after the last brace.
enum class JsonStyle : std::uint8_t { Compact, Pretty };

// The outcome of reading a record: the value, or the reader's message (for
// instance "invalid type: null, expected a boolean") and where the faulty value
// sits, as a JSON pointer (for instance "/app_profiles/code/wait_ack"; empty
// for the whole value, and for text that is not JSON).
template <class T>
struct [[nodiscard]] JsonResult {
  std::optional<T> value;
  std::string error;
  std::string path;

  static JsonResult success(T v) { return JsonResult{std::move(v), {}, {}}; }
  static JsonResult failure(std::string message, std::string path = {}) {
    return JsonResult{std::nullopt, std::move(message), std::move(path)};
  }

  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value; }
  T& operator*() & { return *value; }
  T&& operator*() && { return std::move(*value); }
  const T* operator->() const { return &*value; }
  T* operator->() { return &*value; }
};

// Writes a JSON value as text; members come in the value's (sorted) order.
// Only '"', '\' and the control characters U+0000..U+001F are escaped; other
// characters are written as UTF-8, and ill-formed UTF-8 as U+FFFD. Never throws
// on content.
std::string write_json(const nlohmann::json& value, JsonStyle style);

}  // namespace mvl_engine
