// Charset list and conversions between Unicode and the legacy encodings.
#include <marivelle.h>

#include <mvl_core/charset.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "session_p.h"

namespace charset = mvl_core::charset;
using mvl_ffi::read_text;
using mvl_ffi::with_session;

namespace {

std::string build_list() {
  std::string list;
  for (std::string_view key : charset::CHARSET_KEYS) {
    list += key;
    list += '\t';
    list += charset::display_name(key).value_or(key);
    list += '\n';
  }
  if (list.find('\0') != std::string::npos) list.clear();
  return list;
}

// A text result into the charset buffer; NULL (buffer kept) when it holds
// U+0000, which a NUL-terminated string cannot carry.
const char* store_charset_text(MvlSession& s, std::string text) {
  if (text.find('\0') != std::string::npos) return nullptr;
  s.charset_text = std::move(text);
  return s.charset_text.c_str();
}

}  // namespace

// Not guarded: a broken embedded charset table stops the process here.
const char* mvl_charset_list(void) noexcept {
  static const std::string LIST = build_list();
  return LIST.c_str();
}

const char* mvl_charset_decode(MvlSession* session, const char* charset_name, const char* text) noexcept {
  if (charset_name == nullptr || text == nullptr || session == nullptr) return nullptr;
  return with_session<const char*>(session, nullptr, [&](MvlSession& s) {
    std::string decoded = charset::decode(read_text(text), read_text(charset_name));
    if (decoded.find('\0') != std::string::npos) decoded.clear();
    return store_charset_text(s, std::move(decoded));
  });
}

const char* mvl_charset_decode_bytes(MvlSession* session, const char* charset_name, const uint8_t* bytes,
                                     size_t len) noexcept {
  if (charset_name == nullptr || bytes == nullptr || session == nullptr) return nullptr;
  return with_session<const char*>(session, nullptr, [&](MvlSession& s) -> const char* {
    std::string_view input(reinterpret_cast<const char*>(bytes), len);
    const std::size_t n = charset::decode_bytes_to(input, read_text(charset_name), s.charset_scratch);
    const std::string_view decoded(s.charset_scratch.data(), n);
    // U+0000, which a NUL-terminated string cannot carry: NULL, buffer kept.
    if (decoded.find('\0') != std::string_view::npos) return nullptr;
    s.charset_text.assign(decoded);
    return s.charset_text.c_str();
  });
}

const char* mvl_charset_encode(MvlSession* session, const char* charset_name, const char* text) noexcept {
  if (charset_name == nullptr || text == nullptr || session == nullptr) return nullptr;
  return with_session<const char*>(session, nullptr, [&](MvlSession& s) {
    std::string encoded = charset::encode(read_text(text), read_text(charset_name));
    if (encoded.find('\0') != std::string::npos) encoded.clear();
    return store_charset_text(s, std::move(encoded));
  });
}

// The text goes to the converter as it is: ill-formed UTF-8 reads there as
// U+FFFD, as the C interface's repair would make it, and U+FFFD has no byte.
const uint8_t* mvl_charset_encode_bytes(MvlSession* session, const char* charset_name, const char* text,
                                        size_t* out_len) noexcept {
  if (charset_name == nullptr || text == nullptr || session == nullptr) return nullptr;
  return with_session<const uint8_t*>(session, nullptr, [&](MvlSession& s) -> const uint8_t* {
    std::optional<std::size_t> n = charset::encode_bytes_to(text, read_text(charset_name), s.charset_scratch);
    if (!n) return nullptr;
    s.encoded_bytes.assign(s.charset_scratch.data(), *n);
    if (out_len != nullptr) *out_len = s.encoded_bytes.size();
    return reinterpret_cast<const uint8_t*>(s.encoded_bytes.data());
  });
}
