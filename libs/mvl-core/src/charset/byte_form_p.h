// Byte forms of the single-byte charsets: the windows-1252 byte mapping and the
// precomputed per-charset byte tables behind encode_bytes/decode_bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_core/charset_tables.h"
#include "mvl_core/charset_testing.h"

namespace mvl_core::charset::detail {

// The character that stands for a byte: U+00XX, except 0x80-0x9F, which are
// their windows-1252 characters (U+0081 U+008D U+008F U+0090 U+009D where
// windows-1252 defines none).
char32_t byte_to_char(std::uint8_t byte);
// The inverse; nullopt for a character that stands for no byte.
std::optional<std::uint8_t> char_to_byte(char32_t c);

// Every byte read as its character, as UTF-8.
std::string bytes_to_text(std::string_view bytes);

// Direct byte tables for one charset, valid when its codes are short and its
// letters are the precomposed Vietnamese letters (which the embedded document
// guarantees). They give exactly what the text path gives.
class ByteForm {
 public:
  // nullptr when the tables do not allow the direct path.
  static std::unique_ptr<ByteForm> build(const Table& encoder, const DecodeTable& decoder);

  std::optional<std::string> encode(std::string_view utf8) const;
  std::string decode(std::string_view bytes) const;

 private:
  struct Bytes {
    std::uint8_t len = NO_BYTE;  // NO_BYTE: the character has no byte form
    std::uint8_t b[3] = {};
  };
  struct Utf8 {
    std::uint8_t len = 0;
    char s[3] = {};
  };
  static constexpr std::uint8_t NO_BYTE = 0xFF;
  // Characters below LOW_END and in [VIET_BEGIN, VIET_END) have table entries;
  // every letter of the charset lies in those ranges.
  static constexpr char32_t LOW_END = 0x200;
  static constexpr char32_t VIET_BEGIN = 0x1EA0;
  static constexpr char32_t VIET_END = 0x1F00;

  Bytes lookup(char32_t c) const;

  std::array<Bytes, LOW_END> low_{};
  std::array<Bytes, VIET_END - VIET_BEGIN> viet_{};
  std::array<Utf8, 256> single_{};                // a byte on its own
  std::array<std::uint8_t, 256> pair_slot_{};     // 1 + index into pairs_, 0 when no code of 2 bytes
  std::vector<std::array<char32_t, 256>> pairs_;  // second byte -> letter, 0 when none
};

// The byte form of a single-byte charset key, or nullptr to use the text path.
const ByteForm* byte_form(std::string_view key);

}  // namespace mvl_core::charset::detail
