/*
 * Builds a TextDoc from JSON text through the nlohmann SAX interface. Builder gets each event from
 * mvl_io::sax_parse_bounded and appends one node per value to the flat vector. A stack of open
 * container indices tells each new node which parent to join. parse_text runs the parse and turns
 * a bounds refusal into a line-and-column message of its own; otherwise it reports the parser's
 * message without its tag.
 */
#include "config/json_text.h"

#include <algorithm>

#include <mvl_io/json_bounds.h>
#include <nlohmann/json.hpp>

namespace mvl_engine::json_detail {
namespace {

using json = nlohmann::json;

class Builder {
 public:
  explicit Builder(TextDoc& doc) : doc_(doc) {}

  bool null() { return add(Kind::Null); }
  bool boolean(bool v) {
    add(Kind::Bool);
    doc_.nodes.back().boolean = v;
    return true;
  }
  bool number_integer(json::number_integer_t v) {
    add(Kind::Int);
    doc_.nodes.back().int_value = v;
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    add(Kind::UInt);
    doc_.nodes.back().uint_value = v;
    return true;
  }
  bool number_float(json::number_float_t v, const json::string_t&) {
    add(Kind::Float);
    doc_.nodes.back().float_value = v;
    return true;
  }
  bool string(json::string_t& v) {
    add(Kind::String);
    doc_.nodes.back().text = std::move(v);
    return true;
  }
  bool binary(json::binary_t&) { return add(Kind::Other); }
  bool start_object(std::size_t) {
    add(Kind::Object);
    // The container was just appended, so its index is size - 1; every value until the matching
    // end event joins it.
    open_.push_back(static_cast<std::uint32_t>(doc_.nodes.size() - 1));
    return true;
  }
  bool key(json::string_t& k) {
    // A key goes to the innermost open object, and its value arrives next and is pushed to items
    // by add(), so keys[i] stays paired with items[i].
    doc_.nodes[open_.back()].keys.push_back(std::move(k));
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    add(Kind::Array);
    open_.push_back(static_cast<std::uint32_t>(doc_.nodes.size() - 1));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    std::string_view what = e.what();
    // Strips everything up to and including the first "] " only when the text starts with the
    // library's exception tag.
    if (auto end = what.find("] "); what.starts_with("[json.exception.") && end != what.npos) {
      what.remove_prefix(end + 2);
    }
    error_ = what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  // The new node's index is taken before emplace_back and recorded in the innermost open
  // container, so with 3 nodes the new one is index 3 and parents list children in document order.
  bool add(Kind kind) {
    auto index = static_cast<std::uint32_t>(doc_.nodes.size());
    if (!open_.empty()) doc_.nodes[open_.back()].items.push_back(index);
    doc_.nodes.emplace_back().kind = kind;
    return true;
  }

  TextDoc& doc_;
  std::vector<std::uint32_t> open_;
  std::string error_;
};

// "parse error at line L, column C: ..." as the parser words its own errors,
// counting columns in bytes.
std::string refused(std::string_view text, const mvl_io::JsonRefusal& refusal) {
  const std::string_view before = text.substr(0, refusal.offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  return "parse error at line " + std::to_string(line) + ", column " +
         std::to_string(refusal.offset - line_start + 1) + ": " + refusal.description();
}

}  // namespace

std::optional<TextDoc> parse_text(std::string_view text, std::string* error) {
  // The bounds refuse a byte-order mark (not white space), a NUL byte (which
  // the parser would take for the end of the text) and nesting that later
  // recursive readers could not follow.
  TextDoc doc;
  Builder builder(doc);
  std::optional<mvl_io::JsonRefusal> refusal;
  bool ok = false;
  try {
    ok = mvl_io::sax_parse_bounded(text, builder, &refusal);
  } catch (const json::exception& e) {
    ok = false;
    if (error) *error = e.what();
  }
  // A refusal overwrites any message already set by an exception.
  if (refusal) {
    if (error) *error = refused(text, *refusal);
    return std::nullopt;
  }
  if (!ok || doc.nodes.empty()) {
    // A message from a caught exception is kept; otherwise the builder's message is used, or "no
    // JSON value" when the parse produced no node and gave no message.
    if (error && error->empty()) *error = builder.error().empty() ? "no JSON value" : builder.error();
    return std::nullopt;
  }
  return doc;
}

}  // namespace mvl_engine::json_detail
