// Unicode services shared by every component: UTF-8 conversion, normalization,
// full case mapping and the character properties the engine needs.
//
// Text inside the engine is std::u32string of Unicode scalar values; every count
// is a count of scalar values. All functions are pure and thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t REPLACEMENT = U'\uFFFD';

// True for U+0000..U+10FFFF outside the surrogate range.
constexpr bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes the scalar value at bytes[pos] (pos < bytes.size()) and advances pos
// past it. Ill-formed bytes give U+FFFD with valid = false, and pos moves past
// the maximal ill-formed subpart (at least one byte), as decode_utf8 does.
inline char32_t decode_next(std::string_view bytes, std::size_t& pos, bool& valid) {
  const auto b0 = static_cast<unsigned char>(bytes[pos]);
  valid = true;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t need;
  char32_t c;
  // Allowed range of the byte after the lead; later bytes are always 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++pos;
    valid = false;
    return REPLACEMENT;
  }
  std::size_t j = pos + 1;
  for (const std::size_t stop = j + need; j < stop; ++j) {
    if (j >= bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[j]);
    if (b < lo || b > hi) break;
    lo = 0x80, hi = 0xBF;
    c = (c << 6) | (b & 0x3F);
  }
  if (j != pos + 1 + need) {
    pos = j;
    valid = false;
    return REPLACEMENT;
  }
  pos = j;
  return c;
}
inline char32_t decode_next(std::string_view bytes, std::size_t& pos) {
  bool valid;
  return decode_next(bytes, pos, valid);
}

// Decodes UTF-8; every maximal ill-formed subsequence becomes one U+FFFD.
std::u32string decode_utf8(std::string_view bytes);
// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);
// Encodes scalar values as UTF-8; values that are not scalars become U+FFFD.
std::string encode_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t c);
// Replaces ill-formed UTF-8 with U+FFFD, leaving valid text byte-for-byte as it was.
std::string sanitize_utf8(std::string_view bytes);
// Number of UTF-16 code units of a scalar value (1 or 2).
constexpr std::size_t utf16_length(char32_t c) { return c >= 0x10000 ? 2 : 1; }
std::size_t utf16_length(std::u32string_view text);

// Canonical composition and decomposition.
std::u32string nfc(std::u32string_view text);
std::u32string nfd(std::u32string_view text);
std::string nfc(std::string_view utf8);
std::string nfd(std::string_view utf8);

// Canonical combining class (0 for starters).
int combining_class(char32_t c);

// Full case mappings (UnicodeData plus the unconditional SpecialCasing entries),
// so "ß" upper-cases to "SS" and "İ" lower-cases to "i̇".
std::u32string to_upper(char32_t c);
std::u32string to_lower(char32_t c);
std::u32string to_upper(std::u32string_view text);
std::u32string to_lower(std::u32string_view text);
std::string to_upper(std::string_view utf8);
std::string to_lower(std::string_view utf8);
// The mapping when it is exactly one character, else c itself.
char32_t to_upper_single(char32_t c);
char32_t to_lower_single(char32_t c);

// Binary properties of the Unicode Character Database.
bool is_white_space(char32_t c);
bool is_alphabetic(char32_t c);
bool is_lowercase(char32_t c);
bool is_uppercase(char32_t c);
// Characters that extend the grapheme before them: the nonspacing and
// enclosing marks, a few spacing marks, ZWNJ and the emoji tag characters.
bool is_grapheme_extend(char32_t c);
// General category Nd, Nl or No.
bool is_numeric(char32_t c);
bool is_alphanumeric(char32_t c);

// General categories, in the order utf8proc numbers them.
enum class Category : std::uint8_t {
  Cn,
  Lu,
  Ll,
  Lt,
  Lm,
  Lo,
  Mn,
  Mc,
  Me,
  Nd,
  Nl,
  No,
  Pc,
  Pd,
  Ps,
  Pe,
  Pi,
  Pf,
  Po,
  Sm,
  Sc,
  Sk,
  So,
  Zs,
  Zl,
  Zp,
  Cc,
  Cf,
  Cs,
  Co,
};
Category category(char32_t c);
// Mn, Mc or Me.
bool is_mark(char32_t c);

// Trims White_Space characters from both ends.
std::u32string_view trim(std::u32string_view text);

}  // namespace unicode
