// The windows-1252 byte mapping and the building of the direct byte tables
// (run by the table generator at build time, and by tests).
#include <mvl_unicode/unicode.h>

#include <algorithm>

#include "charset/byte_form_p.h"

namespace mvl_core::charset::detail {
namespace {

// Indexed by byte minus 0x80 for bytes 0x80-0x9F. byte_to_char reads it forwards and char_to_byte
// searches it backwards, so a character listed twice would come back as the first of its two
// bytes.
constexpr char32_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The number of UTF-8 bytes c takes; for example U+1EA0 is at least 0x800 and below 0x10000, so 3.
// build_byte_form compares code lengths with it.
std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The 134 precomposed Vietnamese letters.
bool is_vietnamese_letter(char32_t c) {
  // Letters that lie below the U+1EA0..U+1EF9 block. A linear search covers them.
  static constexpr char32_t OUTSIDE_BLOCK[] = {
      0xC0, 0xC1, 0xC2,  0xC3,  0xC8,  0xC9,  0xCA,  0xCC,  0xCD,  0xD2,  0xD3,  0xD4,  0xD5,  0xD9,  0xDA,
      0xDD, 0xE0, 0xE1,  0xE2,  0xE3,  0xE8,  0xE9,  0xEA,  0xEC,  0xED,  0xF2,  0xF3,  0xF4,  0xF5,  0xF9,
      0xFA, 0xFD, 0x102, 0x103, 0x110, 0x111, 0x128, 0x129, 0x168, 0x169, 0x1A0, 0x1A1, 0x1AF, 0x1B0,
  };
  if (c >= 0x1EA0 && c <= 0x1EF9) return true;
  return std::find(std::begin(OUTSIDE_BLOCK), std::end(OUTSIDE_BLOCK), c) != std::end(OUTSIDE_BLOCK);
}

Packed packed_bytes(const std::vector<std::uint8_t>& bytes) {
  // The braces zero all three bytes, so a Packed copied four bytes at a time never carries stray
  // bytes past len.
  Packed p{};
  std::copy(bytes.begin(), bytes.end(), p.bytes);
  p.len = static_cast<std::uint8_t>(bytes.size());
  return p;
}

// Callers pass only byte characters (all below U+10000) or Vietnamese letters, so the UTF-8 fits
// the three bytes of Packed.
Packed packed_utf8(char32_t c) {
  std::string s;
  unicode::append_utf8(s, c);
  return packed_bytes(std::vector<std::uint8_t>(s.begin(), s.end()));
}

// The bytes a code's byte characters stand for; nullopt when one stands for none.
std::optional<std::vector<std::uint8_t>> code_bytes(std::u32string_view code) {
  std::vector<std::uint8_t> out;
  for (char32_t c : code) {
    auto b = char_to_byte(c);
    if (!b) return std::nullopt;
    out.push_back(*b);
  }
  return out;
}

}  // namespace

// Outside 0x80-0x9F a byte is its own code point: 0x41 gives U+0041 and 0xE0 gives U+00E0.
char32_t byte_to_char(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? CP1252_HIGH[byte - 0x80] : byte;
}

std::optional<std::uint8_t> char_to_byte(char32_t c) {
  // Code points 0x80-0x9F are not taken directly; they map to a byte only where CP1252_HIGH holds
  // them, and then at 0x80 plus their index.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  const char32_t* it = std::find(std::begin(CP1252_HIGH), std::end(CP1252_HIGH), c);
  if (it == std::end(CP1252_HIGH)) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + (it - std::begin(CP1252_HIGH)));
}

std::string bytes_to_text(std::string_view bytes) {
  std::string out;
  // Twice the input size is a first guess, not a bound, since a byte character can take three
  // UTF-8 bytes.
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) unicode::append_utf8(out, byte_to_char(b));
  return out;
}

std::optional<BuiltByteForm> build_byte_form(const Table& encoder, const DecodeTable& decoder) {
  BuiltByteForm form{};
  ByteFormTables& t = form.tables;
  const Packed none{{0, 0, 0}, NO_BYTE};
  // Every character starts with no byte. Byte characters below LOW_END then encode as themselves,
  // matching the text path, which passes unmapped characters through and reads them back as bytes.
  t.encode_low.fill(none);
  t.encode_viet.fill(none);
  for (char32_t c = 0; c < LOW_END; ++c) {
    if (auto b = char_to_byte(c)) t.encode_low[c] = packed_bytes({*b});
  }
  for (const auto& [letter, code] : encoder.map) {
    // A letter outside the Vietnamese set could lie outside both encoder ranges, so the whole form
    // is refused and the text path is used.
    if (!is_vietnamese_letter(letter)) return std::nullopt;
    Packed& e = letter < LOW_END ? t.encode_low[letter] : t.encode_viet[letter - VIET_BEGIN];
    // Reset first, so that a code containing a character with no byte leaves its letter
    // unencodable, as encode_bytes_via_text would fail on it.
    e = none;
    if (auto bytes = code_bytes(unicode::decode_utf8(code))) {
      // The encoder writes into a buffer as long as its UTF-8 input.
      if (bytes->size() > utf8_length(letter)) return std::nullopt;
      e = packed_bytes(*bytes);
    }
  }

  // By default each byte decodes to its byte character, as bytes_to_text and an unmatched decode
  // would give.
  for (int b = 0; b < 256; ++b) t.decode_single[b] = packed_utf8(byte_to_char(static_cast<std::uint8_t>(b)));
  for (const auto& [code, letter] : decoder.map) {
    auto bytes = code_bytes(code);
    if (!bytes) continue;  // never matches byte input
    // Each input byte gives at most three bytes of UTF-8.
    if (!is_vietnamese_letter(letter) || bytes->size() > 2) return std::nullopt;
    if (bytes->size() == 1) {
      t.decode_single[(*bytes)[0]] = packed_utf8(letter);
    } else {
      // Slots count from 1 so that 0 can mean "starts no pair"; the first pair seen gets slot 1
      // and pairs[0]. Second bytes with no code keep len 0 from emplace_back's zeroing, and decode
      // then falls back to decode_single.
      std::uint8_t& slot = t.pair_slot[(*bytes)[0]];
      if (slot == 0) {
        form.pairs.emplace_back();
        slot = static_cast<std::uint8_t>(form.pairs.size());
      }
      form.pairs[slot - 1][(*bytes)[1]] = packed_utf8(letter);
    }
  }
  // Set only when every ASCII byte decodes to itself alone and starts no pair. This lets
  // ByteForm::decode copy ASCII runs eight bytes at a time without reading the tables.
  t.ascii_verbatim = true;
  for (int b = 0; b < 0x80; ++b) {
    const Packed& p = t.decode_single[b];
    if (p.len != 1 || p.bytes[0] != b || t.pair_slot[b] != 0) t.ascii_verbatim = false;
  }
  return form;
}

}  // namespace mvl_core::charset::detail
