#include "mvl_unicode/text.h"

namespace unicode {

std::vector<std::string_view> split_words(std::string_view utf8) {
  std::vector<std::string_view> words;
  for_each_word(utf8, [&](std::string_view word) { words.push_back(word); });
  return words;
}

std::size_t char_count(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
    } else {
      decode_next(utf8, pos);
    }
    ++count;
  }
  return count;
}

}  // namespace unicode
