#include "config_document/json.h"

#include <cstdint>

namespace config_document {

namespace {

bool is_integer(const nlohmann::json& v) { return v.is_number_integer(); }

bool integers_equal(const nlohmann::json& a, const nlohmann::json& b) {
  bool au = a.is_number_unsigned();
  bool bu = b.is_number_unsigned();
  if (au && bu) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
  if (!au && !bu) return a.get<std::int64_t>() == b.get<std::int64_t>();
  const auto& s = au ? b : a;
  const auto& u = au ? a : b;
  auto sv = s.get<std::int64_t>();
  return sv >= 0 && static_cast<std::uint64_t>(sv) == u.get<std::uint64_t>();
}

}  // namespace

bool json_equal(const nlohmann::json& a, const nlohmann::json& b) {
  if (is_integer(a) || is_integer(b)) return is_integer(a) && is_integer(b) && integers_equal(a, b);
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case nlohmann::json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!json_equal(a[i], b[i])) return false;
      }
      return true;
    }
    case nlohmann::json::value_t::object: {
      if (a.size() != b.size()) return false;
      auto ia = a.begin();
      auto ib = b.begin();
      for (; ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !json_equal(ia.value(), ib.value())) return false;
      }
      return true;
    }
    case nlohmann::json::value_t::number_float: return a.get<double>() == b.get<double>();
    default: return a == b;
  }
}

Result<std::string> canonical_text(const nlohmann::json& object) {
  try {
    std::string text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    text += '\n';
    return text;
  } catch (const nlohmann::json::exception& e) { return Error(Error::Schema{e.what()}); }
}

}  // namespace config_document
