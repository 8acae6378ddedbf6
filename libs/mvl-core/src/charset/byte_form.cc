// The byte conversions over the direct tables.
#include <mvl_unicode/unicode.h>

#include <bit>
#include <cstring>

#include "charset/byte_form_p.h"
#include "charset/generated_p.h"

namespace mvl_core::charset::detail {
namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;

// Copies the ASCII bytes that start the eight bytes at p to w, with room for
// eight bytes at w, and gives their number (8 when all are ASCII).
inline std::size_t copy_ascii(const unsigned char* p, unsigned char* w) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  std::memcpy(w, &v, 8);
  const std::uint64_t high = v & HIGH_BITS;
  if (high == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(high)) / 8;
  } else {
    std::size_t n = 0;
    while (p[n] < 0x80) ++n;
    return n;
  }
}

// The scalar value at p (p < end, *p >= 0x80), moving p past it; U+FFFD for
// ill-formed bytes.
inline char32_t next_non_ascii(const unsigned char*& p, const unsigned char* end) {
  const unsigned b0 = p[0];
  if (b0 >= 0xC2 && b0 <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
    const char32_t c = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
    p += 2;
    return c;
  }
  // The Vietnamese block (U+1EA0..U+1EF9) is E1 BA xx / E1 BB xx.
  if (b0 == 0xE1 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    const char32_t c = 0x1000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    p += 3;
    return c;
  }
  const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  std::size_t pos = 0;
  const char32_t c = unicode::decode_next(rest, pos);
  p += pos;
  return c;
}

// Makes `buffer` at least `size` bytes long (never shorter), keeping what
// earlier calls grew it to, so that a reused buffer is not filled again.
inline unsigned char* room(std::string& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return reinterpret_cast<unsigned char*>(buffer.data());
}

}  // namespace

Packed ByteForm::lookup(char32_t c) const {
  if (c < LOW_END) return t_->encode_low[c];
  if (c >= VIET_BEGIN && c < VIET_END) return t_->encode_viet[c - VIET_BEGIN];
  if (auto b = char_to_byte(c)) return Packed{{*b, 0, 0}, 1};
  return Packed{{0, 0, 0}, NO_BYTE};
}

std::optional<std::size_t> ByteForm::encode(std::string_view utf8, std::string& buffer) const {
  // No code is longer than its letter's UTF-8, so the output never passes the
  // input; four bytes more hold the last Packed copy.
  unsigned char* const out = room(buffer, utf8.size() + 4);
  unsigned char* w = out;
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = p + utf8.size();
  while (p < end) {
    // ASCII stands for itself in every byte form. The output stays behind the
    // input, so eight bytes fit wherever eight bytes are left to read; after a
    // shorter run of ASCII comes a character that is not.
    if (end - p >= 8) {
      const std::size_t n = copy_ascii(p, w);
      p += n;
      w += n;
      if (n == 8) continue;
    } else if (*p < 0x80) {
      *w++ = *p++;
      continue;
    }
    const Packed e = lookup(next_non_ascii(p, end));
    if (e.len == NO_BYTE) return std::nullopt;
    std::memcpy(w, &e, sizeof e);
    w += e.len;
  }
  return static_cast<std::size_t>(w - out);
}

std::size_t ByteForm::decode(std::string_view bytes, std::string& buffer) const {
  // A byte gives at most three bytes of UTF-8 (a pair of bytes at most three).
  unsigned char* const out = room(buffer, bytes.size() * 3 + 4);
  unsigned char* w = out;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  const bool ascii_verbatim = t_->ascii_verbatim;
  while (p < end) {
    // Where ASCII decodes to itself, runs of it are copied; what follows a run
    // shorter than eight bytes is a byte that is not ASCII.
    if (ascii_verbatim && end - p >= 8) {
      const std::size_t n = copy_ascii(p, w);
      p += n;
      w += n;
      if (n == 8) continue;
    }
    const unsigned char b = *p;
    if (const std::uint8_t slot = t_->pair_slot[b]; slot != 0 && end - p >= 2) {
      const Packed& u = pairs_[slot - 1][p[1]];
      if (u.len != 0) {
        std::memcpy(w, &u, sizeof u);
        w += u.len;
        p += 2;
        continue;
      }
    }
    const Packed& u = t_->decode_single[b];
    std::memcpy(w, &u, sizeof u);
    w += u.len;
    ++p;
  }
  return static_cast<std::size_t>(w - out);
}

std::optional<std::string> ByteForm::encode(std::string_view utf8) const {
  std::string out;
  auto n = encode(utf8, out);
  if (!n) return std::nullopt;
  out.resize(*n);
  return out;
}

std::string ByteForm::decode(std::string_view bytes) const {
  std::string out;
  out.resize(decode(bytes, out));
  return out;
}

const ByteForm* byte_form(std::string_view key) {
  for (const ByteForm& form : generated::BYTE_FORMS) {
    if (form.key() == key) return &form;
  }
  return nullptr;
}

}  // namespace mvl_core::charset::detail
