#include <iostream>
#include <string_view>
#include <vector>

#include <mvl_io/checked_stdout.h>
#include <mvl_io/exception_text.h>

#include "cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  mvl_io::CheckedStdout out;
  int status = 1;
  try {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    status = mvl::run(args, std::cin, std::cout, std::cerr);
  } catch (...) { std::cerr << "mvl: " << mvl_io::current_exception_text() << '\n'; }
  // Results that never reached the reader make the run a failure.
  return out.exit_status("mvl", status);
}
