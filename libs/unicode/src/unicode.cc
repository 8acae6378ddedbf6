/*
 * Implements the Unicode services on top of utf8proc and sorted range tables from
 * unicode_tables.inc. UTF-8 is decoded and encoded by hand here. Normalisation decomposes each
 * character with utf8proc, puts combining marks in canonical order and, for NFC, recomposes the
 * whole buffer. Case mapping checks a special-casing table before falling back to utf8proc's
 * single-character mappings. The string forms of nfc, nfd and case mapping decode to scalars, work
 * on those and re-encode, so ill-formed input comes back with U+FFFD.
 */
#include "mvl_unicode/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace unicode {
namespace {

// Inclusive bounds; in_ranges assumes the tables list ranges in ascending, non-overlapping order.
struct Range {
  char32_t lo, hi;
};

// Holds mappings of up to three scalars, of which only the first lower_len or upper_len entries
// are used. SPECIAL_CASING must be sorted by code for the lower_bound in special_case.
struct SpecialCase {
  char32_t code;
  unsigned lower_len;
  char32_t lower[3];
  unsigned upper_len;
  char32_t upper[3];
};

#include "unicode_tables.inc"

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  // upper_bound finds the first range that starts after c, so the range before it is the only one
  // that can hold c. With ranges {9..13} and {32..32}, c = 10 lands before {32..32}, the previous
  // range is {9..13}, and 10 ≤ 13 gives true; c = 20 fails because 20 > 13.
  auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                             [](char32_t v, const Range& r) { return v < r.lo; });
  return it != std::begin(ranges) && c <= std::prev(it)->hi;
}

const SpecialCase* special_case(char32_t c) {
  auto it = std::lower_bound(std::begin(SPECIAL_CASING), std::end(SPECIAL_CASING), c,
                             [](const SpecialCase& s, char32_t v) { return s.code < v; });
  return it != std::end(SPECIAL_CASING) && it->code == c ? &*it : nullptr;
}

// Starters (class 0) stay in place and bound each run of marks. stable_sort keeps marks of equal
// class in their original order, as canonical ordering requires.
void canonical_order(std::u32string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (combining_class(text[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && combining_class(text[j]) != 0) ++j;
    std::stable_sort(text.begin() + i, text.begin() + j,
                     [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
    i = j;
  }
}

std::u32string decompose(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size() + 4);
  std::array<utf8proc_int32_t, 8> buf{};
  for (char32_t c : text) {
    // Characters below U+00C0 have no canonical decomposition, so they are copied without calling
    // utf8proc.
    if (c < 0xC0) {
      out.push_back(c);
      continue;
    }
    int boundclass = 0;
    auto n =
        utf8proc_decompose_char(static_cast<utf8proc_int32_t>(is_scalar(c) ? c : REPLACEMENT), buf.data(),
                                buf.size(), static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE), &boundclass);
    // When utf8proc reports an error, or needs more than the eight buffer slots, the character is
    // kept as it is.
    if (n < 0 || static_cast<std::size_t>(n) > buf.size()) {
      out.push_back(c);
      continue;
    }
    for (utf8proc_ssize_t k = 0; k < n; ++k) out.push_back(static_cast<char32_t>(buf[k]));
  }
  // Marks that came from different source characters can end up next to each other, so ordering is
  // done over the whole output.
  canonical_order(out);
  return out;
}

std::u32string map_case(std::u32string_view text, bool upper) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) out += upper ? to_upper(c) : to_lower(c);
  return out;
}

}  // namespace

std::u32string decode_utf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  bool valid = true;
  while (i < bytes.size()) out.push_back(decode_next(bytes, i, valid));
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  bool valid = true;
  while (i < bytes.size()) {
    decode_next(bytes, i, valid);
    if (!valid) return false;
  }
  return true;
}

// Non-scalars are written as U+FFFD. For example, U+1EBF takes the three-byte branch: 0x1EBF >> 12
// gives E1, (0x1EBF >> 6) & 0x3F gives BA and 0x1EBF & 0x3F gives BF.
void append_utf8(std::string& out, char32_t c) {
  if (!is_scalar(c)) c = REPLACEMENT;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

std::string sanitize_utf8(std::string_view bytes) {
  // Valid input is copied as it is, without a decode and re-encode round trip.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return encode_utf8(decode_utf8(bytes));
}

std::size_t utf16_length(std::u32string_view text) {
  std::size_t n = 0;
  for (char32_t c : text) n += utf16_length(c);
  return n;
}

std::u32string nfd(std::u32string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0xC0; })) return std::u32string(text);
  return decompose(text);
}

std::u32string nfc(std::u32string_view text) {
  // Text below U+0300 has no combining marks and is already composed.
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x300; }))
    return std::u32string(text);
  std::u32string d = decompose(text);
  std::vector<utf8proc_int32_t> buf(d.begin(), d.end());
  // Without UTF8PROC_STABLE utf8proc also forms the characters that Unicode
  // excludes from composition (U+1D15E, U+2ADC, ...), which is not NFC.
  auto n = utf8proc_normalize_utf32(buf.data(), static_cast<utf8proc_ssize_t>(buf.size()),
                                    static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
  // When utf8proc reports an error, the decomposed form is returned instead. Composition never
  // lengthens the text, so the first n entries of buf hold the result.
  if (n < 0) return d;
  return std::u32string(buf.begin(), buf.begin() + n);
}

std::string nfc(std::string_view utf8) { return encode_utf8(nfc(decode_utf8(utf8))); }
std::string nfd(std::string_view utf8) { return encode_utf8(nfd(decode_utf8(utf8))); }

int combining_class(char32_t c) {
  // Everything below U+0300 is a starter, and non-scalars are given class 0 so that utf8proc never
  // sees them.
  if (c < 0x300 || !is_scalar(c)) return 0;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->combining_class;
}

std::u32string to_upper(char32_t c) {
  if (c < 0x80) return std::u32string(1, c >= U'a' && c <= U'z' ? c - 32 : c);
  // The special-casing table is consulted before utf8proc because its entries can map to more than
  // one scalar, as "ß" maps to "SS".
  if (const auto* s = special_case(c)) return std::u32string(s->upper, s->upper_len);
  if (!is_scalar(c)) return std::u32string(1, c);
  return std::u32string(1, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
}

std::u32string to_lower(char32_t c) {
  if (c < 0x80) return std::u32string(1, c >= U'A' && c <= U'Z' ? c + 32 : c);
  if (const auto* s = special_case(c)) return std::u32string(s->lower, s->lower_len);
  if (!is_scalar(c)) return std::u32string(1, c);
  return std::u32string(1, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
}

std::u32string to_upper(std::u32string_view text) { return map_case(text, true); }
std::u32string to_lower(std::u32string_view text) { return map_case(text, false); }
std::string to_upper(std::string_view utf8) { return encode_utf8(to_upper(decode_utf8(utf8))); }
std::string to_lower(std::string_view utf8) { return encode_utf8(to_lower(decode_utf8(utf8))); }

char32_t to_upper_single(char32_t c) {
  auto m = to_upper(c);
  // A multi-scalar mapping leaves the character unchanged, so to_upper_single(U'ß') returns U'ß'.
  return m.size() == 1 ? m[0] : c;
}

char32_t to_lower_single(char32_t c) {
  auto m = to_lower(c);
  return m.size() == 1 ? m[0] : c;
}

bool is_white_space(char32_t c) { return in_ranges(WHITE_SPACE, c); }
bool is_alphabetic(char32_t c) { return in_ranges(ALPHABETIC, c); }
bool is_lowercase(char32_t c) { return in_ranges(LOWERCASE, c); }
bool is_uppercase(char32_t c) { return in_ranges(UPPERCASE, c); }
bool is_grapheme_extend(char32_t c) { return in_ranges(GRAPHEME_EXTEND, c); }

Category category(char32_t c) {
  // Surrogates report Cs and values above U+10FFFF report Cn. Other values cast utf8proc's
  // category number straight to Category, which relies on the enum following utf8proc's numbering.
  if (!is_scalar(c)) return c >= 0xD800 && c <= 0xDFFF ? Category::Cs : Category::Cn;
  return static_cast<Category>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
}

bool is_numeric(char32_t c) {
  auto k = category(c);
  return k == Category::Nd || k == Category::Nl || k == Category::No;
}

bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

bool is_mark(char32_t c) {
  auto k = category(c);
  return k == Category::Mn || k == Category::Mc || k == Category::Me;
}

std::u32string_view trim(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  // The result is a view into the caller's text, not a copy.
  return text;
}

}  // namespace unicode
