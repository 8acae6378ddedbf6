// Writes the inputs that compare.sh feeds to our drivers and to the peers:
//   compare-data telex-keys DIC OUT   the words of a hunspell .dic typed in
//                                     Telex, one space after each word
//   compare-data words DIC OUT BYTES  the words themselves (composed), 16 to a
//                                     line, repeated until the text holds BYTES
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "mvl_core/input_method.h"
#include "mvl_core/transform.h"
#include "mvl_unicode/unicode.h"

namespace {

// Every entry of the list (flags stripped), composed; the first line is a count.
std::vector<std::u32string> read_words(const char* path) {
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

int usage() {
  std::cerr << "usage: compare-data telex-keys DIC OUT | words DIC OUT BYTES\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string mode = argv[1];
  const std::vector<std::u32string> words = read_words(argv[2]);
  if (words.empty()) {
    std::cerr << "no words in " << argv[2] << '\n';
    return 1;
  }
  std::string out;
  if (mode == "telex-keys" && argc == 4) {
    for (const std::u32string& word : words) {
      auto raw = mvl_core::transform::to_raw(word, mvl_core::rules::TELEX);
      if (!raw || raw->empty()) continue;
      out += unicode::encode_utf8(*raw);
      out += ' ';
    }
  } else if (mode == "words" && argc == 5) {
    const std::size_t bytes = std::strtoull(argv[4], nullptr, 10);
    for (std::size_t i = 0; out.size() < bytes; i = (i + 1) % words.size()) {
      out += unicode::encode_utf8(words[i]);
      out += (i % 16 == 15) ? '\n' : ' ';
    }
  } else {
    return usage();
  }
  std::ofstream file(argv[3], std::ios::binary);
  file << out;
  return file.good() ? 0 : 1;
}
