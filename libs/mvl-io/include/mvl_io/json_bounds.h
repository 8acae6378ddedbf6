// Bounds on JSON text, kept around nlohmann's event (SAX) parser. On its own
// that parser takes a NUL byte for the end of the text (so "{}\0junk" would
// pass), skips a leading byte-order mark without a word and follows any
// nesting, which later recursive work (copying, comparing, writing) cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mvl_io {

// No configuration or state file comes near this depth.
inline constexpr std::size_t MAX_JSON_DEPTH = 128;

// Text that the bounds refused, and the byte where.
struct JsonRefusal {
  enum class Kind : std::uint8_t {
    ByteOrderMark,  // the text starts with one
    NulByte,        // a NUL byte, inside or after the value
    TooDeep,        // the array or object that opens level MAX_JSON_DEPTH + 1
  };
  Kind kind = Kind::TooDeep;
  std::size_t offset = 0;

  // In the words of the parser's own descriptions.
  std::string description() const {
    switch (kind) {
      case Kind::ByteOrderMark: return "byte-order mark before the JSON value";
      case Kind::NulByte: return "NUL byte in the JSON text";
      case Kind::TooDeep: break;
    }
    return "arrays and objects nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
  }
};

namespace detail {

// The byte that opens nesting level `limit` + 1. Only called on text that the
// parser accepted up to that point, so strings and escapes are well formed.
inline std::size_t too_deep_offset(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// Passes every event on to the handler and counts the nesting.
template <class Handler>
class Bounded {
 public:
  using json = nlohmann::json;

  Bounded(Handler& inner, std::size_t nul) : inner_(inner), nul_(nul) {}

  bool null() { return inner_.null(); }
  bool boolean(bool v) { return inner_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return inner_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return inner_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return inner_.number_float(v, s); }
  bool string(json::string_t& v) { return inner_.string(v); }
  bool binary(json::binary_t& v) { return inner_.binary(v); }
  bool key(json::string_t& v) { return inner_.key(v); }
  bool start_object(std::size_t n) { return open() && inner_.start_object(n); }
  bool end_object() {
    --depth_;
    return inner_.end_object();
  }
  bool start_array(std::size_t n) { return open() && inner_.start_array(n); }
  bool end_array() {
    --depth_;
    return inner_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    // `position` counts the bytes read; past the NUL byte means the parser
    // stopped on it, taking it for the end of the text.
    if (nul_ != std::string_view::npos && position > nul_) {
      nul_hit_ = true;
      return false;
    }
    return inner_.parse_error(position, token, e);
  }

  bool too_deep() const { return too_deep_; }
  bool nul_hit() const { return nul_hit_; }

 private:
  bool open() {
    if (++depth_ <= MAX_JSON_DEPTH) return true;
    too_deep_ = true;
    return false;
  }

  Handler& inner_;
  std::size_t nul_;
  std::size_t depth_ = 0;
  bool too_deep_ = false;
  bool nul_hit_ = false;
};

}  // namespace detail

// Parses `text` as exactly one JSON value with only white space after it and
// feeds the events to `handler`, as nlohmann::json::sax_parse does. Returns
// whether the text parsed and the handler took every event. When the bounds
// refuse the text, `refusal` (if given) says why and where; the handler's
// parse_error is not called for that, though it may have had the events
// before the refused byte.
template <class Handler>
bool sax_parse_bounded(std::string_view text, Handler& handler,
                       std::optional<JsonRefusal>* refusal = nullptr) {
  auto refuse = [&](JsonRefusal::Kind kind, std::size_t offset) {
    if (refusal) *refusal = JsonRefusal{kind, offset};
    return false;
  };
  if (text.starts_with("\xEF\xBB\xBF")) return refuse(JsonRefusal::Kind::ByteOrderMark, 0);
  const std::size_t nul = text.find('\0');
  detail::Bounded<Handler> bounded(handler, nul);
  const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &bounded,
                                                nlohmann::json::input_format_t::json, /*strict=*/true,
                                                /*ignore_comments=*/false);
  if (bounded.too_deep()) {
    return refuse(JsonRefusal::Kind::TooDeep, detail::too_deep_offset(text, MAX_JSON_DEPTH));
  }
  if (bounded.nul_hit() || (parsed && nul != std::string_view::npos)) {
    return refuse(JsonRefusal::Kind::NulByte, nul);
  }
  return parsed;
}

}  // namespace mvl_io
