// parse_object on arbitrary bytes: it returns an object or an error, never
// throws, and an object written in canonical form reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config_document/json.h"
#include "config_document/raw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto object = config_document::parse_object(bytes);
  if (!object) {
    auto kind = object.error().kind();
    if (kind != config_document::Error::Kind::Json && kind != config_document::Error::Kind::NotObject)
      std::abort();
    if (object.error().display().empty()) std::abort();
    return 0;
  }
  if (!object->is_object()) std::abort();
  auto text = config_document::canonical_text(*object);
  if (!text) std::abort();  // parsed strings are valid UTF-8
  auto again = config_document::parse_object(*text);
  if (!again || !config_document::json_equal(*again, *object)) std::abort();
  if (config_document::canonical_text(*again).value() != *text) std::abort();
  return 0;
}
