// SIGTERM, SIGINT and SIGHUP while the window is open: a logout, `kill` or
// Ctrl+C in the terminal that started it. Each ends the window at its next
// frame (without the questions of its close button); the handler only notes
// the signal and wakes the window's event loop through a thread of its own.
// A signal that the program was started with ignored stays ignored.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace marivelle_settings {

class QuitSignals {
 public:
  // Takes the three signals until destroyed; `wake` runs on a thread of this
  // object after a signal has been noted.
  explicit QuitSignals(std::function<void()> wake);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether one of the signals has come.
  bool raised() const;

 private:
  std::function<void()> wake_;
  std::thread waiter_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[3] = {};
};

}  // namespace marivelle_settings
