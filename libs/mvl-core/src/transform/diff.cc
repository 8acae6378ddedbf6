/*
 * Reduces the change from old_text to new_text to the new text after their common prefix plus the
 * number of old characters to delete.
 */
#include "mvl_core/diff.h"

namespace mvl_core {

TextEdit diff(std::u32string_view old_text, std::u32string_view new_text) {
  std::size_t shared = 0;
  std::size_t limit = old_text.size() < new_text.size() ? old_text.size() : new_text.size();
  while (shared < limit && old_text[shared] == new_text[shared]) ++shared;
  return {std::u32string(new_text.substr(shared)), old_text.size() - shared};
}

}  // namespace mvl_core
