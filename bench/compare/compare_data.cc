// Writes the inputs that compare.sh feeds to our drivers and to the peers:
//   compare-data telex-keys DIC OUT   the words of a hunspell .dic typed in
//                                     Telex, one space after each word
//   compare-data words DIC OUT BYTES  the words themselves (composed), 16 to a
//                                     line, repeated until the text holds BYTES
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "hunspell_text.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "telex-keys" && argc == 4) || (mode == "words" && argc == 5))) {
    std::cerr << "usage: compare-data telex-keys DIC OUT | words DIC OUT BYTES\n";
    return 2;
  }
  const auto words = bench_text::hunspell_words(argv[2]);
  if (words.empty()) {
    std::cerr << "compare-data: no words in " << argv[2] << '\n';
    return 1;
  }
  const std::string out = mode == "telex-keys"
                              ? bench_text::telex_keys(words)
                              : bench_text::word_text(words, std::strtoull(argv[4], nullptr, 10));
  std::ofstream file(argv[3], std::ios::binary);
  file << out;
  file.close();
  if (file) return 0;
  std::cerr << "compare-data: cannot write " << argv[3] << '\n';
  return 1;
}
