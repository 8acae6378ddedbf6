// Standard output that remembers whether anything written to it was lost.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

namespace mvl_io {

// While it lives, std::cout writes to descriptor 1 through a buffer that keeps
// the error of the first failed write (a full disk, /dev/full, a closed pipe),
// so that a program can end with status 1 instead of claiming success. After
// a failure the rest of the output is dropped.
class CheckedStdout {
 public:
  CheckedStdout();
  ~CheckedStdout();
  CheckedStdout(const CheckedStdout&) = delete;
  CheckedStdout& operator=(const CheckedStdout&) = delete;

  // Flushes std::cout. True when everything reached descriptor 1; otherwise
  // reports the loss with report_lost_output (the first time only) and
  // returns false.
  bool finish(std::string_view program);

  // The status for a program to end with once its work is done: finish(),
  // then 1 when the output was lost; otherwise `status`, except that 0
  // becomes 1 when standard error lost a message (which nothing can report).
  int exit_status(std::string_view program, int status);

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::streambuf* previous_;
  bool reported_ = false;
};

}  // namespace mvl_io
