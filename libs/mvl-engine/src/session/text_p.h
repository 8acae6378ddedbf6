// Character tests of the session's hot paths: ASCII answered inline, the rest
// from the Unicode tables.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "mvl_unicode/unicode.h"

namespace mvl_engine::session_text {

inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
inline bool is_upper_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || unicode::is_uppercase(c); }
inline bool is_lower_letter(char32_t c) { return (c >= U'a' && c <= U'z') || unicode::is_lowercase(c); }

inline bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// Text that composition leaves as it is: every character is below the
// combining marks or one of the precomposed Latin letters U+1E00..U+1EFF. None
// of these combines with a character before it, so no pair of them composes.
inline bool is_composed(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char32_t c) { return c < 0x300 || (c >= 0x1E00 && c <= 0x1EFF); });
}

// An expansion as the engine reads it: the macro table keeps it as the user
// wrote it, maybe decomposed.
inline std::u32string composed(std::u32string_view text) {
  return is_composed(text) ? std::u32string(text) : unicode::nfc(text);
}

}  // namespace mvl_engine::session_text
