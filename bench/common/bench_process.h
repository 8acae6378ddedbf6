// Starting a program from a benchmark and measuring the whole process.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench_process {

struct Run {
  int status = -1;        // exit status, -1 when it did not start or exit
  double wall_s = 0;      // start to exit
  double cpu_s = 0;       // user + system
  long minor_faults = 0;  // minor page faults
};

// Runs argv[0] (searched in PATH) with standard output to /dev/null and
// standard input from the file `input` (none: inherited).
inline Run run(const std::vector<std::string>& args, const char* input = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (input != nullptr) posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Run out;
  if (rc != 0) return out;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  out.cpu_s = secs(usage.ru_utime) + secs(usage.ru_stime);
  out.minor_faults = usage.ru_minflt;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace bench_process
