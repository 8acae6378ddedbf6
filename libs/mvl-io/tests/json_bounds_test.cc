/*
 * Runs sax_parse_bounded over texts with a SAX handler that builds a DOM and notes parse errors.
 * It checks which texts are refused as too deep, as holding a NUL byte or as starting with a
 * byte-order mark, and at what offset. Refused texts must never reach the parser's own error path.
 * Syntax errors must be left to the parser, with no refusal.
 */
#include "mvl_io/json_bounds.h"

#include <gtest/gtest.h>

namespace mvl_io {
namespace {

using json = nlohmann::json;

std::string nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct Outcome {
  bool ok = false;
  std::optional<JsonRefusal> refusal;
  bool parse_error = false;
};

// Builds a DOM like nlohmann's own parser and notes whether it saw a parse error.
struct Recorder : nlohmann::detail::json_sax_dom_parser<json> {
  explicit Recorder(json& out) : json_sax_dom_parser(out, false) {}
  template <class E>
  bool parse_error(std::size_t p, const std::string& t, const E& e) {
    seen = true;
    return json_sax_dom_parser::parse_error(p, t, e);
  }
  bool seen = false;
};

Outcome parse(std::string_view text) {
  json value;
  Recorder recorder(value);
  Outcome out;
  out.ok = sax_parse_bounded(text, recorder, &out.refusal);
  out.parse_error = recorder.seen;
  return out;
}

using Kind = JsonRefusal::Kind;

struct BoundsCase {
  const char* what;
  std::string text;
  std::optional<Kind> kind;  // none: the text parses
  std::size_t offset = 0;
};

// Each offset is where the first level past MAX_JSON_DEPTH opens. In "objects" the prefix {"zzz":
// is 7 bytes and each {"a": adds 5, so that opener sits at 7 + 5 * (MAX_JSON_DEPTH - 1). In the
// string case the 11-byte prefix holds only one real level.
const BoundsCase CASES[] = {
    {"object", "{\"a\": [1, {\"b\": null}]}", std::nullopt},
    {"deepest allowed", nested(MAX_JSON_DEPTH, "1"), std::nullopt},
    {"one level too deep", nested(MAX_JSON_DEPTH + 1), Kind::TooDeep, MAX_JSON_DEPTH},
    {"objects", "{\"zzz\":" + repeat("{\"a\":", 200), Kind::TooDeep, 7 + 5 * (MAX_JSON_DEPTH - 1)},
    {"brackets in strings do not count", "[\"[[{\\\"[\", " + nested(MAX_JSON_DEPTH), Kind::TooDeep,
     11 + MAX_JSON_DEPTH - 1},
    {"far too deep", nested(100000), Kind::TooDeep, MAX_JSON_DEPTH},
    {"NUL after the value", std::string("{}\0junk", 7), Kind::NulByte, 2},
    {"NUL inside the value", std::string("{\0}", 3), Kind::NulByte, 1},
    {"NUL inside a string", std::string("[\"a\0\"]", 6), Kind::NulByte, 3},
    {"byte-order mark", "\xEF\xBB\xBF{}", Kind::ByteOrderMark, 0},
};

TEST(JsonBounds, Refusals) {
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    Outcome out = parse(c.text);
    EXPECT_EQ(out.ok, !c.kind);
    ASSERT_EQ(out.refusal.has_value(), c.kind.has_value());
    EXPECT_FALSE(out.parse_error);
    if (c.kind) {
      EXPECT_EQ(out.refusal->kind, *c.kind);
      EXPECT_EQ(out.refusal->offset, c.offset);
    }
  }
}

TEST(JsonBounds, SyntaxErrorsStayTheParsers) {
  // In "{x}\0" the syntax error at offset 1 comes before the NUL, so the parser reports it and no
  // NUL refusal is made.
  for (std::string text : {std::string("{} x"), std::string("{x}\0", 4), std::string("[1,")}) {
    SCOPED_TRACE(text);
    Outcome out = parse(text);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.refusal);
    EXPECT_TRUE(out.parse_error);
  }
}

TEST(JsonBounds, Description) {
  EXPECT_EQ((JsonRefusal{Kind::TooDeep, 0}.description()),
            "arrays and objects nested deeper than 128 levels");
}

}  // namespace
}  // namespace mvl_io
