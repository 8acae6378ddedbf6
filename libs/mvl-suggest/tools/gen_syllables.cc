// Writes the Vietnamese syllable list to standard output, or to the file named
// by the one argument:
//   mvl-suggest-gen-syllables data/wordlists/vietnamese-syllables.txt
#include <iostream>

#include <mvl_io/checked_stdout.h>

#include "codegen.h"
#include "syllable_list.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: mvl-suggest-gen-syllables [OUTPUT]\n";
    return 2;
  }
  const std::string list = mvl_suggest::syllable_list();
  if (argc == 2) return codegen::write_file("mvl-suggest-gen-syllables", argv[1], list);
  mvl_io::CheckedStdout out;
  std::cout << list;
  return out.exit_status("mvl-suggest-gen-syllables", 0);
}
