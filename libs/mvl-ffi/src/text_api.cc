// Text offsets, word characters and the version: no session involved.
#include <marivelle.h>

#include <mvl_adapter_core/surrounding.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string_view>

#include "boundary_p.h"

namespace mvl_ffi {

// Copies the bytes unchanged when is_valid_utf8 accepts them and only otherwise returns
// unicode::sanitize_utf8's repaired text. text must not be null, because the string_view
// constructor reads up to the first NUL.
std::string read_text(const char* text) {
  std::string_view bytes(text);
  return unicode::is_valid_utf8(bytes) ? std::string(bytes) : unicode::sanitize_utf8(bytes);
}

// Keeps a null pointer distinct from an empty string: null gives std::nullopt, while "" gives an
// engaged empty string.
std::optional<std::string> opt_text(const char* text) {
  if (text == nullptr) return std::nullopt;
  return read_text(text);
}

// Removes every NUL byte, not just a trailing one, so "a\0b" becomes "ab" and the result reads
// whole as a C string.
std::string without_nul(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

}  // namespace mvl_ffi

using mvl_adapter_core::NO_OFFSET;
using mvl_adapter_core::offset_to_u32;

// The adapter's offset functions read ill-formed UTF-8 as U+FFFD themselves,
// so the text goes to them unrepaired.
uint32_t mvl_char_to_byte_offset(const char* text, uint32_t char_index) noexcept {
  // A null pointer gets NO_OFFSET before the adapter is called. An index past the end also gives
  // NO_OFFSET: in "việt", char 3 is at byte 5 (1+1+3), while char 5 has no offset.
  if (text == nullptr) return NO_OFFSET;
  return mvl_ffi::guard(
      NO_OFFSET, [&] { return offset_to_u32(mvl_adapter_core::char_to_byte_offset(text, char_index)); });
}

uint32_t mvl_char_to_utf16_offset(const char* text, uint32_t char_index) noexcept {
  if (text == nullptr) return NO_OFFSET;
  return mvl_ffi::guard(
      NO_OFFSET, [&] { return offset_to_u32(mvl_adapter_core::char_to_utf16_offset(text, char_index)); });
}

uint32_t mvl_utf16_to_byte_offset(const char* text, uint32_t utf16_offset) noexcept {
  if (text == nullptr) return NO_OFFSET;
  return mvl_ffi::guard(
      NO_OFFSET, [&] { return offset_to_u32(mvl_adapter_core::utf16_to_byte_offset(text, utf16_offset)); });
}

bool mvl_is_word_codepoint(uint32_t code_point) noexcept {
  // Surrogates and values above 0x10FFFF, such as 0xD800, give false before the adapter's word
  // test sees them.
  if (!unicode::is_scalar(code_point)) return false;
  return mvl_adapter_core::is_word_codepoint(code_point);
}

const char* mvl_version(void) noexcept {
  // Static storage makes every call return the same pointer, so a caller may keep it and must not
  // free it.
  static constexpr char VERSION[] = MVL_VERSION;
  return VERSION;
}
