/*
 * Reads a regular file up to a size limit and hands its bytes to a callback in pieces of up to 64
 * KiB. Failures are sorted into a system error, a file that is not regular, or one that is too
 * large. read_regular_file gathers the pieces into one string and empties it on failure. The
 * anonymous Fd closes the descriptor on every return path.
 */
#include "mvl_io/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mvl_io {

namespace {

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

std::optional<FileError> read_regular_file_pieces(const std::string& path, std::uint64_t max_bytes,
                                                  const std::function<void(std::string_view)>& take) {
  auto fail = [&](FileError::Kind kind, int code) { return FileError{kind, code, max_bytes}; };
  // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting; the FIFO is then refused
  // as not regular.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return fail(FileError::Kind::System, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(FileError::Kind::System, errno);
  // Opening a directory read-only succeeds, so a directory is caught here and reported as EISDIR.
  if (S_ISDIR(st.st_mode)) return fail(FileError::Kind::System, EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(FileError::Kind::NotRegular, 0);
  // The size is checked first and again while reading: the file may grow, and
  // files under /proc report none.
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return fail(FileError::Kind::TooLarge, 0);
  char buffer[65536];
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(FileError::Kind::System, errno);
    }
    if (got == 0) return std::nullopt;
    total += static_cast<std::uint64_t>(got);
    // The total is checked before take, so the callback never sees more than max_bytes in all.
    if (total > max_bytes) return fail(FileError::Kind::TooLarge, 0);
    take(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

FileRead read_regular_file(const std::string& path, std::uint64_t max_bytes) {
  FileRead r;
  r.error = read_regular_file_pieces(path, max_bytes, [&](std::string_view piece) { r.bytes += piece; });
  if (r.error) r.bytes.clear();
  return r;
}

}  // namespace mvl_io
