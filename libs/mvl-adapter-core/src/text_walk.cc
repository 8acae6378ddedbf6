/*
 * RepairedText supplies well-formed UTF-8, and Walker steps through it one character at a time,
 * keeping byte, UTF-16 and character counts in a Position. find_utf16, find_char and measure each
 * start a new Walker at the beginning of the text.
 */
#include "text_walk_p.h"

#include <mvl_unicode/unicode.h>

namespace mvl_adapter_core::detail {

// Valid input is not copied, so the raw text must outlive this object.
RepairedText::RepairedText(std::string_view raw) : raw_(raw) {
  if (!unicode::is_valid_utf8(raw)) {
    storage_ = unicode::sanitize_utf8(raw);
    repaired_ = true;
  }
}

// The length comes from the lead byte alone, which holds only because the walk stays on lead bytes
// of well-formed text.
std::size_t Walker::current_length() const {
  auto b = static_cast<unsigned char>(text_[pos_.bytes]);
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

char32_t Walker::current() const {
  std::size_t len = current_length();
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text_[pos_.bytes + k]); };
  switch (len) {
    case 1: return b(0);
    case 2: return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
             (b(3) & 0x3F);
  }
}

void Walker::advance() {
  std::size_t len = current_length();
  pos_.bytes += len;
  pos_.utf16 += len == 4 ? 2 : 1;  // four-byte sequences are exactly the characters above U+FFFF
  ++pos_.chars;
}

// A u inside a pair is stepped over, so the final position differs from u and the result is none.
std::optional<Position> find_utf16(std::string_view valid, std::size_t u) {
  Walker w(valid);
  while (!w.at_end() && w.position().utf16 < u) w.advance();
  if (w.position().utf16 != u) return std::nullopt;
  return w.position();
}

// An index past the end stops the walk at the end, and the count mismatch gives none.
std::optional<Position> find_char(std::string_view valid, std::size_t index) {
  Walker w(valid);
  while (!w.at_end() && w.position().chars < index) w.advance();
  if (w.position().chars != index) return std::nullopt;
  return w.position();
}

Position measure(std::string_view valid) {
  Walker w(valid);
  while (!w.at_end()) w.advance();
  return w.position();
}

}  // namespace mvl_adapter_core::detail
