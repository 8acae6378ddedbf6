// The edit at the end of a text that turns what is shown into what should be
// shown. Counts are in characters (Unicode scalar values).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mvl_core {

struct TextEdit {
  std::u32string insert;  // inserted after the deletion
  std::size_t erase = 0;  // characters to delete before the caret
  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// Everything of `old_text` after the longest common prefix is deleted and the
// rest of `new_text` inserted.
TextEdit diff(std::u32string_view old_text, std::u32string_view new_text);

}  // namespace mvl_core
