#include "mvl_io/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mvl_io {

namespace {

FileRead failed(FileError::Kind kind, int code, std::uint64_t limit) {
  FileRead r;
  r.error = FileError{kind, code, limit};
  return r;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool FileError::missing() const { return kind == Kind::System && code == ENOENT; }

std::string FileError::text() const {
  switch (kind) {
    case Kind::NotRegular: return "không phải tệp thường";
    case Kind::TooLarge: return "tệp lớn hơn " + std::to_string(limit >> 20) + " MiB";
    case Kind::System: break;
  }
  return std::strerror(code);
}

FileRead read_regular_file(const std::string& path, std::uint64_t max_bytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return failed(FileError::Kind::System, errno, max_bytes);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed(FileError::Kind::System, errno, max_bytes);
  if (S_ISDIR(st.st_mode)) return failed(FileError::Kind::System, EISDIR, max_bytes);
  if (!S_ISREG(st.st_mode)) return failed(FileError::Kind::NotRegular, 0, max_bytes);
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    return failed(FileError::Kind::TooLarge, 0, max_bytes);
  }

  // The size is a hint: the file may grow while it is read, and files under
  // /proc report none.
  FileRead r;
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(FileError::Kind::System, errno, max_bytes);
    }
    if (got == 0) return r;
    if (r.bytes.size() + static_cast<std::uint64_t>(got) > max_bytes) {
      return failed(FileError::Kind::TooLarge, 0, max_bytes);
    }
    r.bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace mvl_io
