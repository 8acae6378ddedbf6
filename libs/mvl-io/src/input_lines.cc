/*
 * Splits a descriptor's bytes into lines for a callback. It reads 64 KiB at a time and carries an
 * unfinished line across reads. A read error or an over-long line ends the reading with a message,
 * while a callback that returns false ends it without one. report_unread_input puts such a message
 * on standard error.
 */
#include "mvl_io/input_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mvl_io/fd_write.h"

namespace mvl_io {

std::optional<std::string> read_lines(int fd, std::size_t max_line_bytes,
                                      const std::function<bool(std::string_view)>& take) {
  std::string line;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::string(std::strerror(errno));
    }
    if (n == 0) break;
    std::string_view chunk(buf, static_cast<std::size_t>(n));
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, end);
      // This is checked before the line feed is found, so a line that never ends still fails. A
      // line of exactly the limit passes.
      if (line.size() + piece.size() > max_line_bytes) {
        return "dòng dài hơn " + std::to_string(max_line_bytes >> 20) + " MiB";
      }
      if (end == std::string_view::npos) {
        line += piece;
        break;
      }
      chunk.remove_prefix(end + 1);
      if (line.empty()) {
        if (!take(piece)) return std::nullopt;
      } else {
        line += piece;
        if (!take(line)) return std::nullopt;
        line.clear();
      }
    }
  }
  if (!line.empty()) take(line);
  return std::nullopt;
}

void report_unread_input(std::string_view program, std::string_view reason) {
  std::string text(program);
  text += ": không đọc được đầu vào (";
  text += reason;
  text += ")\n";
  (void)write_all(STDERR_FILENO, text);
}

}  // namespace mvl_io
