/*
 * Strips marks from one character at a time and steps through UTF-8. Three Latin ranges are looked
 * up in a table made at build time from the normaliser; characters outside them, or with more than
 * three stripped characters, go through the normaliser directly. build_latin_table runs that same
 * slow path over each covered character, so table and fallback give the same output.
 */
#include <cstdint>

#include "latin_p.h"
#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_suggest {

// An ill-formed sequence reports length 1, so callers move forward one byte and never stall.
char32_t next_char(std::string_view text, std::size_t pos, std::size_t& len) {
  std::size_t end = pos;
  bool valid;
  const char32_t c = unicode::decode_next(text, end, valid);
  len = valid ? end - pos : 1;
  return c;
}

bool is_white_space_above_ascii(char32_t c) { return unicode::is_white_space(c); }

bool is_valid_utf8(std::string_view text) { return unicode::is_valid_utf8(text); }

namespace {

// Keeps only the starters of the canonical decomposition, so "ệ" appends "e". Returns whether any
// appended character is outside ASCII.
bool strip_slow(char32_t c, std::u32string& out) {
  const char32_t one[1] = {c};
  bool wide = false;
  for (char32_t d : unicode::nfd(std::u32string_view(one, 1))) {
    if (unicode::combining_class(d) != 0) continue;
    if (d == 0x111) d = U'd';
    if (d == 0x110) d = U'D';
    out.push_back(d);
    wide |= d >= 0x80;
  }
  return wide;
}

// Where each range starts in the table: marks at 464, Latin Extended Additional at 576.
constexpr std::size_t MARKS_AT = LATIN_END - LATIN_FIRST;
constexpr std::size_t EXTENDED_AT = MARKS_AT + (MARKS_END - MARKS_FIRST);

// Null for anything outside the three ranges, ASCII included.
const Stripped* find_stripped(char32_t c) {
  const LatinTable& table = generated::LATIN;
  if (c >= LATIN_FIRST && c < LATIN_END) return &table[c - LATIN_FIRST];
  if (c >= MARKS_FIRST && c < MARKS_END) return &table[MARKS_AT + (c - MARKS_FIRST)];
  if (c >= EXTENDED_FIRST && c < EXTENDED_END) return &table[EXTENDED_AT + (c - EXTENDED_FIRST)];
  return nullptr;
}

}  // namespace

LatinTable build_latin_table() {
  LatinTable table{};
  std::size_t i = 0;
  auto fill = [&](char32_t from, char32_t to) {
    for (char32_t c = from; c < to; ++c, ++i) {
      std::u32string s;
      strip_slow(c, s);
      Stripped& t = table[i];
      // Such entries keep no characters; lookups see the size and take the slow path.
      if (s.size() > 3) {
        t.size = Stripped::MORE_THAN_THREE;
        continue;
      }
      t.size = static_cast<std::uint8_t>(s.size());
      for (std::size_t k = 0; k < s.size(); ++k) t.chars[k] = s[k];
    }
  };
  fill(LATIN_FIRST, LATIN_END);
  fill(MARKS_FIRST, MARKS_END);
  fill(EXTENDED_FIRST, EXTENDED_END);
  return table;
}

bool append_stripped_ascii_lower(char32_t c, std::string& out) {
  const Stripped* s = find_stripped(c);
  if (s == nullptr || s->size == Stripped::MORE_THAN_THREE) return false;
  // All characters are checked before any is appended, so a failure leaves `out` untouched.
  for (std::uint8_t i = 0; i < s->size; ++i) {
    if (s->chars[i] >= 0x80) return false;
  }
  for (std::uint8_t i = 0; i < s->size; ++i) {
    char a = static_cast<char>(s->chars[i]);
    out.push_back(a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a);
  }
  return true;
}

bool append_stripped(char32_t c, std::u32string& out) {
  const Stripped* s = find_stripped(c);
  // Falls back to the normaliser for characters the table does not hold whole.
  if (s == nullptr || s->size == Stripped::MORE_THAN_THREE) return strip_slow(c, out);
  bool wide = false;
  for (std::uint8_t i = 0; i < s->size; ++i) {
    out.push_back(s->chars[i]);
    wide |= s->chars[i] >= 0x80;
  }
  return wide;
}

}  // namespace mvl_suggest
