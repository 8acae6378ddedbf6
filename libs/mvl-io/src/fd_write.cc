#include "mvl_io/fd_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace mvl_io {

bool is_standard_output(const std::string& path) {
  struct stat out {};
  struct stat target {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat(path.c_str(), &target) != 0 ||
      out.st_dev != target.st_dev || out.st_ino != target.st_ino)
    return false;
  // A standard output that takes no writes (one held open on /dev/null for a
  // program started without it) is standard output only under its own names;
  // /dev/null named as itself is then just /dev/null.
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) != O_RDONLY) return true;
  return path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = 0;  // no system error: the caller reports "failed to write whole buffer"
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void report_lost_output(std::string_view program, int error) {
  if (error == EPIPE) return;
  std::string line(program);
  line += ": không ghi được kết quả (";
  line += error == 0 ? "failed to write whole buffer" : std::strerror(error);
  line += ")\n";
  (void)write_all(STDERR_FILENO, line);
}

}  // namespace mvl_io
