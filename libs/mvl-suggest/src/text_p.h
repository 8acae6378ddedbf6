// UTF-8 stepping and the per-character part of removing marks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mvl_suggest {

// Decodes the character at `pos`; sets `len` to its length in bytes. An
// ill-formed sequence yields U+FFFD with a length of 1.
char32_t next_char(std::string_view text, std::size_t pos, std::size_t& len);

bool is_white_space_above_ascii(char32_t c);

// Unicode White_Space.
inline bool is_white_space(char32_t c) {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == 0x20;
  return is_white_space_above_ascii(c);
}

// Appends the canonical decomposition of `c` without its non-starters, with
// "đ"/"Đ" as "d"/"D". Returns whether anything appended is outside ASCII.
bool append_stripped(char32_t c, std::u32string& out);

}  // namespace mvl_suggest
