/*
 * Compares JSON values by number kind and serializes an object to its canonical pretty text under
 * a size bound. json_equal treats signed and unsigned integers as one kind, keeps floats apart
 * from them, and recurses into arrays and objects. canonical_text_within streams the serializer
 * into LimitedText, which throws to stop once the text would pass the limit. canonical_text is the
 * same with the largest size_t as limit, so its optional never comes back empty.
 */
#include "config_document/json.h"

#include <cstdint>
#include <limits>

namespace config_document {

namespace {

bool is_integer(const nlohmann::json& v) { return v.is_number_integer(); }

// Mixed signedness compares through the signed side: unsigned 5 and signed 5 are equal, while
// signed -1 never equals any unsigned value, 2^64-1 included.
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

// Collects the text and stops the writer, by throwing, once it passes the limit.
class LimitedText : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  struct Full {};

  LimitedText(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}

  void write_character(char c) override { write_characters(&c, 1); }
  void write_characters(const char* s, std::size_t length) override {
    // out_ never grows past limit_, so the subtraction cannot wrap; with limit 10 and 8 bytes
    // held, a 3-byte write throws Full.
    if (length > limit_ - out_.size()) throw Full{};
    out_.append(s, length);
  }

 private:
  std::string& out_;
  std::size_t limit_;
};

}  // namespace

bool json_equal(const nlohmann::json& a, const nlohmann::json& b) {
  // An integer and a float never compare equal, so 1 and 1.0 differ.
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
      // nlohmann::json objects keep their keys sorted, so walking both in step compares key by
      // key.
      for (; ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !json_equal(ia.value(), ib.value())) return false;
      }
      return true;
    }
    case nlohmann::json::value_t::number_float: return a.get<double>() == b.get<double>();
    default: return a == b;
  }
}

Result<std::optional<std::string>> canonical_text_within(const nlohmann::json& object, std::size_t limit) {
  std::string text;
  try {
    auto out = std::make_shared<LimitedText>(text, limit);
    // The strict handler throws on strings that are not valid UTF-8, and that exception is
    // reported as a Schema error.
    nlohmann::detail::serializer<nlohmann::json> writer(out, ' ', nlohmann::json::error_handler_t::strict);
    writer.dump(object, /*pretty_print=*/true, /*ensure_ascii=*/false, /*indent_step=*/2);
    // The closing newline counts toward the limit as well.
    out->write_character('\n');
  } catch (const LimitedText::Full&) {
    return std::optional<std::string>();
  } catch (const nlohmann::json::exception& e) { return Error(Error::Schema{e.what()}); }
  return std::optional<std::string>(std::move(text));
}

Result<std::string> canonical_text(const nlohmann::json& object) {
  auto text = canonical_text_within(object, std::numeric_limits<std::size_t>::max());
  if (!text) return std::move(text).take_error();
  return std::move(**text);
}

}  // namespace config_document
