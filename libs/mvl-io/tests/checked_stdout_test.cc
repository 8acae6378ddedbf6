#include "mvl_io/checked_stdout.h"
#include "mvl_io/fd_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

namespace mvl_io {
namespace {

struct ChildRun {
  int status = -1;
  std::string err;
};

// Writes `bytes` through CheckedStdout in a child whose standard output is
// `out_fd` and returns its exit status (0 when finish() says all went well)
// and what it wrote to standard error. With `no_room`, writing to a file fails
// as on a full disk (the file-size limit is 0).
ChildRun run_child(int out_fd, std::size_t bytes, bool no_room = false) {
  int err_pipe[2];
  if (::pipe(err_pipe) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    if (no_room) {
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    bool ok;
    {
      CheckedStdout out;
      std::cout << std::string(bytes, 'x') << '\n';
      ok = out.finish("prog");
      ok = out.finish("prog") && ok;  // a loss is told once
    }
    ::_exit(ok ? 0 : 1);
  }
  ::close(err_pipe[1]);
  ChildRun run;
  char buf[256];
  for (ssize_t n; (n = ::read(err_pipe[0], buf, sizeof buf)) > 0;)
    run.err.append(buf, static_cast<std::size_t>(n));
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CheckedStdout, ReportsLostOutput) {
  char path[] = "/tmp/mvl-io-out-XXXXXX";
  int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::unlink(path);
  // Lost at the final flush, and lost while the buffer fills.
  for (std::size_t bytes : {std::size_t{1}, std::size_t{1} << 20}) {
    ChildRun run = run_child(file, bytes, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "prog: không ghi được kết quả (File too large)\n");
  }
  ::close(file);
}

TEST(CheckedStdout, ClosedPipeFailsWithoutMessage) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  ChildRun run = run_child(p[1], 10);
  ::close(p[1]);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

TEST(CheckedStdout, PassesOutputThrough) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ChildRun run = run_child(p[1], 3);
  ::close(p[1]);
  char buf[16];
  ssize_t n = ::read(p[0], buf, sizeof buf);
  ::close(p[0]);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "xxx\n");
}

struct ExitCase {
  const char* name;
  const char* out;  // where standard output goes
  const char* err;  // where standard error goes
  int status;       // what the program's work gave
  int expected;
};

const ExitCase EXIT_CASES[] = {
    {"Delivered", "/dev/null", "/dev/null", 0, 0},
    {"FailureKept", "/dev/null", "/dev/null", 2, 2},
    {"OutputLost", "/dev/full", "/dev/null", 0, 1},
    {"OutputLostAfterFailure", "/dev/full", "/dev/null", 2, 1},
    {"MessageLost", "/dev/null", "/dev/full", 0, 1},
    {"MessageLostWithFailure", "/dev/null", "/dev/full", 2, 2},
};

class ExitStatus : public testing::TestWithParam<ExitCase> {};

// A child writes a line to each stream and ends with exit_status.
TEST_P(ExitStatus, CountsLostOutputAndMessages) {
  const ExitCase& c = GetParam();
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(::open(c.out, O_WRONLY), STDOUT_FILENO);
    ::dup2(::open(c.err, O_WRONLY), STDERR_FILENO);
    int status;
    {
      CheckedStdout out;
      std::cout << "hoa\n";
      std::cerr << "prog: a warning\n";
      status = out.exit_status("prog", c.status);
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, ExitStatus, testing::ValuesIn(EXIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A standard output that takes no writes is itself only under its own names:
// another name of the same file is written as that file.
TEST(StandardOutput, ReadOnlyDescriptorIsStandardOutputOnlyByName) {
  const pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    bool ok = null >= 0 && ::dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
    ok = ok && is_standard_output("/dev/stdout") && is_standard_output("/proc/self/fd/1") &&
         !is_standard_output("/dev/null");
    const int writable = ::open("/dev/null", O_WRONLY);
    ok = ok && writable >= 0 && ::dup2(writable, STDOUT_FILENO) == STDOUT_FILENO &&
         is_standard_output("/dev/null");
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace mvl_io
