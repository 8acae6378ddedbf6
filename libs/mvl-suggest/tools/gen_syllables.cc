// Writes the Vietnamese syllable list to standard output, or to the file named
// by the one argument:
//   mvl-suggest-gen-syllables data/wordlists/vietnamese-syllables.txt
#include <cstdio>
#include <fstream>
#include <iostream>

#include "syllable_list.h"

int main(int argc, char** argv) {
  const std::string list = mvl_suggest::syllable_list();
  if (argc > 2) {
    std::cerr << "usage: mvl-suggest-gen-syllables [OUTPUT]\n";
    return 2;
  }
  if (argc == 2) {
    std::ofstream out(argv[1], std::ios::binary);
    out << list;
    return out ? 0 : 1;
  }
  std::cout << list;
  return std::cout ? 0 : 1;
}
