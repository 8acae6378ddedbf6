/*
 * Routes std::cout through a 64 KiB buffer that writes to descriptor 1 with write_all and keeps
 * the first failure and its errno. finish and exit_status turn that failure, and any failure on
 * standard error, into a report and an exit status.
 */
#include "mvl_io/checked_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "mvl_io/fd_write.h"

namespace mvl_io {

class CheckedStdout::Buffer : public std::streambuf {
 public:
  Buffer() { setp(data_, data_ + sizeof data_); }

  bool failed() const { return failed_; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  // Resets the put area before checking for an earlier failure, so after a failure later output is
  // discarded instead of filling the buffer.
  bool drain() {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(data_, data_ + sizeof data_);
    if (failed_) return false;
    if (!write_all(STDOUT_FILENO, pending)) {
      failed_ = true;
      error_ = errno;
    }
    return !failed_;
  }

  char data_[65536];
  bool failed_ = false;
  int error_ = 0;  // errno of the failed write; 0 when it took no bytes
};

// buffer_ is declared before previous_, so the buffer exists when rdbuf installs it.
CheckedStdout::CheckedStdout()
    : buffer_(std::make_unique<Buffer>()), previous_(std::cout.rdbuf(buffer_.get())) {}

CheckedStdout::~CheckedStdout() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

bool CheckedStdout::finish(std::string_view program) {
  std::cout.flush();
  if (!buffer_->failed()) return true;
  if (!reported_) report_lost_output(program, buffer_->error());
  reported_ = true;
  return false;
}

int CheckedStdout::exit_status(std::string_view program, int status) {
  if (!finish(program)) return 1;
  std::cerr.flush();
  const bool errors_shown = !std::cerr.fail() && std::fflush(stderr) == 0 && !std::ferror(stderr);
  // Status 0 becomes 1 when standard error lost a message, and any nonzero status is kept.
  return status == 0 && !errors_shown ? 1 : status;
}

}  // namespace mvl_io
