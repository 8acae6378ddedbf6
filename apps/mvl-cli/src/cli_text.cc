#include "cli_text.h"

#include <cstdint>
#include <cstdio>

#include "mvl_unicode/unicode.h"

namespace mvl {
namespace {

using unicode::Category;

// True when the character shows nothing by itself (see `quoted`), marks aside.
bool is_invisible(char32_t c) {
  switch (unicode::category(c)) {
    case Category::Cc:
    case Category::Cf:
    case Category::Cn:
    case Category::Cs:
    case Category::Zl:
    case Category::Zp: return true;
    case Category::Zs: return c != U' ';
    default: return false;
  }
}

void append_code_point(std::string& out, char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
  out += buf;
}

// Appends one character in escaped form. `quote` is the delimiter that needs
// a backslash; `after_printed` tells whether a printed character precedes it,
// which a combining mark needs to be shown. Returns whether it was printed as
// itself (so a following mark can sit on it).
bool append_escaped(std::string& out, char32_t c, char quote, bool after_printed) {
  switch (c) {
    case U'\n': out += "\\n"; return false;
    case U'\r': out += "\\r"; return false;
    case U'\t': out += "\\t"; return false;
    case U'\\': out += "\\\\"; return true;
    default: break;
  }
  if (c == static_cast<char32_t>(quote)) {
    out += '\\';
    out += quote;
    return true;
  }
  if (is_invisible(c) || (unicode::is_mark(c) && !after_printed)) {
    append_code_point(out, c);
    return false;
  }
  unicode::append_utf8(out, c);
  return true;
}

}  // namespace

std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  bool after_printed = false;
  for (char32_t c : unicode::decode_utf8(utf8)) {
    after_printed = append_escaped(out, c, '"', after_printed);
  }
  out += '"';
  return out;
}

std::string debug_key(const mvl_engine::Key& key) {
  if (!key.is_char()) return std::string(mvl_engine::key_kind_name(key.kind()));
  std::string out = "Char('";
  append_escaped(out, key.ch(), '\'', false);
  out += "')";
  return out;
}

std::string debug_action(const mvl_engine::Action& action) {
  using Kind = mvl_engine::Action::Kind;
  auto flag = [](bool b) { return b ? "true" : "false"; };
  switch (action.kind) {
    case Kind::PassThrough: return "PassThrough";
    case Kind::Preedit:
      return "Preedit { text: " + quoted(action.text) + ", cursor: " + std::to_string(action.cursor) + " }";
    case Kind::Replace:
      return "Replace { delete_before: " + std::to_string(action.delete_before) +
             ", insert: " + quoted(action.text) + ", pass_key: " + flag(action.pass_key) + " }";
    case Kind::Commit:
      return "Commit { text: " + quoted(action.text) + ", pass_key: " + flag(action.pass_key) + " }";
  }
  return "PassThrough";
}

std::string pad_right(std::string text, std::size_t width) {
  std::size_t chars = 0;
  for (unsigned char b : text) chars += (b & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

}  // namespace mvl
