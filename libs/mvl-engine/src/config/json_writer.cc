/*
 * Writes JSON text incrementally into one string. Every value first calls before_value, which
 * places the comma and, in pretty form, a newline indented two spaces per open container, unless
 * the value follows a key. has_items_ keeps one flag per open container, telling whether it has a
 * member yet. close() uses it to decide whether the bracket goes on its own line, so an empty
 * container prints as {} or []. value() walks an nlohmann::json tree through the same calls.
 */
#include "config/json_writer.h"

#include <nlohmann/json.hpp>
#include <mvl_unicode/unicode.h>

namespace mvl_engine::json_detail {

void append_string_literal(std::string& out, std::string_view text) {
  std::string fixed;
  if (!unicode::is_valid_utf8(text)) {
    fixed = unicode::sanitize_utf8(text);
    text = fixed;
  }
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  // Only the quote, the backslash and bytes below 0x20 are escaped; all other bytes, including
  // multi-byte UTF-8 sequences, are copied as they are.
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(HEX[c >> 4]);
          out.push_back(HEX[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

std::string well_formed(std::string_view text) {
  if (unicode::is_valid_utf8(text)) return std::string(text);
  return unicode::sanitize_utf8(text);
}

void JsonWriter::newline_indent() {
  out_.push_back('\n');
  out_.append(2 * has_items_.size(), ' ');
}

void JsonWriter::before_value() {
  // The key already wrote the comma and indent, so the value follows it on the same line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // At top level there is nothing to separate.
  if (has_items_.empty()) return;
  if (has_items_.back()) out_.push_back(',');
  has_items_.back() = true;
  if (pretty_) newline_indent();
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_string_literal(out_, name);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::open(char bracket) {
  before_value();
  out_.push_back(bracket);
  has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
  bool had_items = has_items_.back();
  has_items_.pop_back();
  // The flag is popped first, so the closing bracket is indented at the parent's depth.
  if (pretty_ && had_items) newline_indent();
  out_.push_back(bracket);
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::boolean(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void JsonWriter::integer(std::int64_t v) {
  before_value();
  out_ += std::to_string(v);
}

void JsonWriter::unsigned_integer(std::uint64_t v) {
  before_value();
  out_ += std::to_string(v);
}

void JsonWriter::floating(double v) {
  before_value();
  // The number text is nlohmann's formatting of the double.
  out_ += nlohmann::json(v).dump();
}

void JsonWriter::string(std::string_view v) {
  before_value();
  append_string_literal(out_, v);
}

void JsonWriter::value(const nlohmann::json& v) {
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::object:
      begin_object();
      // Members are written in the json object's own iteration order.
      for (auto it = v.begin(); it != v.end(); ++it) {
        key(it.key());
        value(it.value());
      }
      end_object();
      return;
    case T::array:
      begin_array();
      for (const auto& item : v) value(item);
      end_array();
      return;
    case T::string: string(v.get_ref<const std::string&>()); return;
    case T::boolean: boolean(v.get<bool>()); return;
    case T::number_integer: integer(v.get<std::int64_t>()); return;
    case T::number_unsigned: unsigned_integer(v.get<std::uint64_t>()); return;
    case T::number_float: floating(v.get<double>()); return;
    default: null(); return;
  }
}

}  // namespace mvl_engine::json_detail
