// UTF-8 stepping and the per-character part of removing marks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <mvl_unicode/text.h>

namespace mvl_suggest {

// Decodes the character at `pos`; sets `len` to its length in bytes. An
// ill-formed sequence yields U+FFFD with a length of 1.
char32_t next_char(std::string_view text, std::size_t pos, std::size_t& len);

bool is_white_space_above_ascii(char32_t c);
bool is_valid_utf8(std::string_view text);

// Unicode White_Space.
inline bool is_white_space(char32_t c) {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == 0x20;
  return is_white_space_above_ascii(c);
}

// When every character of `c` without its marks is ASCII, appends them in
// lower case and returns true; otherwise appends nothing and returns false.
bool append_stripped_ascii_lower(char32_t c, std::string& out);

// Cuts text that arrives in pieces (a file read a block at a time) into the
// words unicode::for_each_word would give for the whole, without holding the whole: a
// piece is taken up to its last ASCII white space, and what follows waits for
// the next piece. Also tells whether all of it was UTF-8, and drops a
// byte-order mark at the very start.
class WordPieces {
 public:
  template <class F>
  void feed(std::string_view piece, F&& on_word) {
    std::size_t cut = piece.size();
    while (cut > 0 && !is_ascii_space(piece[cut - 1])) --cut;
    if (cut == 0) {
      rest_ += piece;
      return;
    }
    if (rest_.empty()) {
      take(piece.substr(0, cut), on_word);
    } else {
      rest_ += piece.substr(0, cut);
      take(rest_, on_word);
      rest_.clear();
    }
    rest_ += piece.substr(cut);
  }

  // The text after the last white space.
  template <class F>
  void finish(F&& on_word) {
    take(rest_, on_word);
    rest_.clear();
  }

  bool valid_utf8() const { return valid_; }

 private:
  static bool is_ascii_space(char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

  template <class F>
  void take(std::string_view text, F& on_word) {
    if (at_start_) {
      if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
      at_start_ = false;
    }
    valid_ = valid_ && is_valid_utf8(text);
    unicode::for_each_word(text, on_word);
  }

  std::string rest_;
  bool at_start_ = true;
  bool valid_ = true;
};

// Appends the canonical decomposition of `c` without its non-starters, with
// "đ"/"Đ" as "d"/"D". Returns whether anything appended is outside ASCII.
bool append_stripped(char32_t c, std::u32string& out);

}  // namespace mvl_suggest
