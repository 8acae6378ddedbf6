// Readers shared by the configuration records. They work on two kinds of
// node: a member of a parsed JSON value (objects sorted, keys unique) and a
// node of a parsed JSON text (document order, repeated keys kept). Each reader
// returns false and sets the message on the first fault.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/json_text.h"

namespace mvl_engine::json_detail {

class ValueNode {
 public:
  explicit ValueNode(const nlohmann::json& v) : v_(&v) {}

  Kind kind() const {
    switch (v_->type()) {
      case nlohmann::json::value_t::null: return Kind::Null;
      case nlohmann::json::value_t::boolean: return Kind::Bool;
      case nlohmann::json::value_t::number_integer: return Kind::Int;
      case nlohmann::json::value_t::number_unsigned: return Kind::UInt;
      case nlohmann::json::value_t::number_float: return Kind::Float;
      case nlohmann::json::value_t::string: return Kind::String;
      case nlohmann::json::value_t::array: return Kind::Array;
      case nlohmann::json::value_t::object: return Kind::Object;
      default: return Kind::Other;
    }
  }
  bool boolean() const { return v_->get_ref<const nlohmann::json::boolean_t&>(); }
  std::int64_t int_value() const { return v_->get_ref<const nlohmann::json::number_integer_t&>(); }
  std::uint64_t uint_value() const { return v_->get_ref<const nlohmann::json::number_unsigned_t&>(); }
  double float_value() const { return v_->get_ref<const nlohmann::json::number_float_t&>(); }
  const std::string& text() const { return v_->get_ref<const std::string&>(); }
  std::size_t size() const { return v_->size(); }
  ValueNode element(std::size_t i) const { return ValueNode((*v_)[i]); }
  // Calls f(key, value) for each member in order until f returns false.
  template <class F>
  bool for_each_member(F&& f) const {
    for (auto it = v_->begin(); it != v_->end(); ++it) {
      if (!f(std::string_view(it.key()), ValueNode(it.value()))) return false;
    }
    return true;
  }

 private:
  const nlohmann::json* v_;
};

class TextNode {
 public:
  TextNode(const TextDoc& doc, std::uint32_t index) : doc_(&doc), n_(&doc.nodes[index]) {}

  Kind kind() const { return n_->kind; }
  bool boolean() const { return n_->boolean; }
  std::int64_t int_value() const { return n_->int_value; }
  std::uint64_t uint_value() const { return n_->uint_value; }
  double float_value() const { return n_->float_value; }
  const std::string& text() const { return n_->text; }
  std::size_t size() const { return n_->items.size(); }
  TextNode element(std::size_t i) const { return TextNode(*doc_, n_->items[i]); }
  template <class F>
  bool for_each_member(F&& f) const {
    for (std::size_t i = 0; i < n_->items.size(); ++i) {
      if (!f(std::string_view(n_->keys[i]), TextNode(*doc_, n_->items[i]))) return false;
    }
    return true;
  }

 private:
  const TextDoc* doc_;
  const TextDoc::Node* n_;
};

// A reader's fault: the message, and the keys and indexes leading to the
// faulty value, innermost first.
struct Fault {
  std::string message;
  std::vector<std::string> path;

  // The path as a JSON pointer, outermost first.
  std::string pointer() const;
};

// Joins pieces with append; operator+ on strings trips a false -Wrestrict
// warning of GCC 12 at -O3.
std::string concat(std::initializer_list<std::string_view> parts);

// Message templates of the readers.
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string unknown_variant(std::string_view variant, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string duplicate_field(std::string_view field);
std::string format_float(double value);

// How a message names the value found: "null", "boolean `true`", "integer `5`",
// "floating point `2.5`", "string \"x\"", "sequence", "map".
template <class Node>
std::string describe(const Node& n) {
  switch (n.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return n.boolean() ? "boolean `true`" : "boolean `false`";
    case Kind::Int: return concat({"integer `", std::to_string(n.int_value()), "`"});
    case Kind::UInt: return concat({"integer `", std::to_string(n.uint_value()), "`"});
    case Kind::Float: return concat({"floating point `", format_float(n.float_value()), "`"});
    case Kind::String: return concat({"string \"", n.text(), "\""});
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    case Kind::Other: break;
  }
  return "byte array";
}

template <class Node>
bool read_bool(const Node& n, bool& out, Fault& err) {
  if (n.kind() != Kind::Bool) {
    err.message = invalid_type(describe(n), "a boolean");
    return false;
  }
  out = n.boolean();
  return true;
}

template <class Node>
bool read_string(const Node& n, std::string& out, Fault& err) {
  if (n.kind() != Kind::String) {
    err.message = invalid_type(describe(n), "a string");
    return false;
  }
  out = n.text();
  return true;
}

template <class Node>
bool read_u32(const Node& n, std::uint32_t& out, Fault& err) {
  constexpr std::uint64_t MAX = 0xFFFFFFFFu;
  if (n.kind() == Kind::UInt) {
    if (n.uint_value() > MAX) {
      err.message = invalid_value(describe(n), "u32");
      return false;
    }
    out = static_cast<std::uint32_t>(n.uint_value());
    return true;
  }
  if (n.kind() == Kind::Int) {
    if (n.int_value() < 0 || static_cast<std::uint64_t>(n.int_value()) > MAX) {
      err.message = invalid_value(describe(n), "u32");
      return false;
    }
    out = static_cast<std::uint32_t>(n.int_value());
    return true;
  }
  err.message = invalid_type(describe(n), "u32");
  return false;
}

// An object read as a map from member key to value, each value by
// read_value(node, value, err); a key repeated in text keeps its later value.
template <class Node, class T, class ReadValue>
bool read_map(const Node& n, std::map<std::string, T>& out, Fault& err, ReadValue&& read_value) {
  if (n.kind() != Kind::Object) {
    err.message = invalid_type(describe(n), "a map");
    return false;
  }
  std::map<std::string, T> map;
  if (!n.for_each_member([&](std::string_view key, const Node& v) {
        T value{};
        if (!read_value(v, value, err)) {
          err.path.emplace_back(key);
          return false;
        }
        map.insert_or_assign(std::string(key), std::move(value));
        return true;
      })) {
    return false;
  }
  out = std::move(map);
  return true;
}

// null reads as absent.
template <class Node>
bool read_optional_bool(const Node& n, std::optional<bool>& out, Fault& err) {
  if (n.kind() == Kind::Null) {
    out.reset();
    return true;
  }
  bool v = false;
  if (!read_bool(n, v, err)) return false;
  out = v;
  return true;
}

template <class Node>
bool read_optional_string(const Node& n, std::optional<std::string>& out, Fault& err) {
  if (n.kind() == Kind::Null) {
    out.reset();
    return true;
  }
  std::string v;
  if (!read_string(n, v, err)) return false;
  out = std::move(v);
  return true;
}

// The two JSON names of an enumeration, by value 0 and 1.
struct EnumNames {
  std::string_view names[2];
  std::string expected() const;  // "`a` or `b`"
};

// An enumeration is one of its names as a string, or an object whose single
// member is a name with the value null.
template <class E, class Node>
bool read_enum(const Node& n, const EnumNames& names, E& out, Fault& err) {
  auto lookup = [&](std::string_view name) -> bool {
    for (int i = 0; i < 2; ++i) {
      if (names.names[i] == name) {
        out = static_cast<E>(i);
        return true;
      }
    }
    err.message = unknown_variant(name, names.expected());
    return false;
  };
  if (n.kind() == Kind::String) return lookup(n.text());
  if (n.kind() == Kind::Object) {
    if (n.size() != 1) {
      err.message = invalid_value("map", "map with a single key");
      return false;
    }
    return n.for_each_member([&](std::string_view key, const Node& value) {
      if (!lookup(key)) return false;
      if (value.kind() != Kind::Null) {
        err.message = invalid_type(describe(value), "null");
        return false;
      }
      return true;
    });
  }
  err.message = invalid_type(describe(n), "string or map");
  return false;
}

template <class E, class Node>
bool read_optional_enum(const Node& n, const EnumNames& names, std::optional<E>& out, Fault& err) {
  if (n.kind() == Kind::Null) {
    out.reset();
    return true;
  }
  E v{};
  if (!read_enum(n, names, v, err)) return false;
  out = v;
  return true;
}

// A record: an object whose members named in `keys` are read by
// read_field(index, node, err), or an array of values in key order. Unknown
// members are skipped; a key met twice (only possible in text) fails.
template <class Node, class ReadField>
bool read_record(const Node& n, std::span<const std::string_view> keys, std::string_view struct_name,
                 ReadField&& read_field, Fault& err) {
  if (n.kind() == Kind::Object) {
    std::uint64_t seen = 0;
    return n.for_each_member([&](std::string_view key, const Node& value) {
      std::size_t index = 0;
      while (index < keys.size() && keys[index] != key) ++index;
      if (index == keys.size()) return true;
      if (seen & (std::uint64_t{1} << index)) {
        err.message = duplicate_field(key);
        return false;
      }
      seen |= std::uint64_t{1} << index;
      if (read_field(index, value, err)) return true;
      err.path.emplace_back(key);
      return false;
    });
  }
  if (n.kind() == Kind::Array) {
    std::size_t count = n.size() < keys.size() ? n.size() : keys.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!read_field(i, n.element(i), err)) {
        err.path.push_back(std::to_string(i));
        return false;
      }
    }
    if (n.size() > keys.size()) {
      err.message = invalid_length(n.size(), "fewer elements in array");
      return false;
    }
    return true;
  }
  err.message = invalid_type(describe(n), concat({"struct ", struct_name}));
  return false;
}

inline constexpr EnumNames TONE_STYLE_NAMES{{"old", "new"}};
inline constexpr EnumNames OUTPUT_MODE_NAMES{{"preedit", "replace"}};
inline constexpr EnumNames UNICODE_FORM_NAMES{{"NFC", "NFD"}};

}  // namespace mvl_engine::json_detail
