#include "main/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace marivelle_settings {
namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
// What goes through the pipe: a signal came, or the waiter is to end.
constexpr char SIGNALLED = 1, STOP = 0;

// What the handler touches: both lock-free, so safe inside a signal handler.
std::atomic<bool> raised_flag{false};
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void note_signal(int) {
  const int saved = errno;
  raised_flag.store(true);
  const int fd = wake_fd.load();
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, &SIGNALLED, 1);
  }
  errno = saved;
}

// The handler's pipe, made once and kept open for the life of the process, so
// that a handler running late never writes to a descriptor reused by another
// file.
const int* signal_pipe() {
  static int fds[2] = {-1, -1};
  static const bool made = [] {
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // A full pipe drops the byte instead of blocking the handler: one is
    // enough. The waiter reads all there is after each poll.
    for (int fd : fds) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
  }();
  return made ? fds : nullptr;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> wake) : wake_(std::move(wake)) {
  raised_flag.store(false);
  if (const int* fds = signal_pipe()) {
    // Bytes left by an earlier object are dropped first.
    char bytes[64];
    while (read(fds[0], bytes, sizeof bytes) > 0) {}
    pipe_[0] = fds[0];
    pipe_[1] = fds[1];
    waiter_ = std::thread([this] {
      for (;;) {
        pollfd ready{pipe_[0], POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) return;
        char got[64];
        bool signalled = false, stop = false;
        for (ssize_t n; (n = read(pipe_[0], got, sizeof got)) > 0;) {
          for (ssize_t i = 0; i < n; ++i) (got[i] == STOP ? stop : signalled) = true;
        }
        if (signalled && wake_) wake_();
        if (stop) return;
      }
    });
    wake_fd.store(fds[1]);
  }
  struct sigaction action = {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // A second signal takes the default way out, should the first not end the
  // window quickly.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(SIGNALS); ++i) {
    // A signal ignored by whoever started the program stays ignored: nohup
    // keeps the window through a hangup, a shell's background job through
    // Ctrl+C.
    sigaction(SIGNALS[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(SIGNALS[i], &action, nullptr);
  }
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < std::size(SIGNALS); ++i) sigaction(SIGNALS[i], &previous_[i], nullptr);
  wake_fd.store(-1);
  if (waiter_.joinable()) {
    // The waiter keeps the pipe nearly empty, so the stop byte goes in.
    [[maybe_unused]] const ssize_t n = write(pipe_[1], &STOP, 1);
    waiter_.join();
  }
}

bool QuitSignals::raised() const { return raised_flag.load(); }

}  // namespace marivelle_settings
