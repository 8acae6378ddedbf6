#include "fd_io_p.h"

#include <unistd.h>

#include <cerrno>

namespace config_document::detail {

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = 0;  // no system error: Error::write reports "failed to write whole buffer"
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace config_document::detail
