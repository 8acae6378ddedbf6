/*
 * Each function wraps its input in a RepairedText and walks it from the start with find_char,
 * find_utf16 or measure. Offsets and returned strings therefore belong to the repaired text, and
 * each call costs a full pass over it. check_replace builds on utf16_prefix, utf16_suffix and
 * next_codepoint, so all three read the field through the same repair.
 */
#include "mvl_adapter_core/surrounding.h"

#include "text_walk_p.h"

namespace mvl_adapter_core {

using detail::find_char;
using detail::find_utf16;
using detail::measure;
using detail::RepairedText;
using detail::Walker;

// total - n is never past the end, so find_char always succeeds here. For example, "viê" with n =
// 2 has total 3, starts at character 1 and gives "iê".
std::optional<std::string> char_suffix(std::string_view text, std::size_t n) {
  RepairedText t(text);
  std::size_t total = measure(t.view()).chars;
  if (n > total) return std::nullopt;
  auto start = find_char(t.view(), total - n);
  return std::string(t.view().substr(start->bytes));
}

// For example, "a😀" with n = 1 has 3 units in total and character 1 starts at unit 1, so the
// result is 2.
std::optional<std::size_t> char_suffix_utf16_len(std::string_view text, std::size_t n) {
  RepairedText t(text);
  detail::Position total = measure(t.view());
  if (n > total.chars) return std::nullopt;
  return total.utf16 - find_char(t.view(), total.chars - n)->utf16;
}

std::size_t utf16_len(std::string_view text) {
  RepairedText t(text);
  return measure(t.view()).utf16;
}

std::optional<std::string> utf16_prefix(std::string_view text, std::size_t u) {
  RepairedText t(text);
  auto end = find_utf16(t.view(), u);
  if (!end) return std::nullopt;
  return std::string(t.view().substr(0, end->bytes));
}

// n == 0 starts at the end and gives "". A start between the two units of a pair gives none: "a😀"
// with n = 1 starts at unit 2, inside the smile.
std::optional<std::string> utf16_suffix(std::string_view text, std::size_t n) {
  RepairedText t(text);
  std::size_t total = measure(t.view()).utf16;
  if (n > total) return std::nullopt;
  auto start = find_utf16(t.view(), total - n);
  if (!start) return std::nullopt;
  return std::string(t.view().substr(start->bytes));
}

// The walk stops at the first position at or past u. A stop beyond u means u lay inside a pair.
std::optional<char32_t> next_codepoint(std::string_view text, std::size_t u) {
  RepairedText t(text);
  Walker w(t.view());
  while (!w.at_end() && w.position().utf16 < u) w.advance();
  if (w.at_end() || w.position().utf16 != u) return std::nullopt;
  return w.current();
}

// ASCII is tested on its own, so spaces and punctuation below U+0080 are never word characters.
bool is_word_codepoint(char32_t c) {
  if (c < 0x80) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
  }
  return (c >= 0x00C0 && c <= 0x024F) || (c >= 0x0300 && c <= 0x036F) || (c >= 0x1E00 && c <= 0x1EFF);
}

// For example, with before "viê", n = 2 and field "viê" at caret 3, the prefix is "viê" and ends
// with the removed "iê", and nothing follows the caret, so the result is 2 units and 2 characters.
// The comparison is byte by byte on repaired text, and delete_utf16 is n as given.
std::optional<CheckedReplace> check_replace(std::string_view before, std::size_t n,
                                            const SurroundingField& surrounding) {
  if (n == 0 || surrounding.has_selection()) return std::nullopt;
  auto prefix = utf16_prefix(surrounding.text, surrounding.cursor_utf16);
  if (!prefix) return std::nullopt;
  auto removed = utf16_suffix(before.empty() ? std::string_view(*prefix) : before, n);
  if (!removed || removed->size() > prefix->size() || !prefix->ends_with(*removed)) { return std::nullopt; }
  auto after = next_codepoint(surrounding.text, surrounding.cursor_utf16);
  if (after && is_word_codepoint(*after)) return std::nullopt;
  std::size_t chars = char_count(*removed);
  return CheckedReplace{std::move(*removed), n, chars};
}

std::optional<std::size_t> char_to_byte_offset(std::string_view text, std::size_t index) {
  RepairedText t(text);
  auto p = find_char(t.view(), index);
  if (!p) return std::nullopt;
  return p->bytes;
}

std::optional<std::size_t> char_to_utf16_offset(std::string_view text, std::size_t index) {
  RepairedText t(text);
  auto p = find_char(t.view(), index);
  if (!p) return std::nullopt;
  return p->utf16;
}

std::optional<std::size_t> utf16_to_byte_offset(std::string_view text, std::size_t u) {
  RepairedText t(text);
  auto p = find_utf16(t.view(), u);
  if (!p) return std::nullopt;
  return p->bytes;
}

std::optional<std::size_t> utf16_to_char_offset(std::string_view text, std::size_t u) {
  RepairedText t(text);
  auto p = find_utf16(t.view(), u);
  if (!p) return std::nullopt;
  return p->chars;
}

}  // namespace mvl_adapter_core
