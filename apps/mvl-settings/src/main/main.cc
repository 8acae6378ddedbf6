// marivelle-settings: the command line, the headless modes and the window.
#include <config_document/paths.h>
#include <mvl_io/checked_stdout.h>
#include <mvl_io/exception_text.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "main/args.h"
#include "main/headless.h"
#include "main/window.h"
#include "session_bus/session_bus.h"

namespace marivelle_settings {
namespace {

extern "C" void on_file_size_limit(int) {}

// Past a file-size limit (ulimit -f) a write then fails with EFBIG, reported
// as a full disk is, and the file being written is cleaned up, instead of
// the program ending mid-write. A handler, unlike SIG_IGN, does not pass on
// to the programs this one starts.
void fail_writes_past_the_size_limit() {
  struct sigaction action = {};
  action.sa_handler = on_file_size_limit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

// A standard descriptor that the program was started without stays unusable
// (reads or writes on it fail as they would), but holds /dev/null, so that no
// file, pipe or socket opened later takes its number: what is meant for
// standard output, a screenshot into /dev/stdout say, never lands in one.
void hold_closed_standard_descriptors() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace

RunResult run(const std::vector<std::string>& argv) {
  auto parsed = parse_args(argv);
  if (auto* error = std::get_if<ArgError>(&parsed)) return *error;
  const Args& args = std::get<Args>(parsed);
  if (args.help) {
    std::cout << HELP_TEXT << "\n" << std::flush;
    return 0;
  }
  std::string config = args.config ? *args.config : config_document::config_path();
  if (args.check) return check_config(config);
  if (args.self_test) return self_test(config);
  if (args.export_path) return export_config(config, *args.export_path);
  if (args.import) return import_config(config, *args.import);
  return open_window(args, config);
}

int main(int argc, char** argv) {
  hold_closed_standard_descriptors();
  // Before SDL or any thread: its D-Bus library, and zenity's, would otherwise
  // start a session bus that outlives this program.
  session_bus::forbid_autolaunch();
  fail_writes_past_the_size_limit();
  mvl_io::CheckedStdout out;
  std::vector<std::string> args(argv, argv + argc);
  RunResult result = 1;
  try {
    result = run(args);
  } catch (...) {
    // Every failure ends as the program's error text, never as an abort.
    result = ArgError{mvl_io::current_exception_text()};
  }
  // Output that did not reach its reader is a failure, whatever the mode did;
  // its loss is told before the mode's own error.
  out.finish("marivelle-settings");
  if (auto* error = std::get_if<ArgError>(&result)) {
    std::cerr << "marivelle-settings: " << error->text << "\n" << std::flush;
    return 1;
  }
  return out.exit_status("marivelle-settings", std::get<int>(result));
}

}  // namespace marivelle_settings

int main(int argc, char** argv) { return marivelle_settings::main(argc, argv); }
