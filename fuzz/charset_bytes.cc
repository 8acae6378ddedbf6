// The direct byte tables against the text forms, the buffer-reusing forms
// against the plain ones, and every conversion on arbitrary input. The first
// byte picks the charset.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mvl_core/charset.h"
#include "mvl_core/charset_testing.h"

namespace cs = mvl_core::charset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view key = cs::CHARSET_KEYS[data[0] % cs::CHARSET_KEYS.size()];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string decoded = cs::decode_bytes(input, key);
  // The buffer-reusing forms, on a buffer that keeps what earlier inputs left.
  static std::string buffer;
  const std::size_t decoded_len = cs::decode_bytes_to(input, key, buffer);
  if (std::string_view(buffer.data(), decoded_len) != decoded) std::abort();
  auto encoded = cs::encode_bytes_to(input, key, buffer);
  auto expected = cs::encode_bytes(input, key);
  if (encoded.has_value() != expected.has_value()) std::abort();
  if (encoded && std::string_view(buffer.data(), *encoded) != *expected) std::abort();
  if (cs::is_single_byte(key)) {
    if (decoded != cs::detail::decode_bytes_via_text(input, key)) std::abort();
    auto bytes = cs::encode_bytes(input, key);
    if (bytes != cs::detail::encode_bytes_via_text(input, key)) std::abort();
    // The byte form reads back as the text form does.
    if (bytes && cs::decode_bytes(*bytes, key) != cs::decode(cs::encode(input, key), key)) std::abort();
  }
  (void)cs::decode(input, key);
  (void)cs::convert(input, key, cs::CHARSET_KEYS[(data[0] / 16) % cs::CHARSET_KEYS.size()]);
  (void)cs::detect(input.substr(0, 64));
  (void)cs::change_case(input, "title");
  (void)cs::remove_diacritics(input);
  return 0;
}
