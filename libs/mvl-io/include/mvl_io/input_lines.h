// Reading standard input line by line without taking a failed read for its
// end (std::getline would end quietly on a directory or a read error).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mvl_io {

// Hands each line of descriptor `fd` to `take`, in order and without its line
// feed; a last line without one counts too. Stops at the end of the input or
// when `take` returns false (its reader went away, say). Returns why the
// input could not be read to its end: the system's error text ("Is a
// directory"), or "dòng dài hơn N MiB" for a line longer than
// `max_line_bytes` (a whole number of MiB). The lines before that have
// already been taken.
std::optional<std::string> read_lines(int fd, std::size_t max_line_bytes,
                                      const std::function<bool(std::string_view)>& take);

// Writes "{program}: không đọc được đầu vào ({reason})" and a line feed to
// standard error.
void report_unread_input(std::string_view program, std::string_view reason);

}  // namespace mvl_io
