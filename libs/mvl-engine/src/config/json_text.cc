#include "config/json_text.h"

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
    open_.push_back(static_cast<std::uint32_t>(doc_.nodes.size() - 1));
    return true;
  }
  bool key(json::string_t& k) {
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
    if (auto end = what.find("] "); what.starts_with("[json.exception.") && end != what.npos) {
      what.remove_prefix(end + 2);
    }
    error_ = what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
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

}  // namespace

std::optional<TextDoc> parse_text(std::string_view text, std::string* error) {
  // The parser skips a leading byte-order mark on its own; it is not JSON white space.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    if (error) *error = "byte-order mark before the JSON value";
    return std::nullopt;
  }
  // The parser takes a NUL byte for the end of the input; no JSON text holds one.
  if (text.find('\0') != std::string_view::npos) {
    if (error) *error = "NUL byte in the JSON text";
    return std::nullopt;
  }
  TextDoc doc;
  Builder builder(doc);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/false);
  } catch (const json::exception& e) {
    ok = false;
    if (error) *error = e.what();
  }
  if (!ok || doc.nodes.empty()) {
    if (error && error->empty()) *error = builder.error().empty() ? "no JSON value" : builder.error();
    return std::nullopt;
  }
  return doc;
}

}  // namespace mvl_engine::json_detail
