// Streams JSON text in the compact or pretty form; the caller supplies the
// members in the order they are to appear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <mvl_engine/json_forms.h>

namespace mvl_engine::json_detail {

class JsonWriter {
 public:
  explicit JsonWriter(JsonStyle style) : pretty_(style == JsonStyle::Pretty) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);

  void null();
  void boolean(bool v);
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  void floating(double v);
  void string(std::string_view v);
  void value(const nlohmann::json& v);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_indent();

  std::string out_;
  std::vector<bool> has_items_;  // per open container
  bool pretty_;
  bool after_key_ = false;
};

// Appends a JSON string literal: '"', '\' and U+0000..U+001F escaped, ill-formed
// UTF-8 replaced by U+FFFD.
void append_string_literal(std::string& out, std::string_view text);

// `text` with ill-formed UTF-8 replaced by U+FFFD (unchanged when well-formed).
std::string well_formed(std::string_view text);

}  // namespace mvl_engine::json_detail
