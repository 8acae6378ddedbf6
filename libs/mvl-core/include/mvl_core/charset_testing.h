// Reference paths for tests and fuzz targets: encode_bytes and decode_bytes
// through the text forms, without the direct byte tables. They give exactly
// what encode_bytes and decode_bytes give.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mvl_core::charset::detail {

// `key` is a canonical key.
std::optional<std::string> encode_bytes_via_text(std::string_view text, std::string_view key);
std::string decode_bytes_via_text(std::string_view bytes, std::string_view key);

}  // namespace mvl_core::charset::detail
