// zenity's file selection, for desktops without a portal.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "file_dialog/file_dialog.h"

// Passed to posix_spawnp so zenity gets this process's environment.
extern char** environ;

namespace marivelle_settings::file_dialog {
namespace {

// A path is at most a few kilobytes; more output is read and dropped.
constexpr std::size_t MAX_OUTPUT = 64 * 1024;

// How long zenity has to end after SIGTERM before it is killed.
constexpr auto TERM_GRACE = std::chrono::seconds(2);

Answer unavailable(std::string reason) { return {Answer::Kind::Unavailable, {}, std::move(reason)}; }

// Ends a zenity that nobody waits for any more and reaps it.
void end_zenity(pid_t pid) {
  ::kill(pid, SIGTERM);
  // Polls every 20 ms for up to two seconds. It returns once the child is reaped, or when waitpid
  // fails for any reason other than EINTR. Otherwise it sends SIGKILL and waits with blocking, so
  // the child is always reaped.
  const auto deadline = std::chrono::steady_clock::now() + TERM_GRACE;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

}  // namespace

// For a save with proposed name "x.json" the result is --file-selection --save --confirm-overwrite
// --filename=x.json --file-filter=JSON | *.json, each as its own argument.
std::vector<std::string> zenity_arguments(const Request& request) {
  std::vector<std::string> args = {"--file-selection"};
  if (request.save) {
    args.insert(args.end(), {"--save", "--confirm-overwrite", "--filename=" + request.proposed_name});
  }
  args.push_back("--file-filter=JSON | *.json");
  return args;
}

Answer ask_zenity(const Request& request, std::stop_token stop) {
  std::vector<std::string> args = zenity_arguments(request);
  args.insert(args.begin(), "zenity");
  std::vector<char*> argv;
  // The argv pointers point into args, so args must stay alive until the spawn is done.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the child. The dup2 onto stdout gives zenity its own
  // copy of the write end.
  if (::pipe2(out, O_CLOEXEC) != 0) return unavailable(std::string("zenity: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  // Found on PATH and given its arguments as they are: no shell in between.
  const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
  // The parent's write end is closed next. This way read() reports end of file once zenity exits;
  // if it stayed open, the loop below would never end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return unavailable("không chạy được zenity: " + std::string(std::strerror(spawned)));
  }

  std::string output;
  char buffer[4096];
  const StopFd stopped(stop);
  for (;;) {
    if (stop.stop_requested()) {
      ::close(out[0]);
      end_zenity(pid);
      return {Answer::Kind::Cancelled, {}, {}};
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {stopped.fd(), POLLIN, 0}};
    // Blocks until output arrives or a stop is signalled, or for 100 ms at a time when there is no
    // eventfd.
    const int ready = ::poll(fds, 2, stopped.timeout(-1));
    if (ready < 0 && errno != EINTR) break;
    // Timeouts, EINTR and wake-ups from the stop descriptor alone all go back to the stop check.
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      // Past MAX_OUTPUT further chunks are read and dropped, so zenity never blocks on a full
      // pipe. The string can overshoot by one buffer, e.g. 65535 + 4096 = 69631 bytes.
      if (output.size() < MAX_OUTPUT) output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return unavailable("zenity: " + std::string(std::strerror(errno)));
  }
  // Ended by a signal rather than by exit.
  if (!WIFEXITED(status)) return unavailable("zenity dừng bất thường");
  const int code = WEXITSTATUS(status);
  // 1: the user cancelled or closed the dialog.
  if (code == 1) return {Answer::Kind::Cancelled, {}, {}};
  // Any exit code other than 0 or 1 makes zenity Unavailable, with the code given as the reason.
  if (code != 0) return unavailable("zenity kết thúc với mã " + std::to_string(code));
  // zenity ends the path with a newline: "/tmp/a.json\n" becomes "/tmp/a.json".
  if (!output.empty() && output.back() == '\n') output.pop_back();
  // Output that reached the cap is treated as no choice rather than as a cut-off path.
  if (output.empty() || output.size() >= MAX_OUTPUT) return {Answer::Kind::Cancelled, {}, {}};
  return {Answer::Kind::Chosen, std::move(output), {}};
}

}  // namespace marivelle_settings::file_dialog
