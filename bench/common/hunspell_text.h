// Texts made from the Vietnamese hunspell list, shared by the benchmarks and
// the compare.sh drivers: the words themselves and their Telex keys.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "mvl_core/input_method.h"
#include "mvl_core/transform.h"
#include "mvl_unicode/unicode.h"

namespace bench_text {

// Every entry of a .dic file (flags stripped), composed; the first line is a
// count. Empty when the file cannot be read.
inline std::vector<std::u32string> hunspell_words(const char* path) {
  std::vector<std::u32string> words;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::u32string word = unicode::nfc(unicode::trim(unicode::decode_utf8(line.substr(0, line.find('/')))));
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

// The Telex keys of every word that Telex can type, one space after each.
inline std::string telex_keys(const std::vector<std::u32string>& words) {
  std::string out;
  for (const std::u32string& word : words) {
    auto raw = mvl_core::transform::to_raw(word, mvl_core::rules::TELEX);
    if (!raw || raw->empty()) continue;
    out += unicode::encode_utf8(*raw);
    out += ' ';
  }
  return out;
}

// The words, 16 to a line, repeated until the text holds `bytes` bytes.
inline std::string word_text(const std::vector<std::u32string>& words, std::size_t bytes) {
  std::string out;
  for (std::size_t i = 0; !words.empty() && out.size() < bytes; i = (i + 1) % words.size()) {
    out += unicode::encode_utf8(words[i]);
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

}  // namespace bench_text
