// Text offsets in characters (scalar values), UTF-16 units and UTF-8 bytes, and
// the check that a field really holds, before its caret, the text a replacement
// is about to delete.
//
// Every function reads its text as UTF-8 with each ill-formed sequence taken as
// one U+FFFD, so offsets and returned texts are those of the repaired text
// (U+FFFD is 1 character, 1 UTF-16 unit and 3 bytes). An offset is valid only
// where a character starts or at the end of the text; a UTF-16 offset between
// the two units of a character above U+FFFF is never valid. None means the
// offset or count does not fit the text. All functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <mvl_unicode/text.h>

namespace mvl_adapter_core {

// The field's own text around the caret, as the host reports it.
struct SurroundingField {
  std::string text;
  std::uint32_t cursor_utf16 = 0;  // caret, in UTF-16 units within text
  std::uint32_t anchor_utf16 = 0;  // other end of the selection; == cursor when none

  bool has_selection() const { return cursor_utf16 != anchor_utf16; }
  friend bool operator==(const SurroundingField&, const SurroundingField&) = default;
};

// A deletion confirmed by check_replace.
struct CheckedReplace {
  std::string text;  // the text that will be deleted
  std::size_t delete_utf16 = 0;
  std::size_t delete_chars = 0;
  friend bool operator==(const CheckedReplace&, const CheckedReplace&) = default;
};

// The last n characters; none when the text has fewer.
std::optional<std::string> char_suffix(std::string_view text, std::size_t n);
// UTF-16 length of char_suffix(text, n).
std::optional<std::size_t> char_suffix_utf16_len(std::string_view text, std::size_t n);
std::size_t utf16_len(std::string_view text);
using unicode::char_count;
// The text before UTF-16 offset u.
std::optional<std::string> utf16_prefix(std::string_view text, std::size_t u);
// The last n UTF-16 units; "" for n == 0; none when the cut splits a pair.
std::optional<std::string> utf16_suffix(std::string_view text, std::size_t n);
// The character that starts at UTF-16 offset u; none at or past the end.
std::optional<char32_t> next_codepoint(std::string_view text, std::size_t u);

// Letters, digits and marks that make up a Vietnamese or English word:
// ASCII letters, digits and "_", U+00C0..U+024F, U+0300..U+036F, U+1E00..U+1EFF.
bool is_word_codepoint(char32_t c);

// Confirms that the surrounding text ends, at a caret without selection, with
// the last n UTF-16 units of `before` (of the text before the caret when
// `before` is empty), and that no word character follows the caret.
std::optional<CheckedReplace> check_replace(std::string_view before, std::size_t n,
                                            const SurroundingField& surrounding);

// index == number of characters gives the end of the text; beyond it, none.
std::optional<std::size_t> char_to_byte_offset(std::string_view text, std::size_t index);
std::optional<std::size_t> char_to_utf16_offset(std::string_view text, std::size_t index);
// none past the end or inside a surrogate pair.
std::optional<std::size_t> utf16_to_byte_offset(std::string_view text, std::size_t u);
std::optional<std::size_t> utf16_to_char_offset(std::string_view text, std::size_t u);

// The value the C interface returns for an offset that does not fit.
inline constexpr std::uint32_t NO_OFFSET = 0xFFFFFFFF;
// An offset as a 32-bit value: NO_OFFSET for none (and for offsets that do
// not fit 32 bits, which only texts of 4 GiB can produce).
constexpr std::uint32_t offset_to_u32(std::optional<std::size_t> offset) {
  return offset && *offset < NO_OFFSET ? static_cast<std::uint32_t>(*offset) : NO_OFFSET;
}

}  // namespace mvl_adapter_core
