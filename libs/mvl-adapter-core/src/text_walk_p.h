// Walking a text character by character with its byte, UTF-16 and character
// counts, on the text repaired so every ill-formed sequence is one U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mvl_adapter_core::detail {

// A view of well-formed UTF-8: the text itself when it is valid, else a
// repaired copy. Not copyable, so the view cannot outlive its storage.
class RepairedText {
 public:
  explicit RepairedText(std::string_view raw);
  RepairedText(const RepairedText&) = delete;
  RepairedText& operator=(const RepairedText&) = delete;

  std::string_view view() const { return repaired_ ? std::string_view(storage_) : raw_; }

 private:
  std::string_view raw_;
  std::string storage_;
  bool repaired_ = false;
};

// Where a walk stands: counts of everything before the current character.
struct Position {
  std::size_t bytes = 0;
  std::size_t utf16 = 0;
  std::size_t chars = 0;
};

// Steps through well-formed UTF-8.
class Walker {
 public:
  explicit Walker(std::string_view valid) : text_(valid) {}

  bool at_end() const { return pos_.bytes >= text_.size(); }
  const Position& position() const { return pos_; }
  // The character at the current position; requires !at_end().
  char32_t current() const;
  void advance();

 private:
  std::size_t current_length() const;

  std::string_view text_;
  Position pos_;
};

// Byte and character offsets of UTF-16 offset u in well-formed text; none past
// the end or between the two units of a pair.
std::optional<Position> find_utf16(std::string_view valid, std::size_t u);
// Offsets of character index i; none beyond the end.
std::optional<Position> find_char(std::string_view valid, std::size_t index);
// Counts of the whole text.
Position measure(std::string_view valid);

}  // namespace mvl_adapter_core::detail
