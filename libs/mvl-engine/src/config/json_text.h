// A parsed JSON text that keeps object members in document order, repeated
// keys included, so that readers can report the first wrong member and refuse
// repeated record keys. Nodes live in one flat vector: no recursion when the
// document is built or destroyed, however deep it nests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mvl_engine::json_detail {

enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object, Other };

struct TextDoc {
  struct Node {
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t int_value = 0;
    std::uint64_t uint_value = 0;
    double float_value = 0;
    std::string text;                  // string value
    std::vector<std::uint32_t> items;  // elements, or member values
    std::vector<std::string> keys;     // member keys, parallel to items
  };
  std::vector<Node> nodes;  // nodes[0] is the root
};

// Parses exactly one JSON value with only JSON white space around it. A
// byte-order mark is not white space and fails. On failure `error`, when
// given, receives a description with the line and column.
std::optional<TextDoc> parse_text(std::string_view text, std::string* error = nullptr);

}  // namespace mvl_engine::json_detail
