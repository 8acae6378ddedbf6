/*
 * Builds the library's error values and turns each kind into a one-line message for people. Read
 * and write errors carry the path, the system message and the errno value. display() picks the
 * wording per kind with a visitor over the held variant. It converts paths to UTF-8 lossily and
 * quotes conflict paths with append_quoted.
 */
#include "config_document/error.h"

#include <cstdio>
#include <cstring>

#include "utf8_p.h"

namespace config_document {

namespace {

// A path between double quotes, with quote, backslash and control characters escaped.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

Error Error::read(std::string path, int errno_value) {
  return Read{std::move(path), std::strerror(errno_value), errno_value};
}

Error Error::write(std::string path, int errno_value) {
  // An errno of 0 comes from a write that accepted no bytes, where strerror would have nothing
  // useful to say.
  if (errno_value == 0) return Write{std::move(path), "failed to write whole buffer", 0};
  return Write{std::move(path), std::strerror(errno_value), errno_value};
}

std::string Error::display() const {
  struct Visitor {
    std::string operator()(const Read& e) const {
      return "Không đọc được " + detail::lossy_utf8(e.path) + ": " + e.os_error;
    }
    std::string operator()(const Write& e) const {
      return "Không ghi được " + detail::lossy_utf8(e.path) + ": " + e.os_error;
    }
    std::string operator()(const Json& e) const { return "JSON không hợp lệ: " + e.message; }
    std::string operator()(const NotObject&) const { return "Config phải là một JSON object"; }
    std::string operator()(const Schema& e) const { return "Config không khớp schema: " + e.message; }
    std::string operator()(const Corrupt& e) const { return "File config bị hỏng: " + e.message; }
    // Joins the quoted paths into a bracketed, comma-separated list, e.g. the paths a and b"c give
    // ["a", "b\"c"].
    std::string operator()(const Conflict& e) const {
      std::string list = "[";
      for (std::size_t i = 0; i < e.paths.size(); ++i) {
        if (i) list += ", ";
        append_quoted(list, e.paths[i]);
      }
      list += ']';
      return "Xung đột cấu hình ở: " + list;
    }
  };
  return std::visit(Visitor{}, value_);
}

}  // namespace config_document
