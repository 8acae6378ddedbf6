// Byte forms of the single-byte charsets: the windows-1252 byte mapping and the
// direct per-charset byte tables behind encode_bytes/decode_bytes. The tables
// are made at build time from the embedded document (charset_tablegen) and
// live in read-only data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_core/charset_tables.h"
#include "mvl_core/charset_testing.h"

namespace mvl_core::charset::detail {

// The charsets with a byte form (is_single_byte).
inline constexpr std::string_view SINGLE_BYTE_KEYS[] = {
    "vps", "tcvn3", "viscii", "bkhcm1", "bkhcm2", "vietware_x", "vni_windows", "vietware_full",
};

// The character that stands for a byte: U+00XX, except 0x80-0x9F, which are
// their windows-1252 characters (U+0081 U+008D U+008F U+0090 U+009D where
// windows-1252 defines none).
char32_t byte_to_char(std::uint8_t byte);
// The inverse; nullopt for a character that stands for no byte.
std::optional<std::uint8_t> char_to_byte(char32_t c);

// Every byte read as its character, as UTF-8.
std::string bytes_to_text(std::string_view bytes);

// Up to three bytes and how many of them count. A converter copies all four
// bytes at once and moves on by `len`, so its output needs three bytes of room
// past the end.
struct Packed {
  std::uint8_t bytes[3];
  std::uint8_t len;
};

inline constexpr std::uint8_t NO_BYTE = 0xFF;  // Packed::len of a character without a byte
// Characters below LOW_END and in [VIET_BEGIN, VIET_END) have encoder entries;
// every letter of a charset lies in those ranges.
inline constexpr char32_t LOW_END = 0x200;
inline constexpr char32_t VIET_BEGIN = 0x1EA0;
inline constexpr char32_t VIET_END = 0x1F00;

// The direct tables of one charset, valid when its codes are short and its
// letters are the precomposed Vietnamese letters (which the embedded document
// guarantees). They give exactly what the text path gives.
struct ByteFormTables {
  std::array<Packed, LOW_END> encode_low;  // character -> bytes (len NO_BYTE: none)
  std::array<Packed, VIET_END - VIET_BEGIN> encode_viet;
  std::array<Packed, 256> decode_single;    // a byte on its own -> UTF-8
  std::array<std::uint8_t, 256> pair_slot;  // first byte -> 1 + index of its PairTable, 0 none
  bool ascii_verbatim;                      // every ASCII byte decodes to itself and starts no code
};
// Second byte of a two-byte code -> UTF-8 of its letter (len 0: no code).
using PairTable = std::array<Packed, 256>;

class ByteForm {
 public:
  constexpr ByteForm(std::string_view key, const ByteFormTables& tables, std::span<const PairTable> pairs)
      : key_(key), t_(&tables), pairs_(pairs) {}

  // Writes the bytes of `utf8` at the start of `buffer`, which grows to room
  // enough and never shrinks, and gives their number; nullopt when a
  // character has no byte. Ill-formed UTF-8 reads as U+FFFD, which has none.
  std::optional<std::size_t> encode(std::string_view utf8, std::string& buffer) const;
  // Writes the UTF-8 text of `bytes` at the start of `buffer` likewise.
  std::size_t decode(std::string_view bytes, std::string& buffer) const;

  std::optional<std::string> encode(std::string_view utf8) const;
  std::string decode(std::string_view bytes) const;

  std::string_view key() const { return key_; }
  const ByteFormTables& tables() const { return *t_; }
  std::span<const PairTable> pairs() const { return pairs_; }

 private:
  Packed lookup(char32_t c) const;

  std::string_view key_;
  const ByteFormTables* t_;
  std::span<const PairTable> pairs_;
};

// The tables of a charset built from its encoder and decoder (what the
// generator writes out); nullopt when they do not allow the direct path.
struct BuiltByteForm {
  ByteFormTables tables;
  std::vector<PairTable> pairs;
};
std::optional<BuiltByteForm> build_byte_form(const Table& encoder, const DecodeTable& decoder);

// The byte form of a single-byte charset key, or nullptr to use the text path.
const ByteForm* byte_form(std::string_view key);

}  // namespace mvl_core::charset::detail
