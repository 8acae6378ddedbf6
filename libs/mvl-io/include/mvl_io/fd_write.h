// Writing to a descriptor without losing track of failures.
#pragma once

#include <string>
#include <string_view>

namespace mvl_io {

// Whether `path` names the file, pipe or terminal that standard output
// already writes to (/dev/stdout, or the file it is redirected to). What goes
// there is then best written through descriptor 1: opening the path again
// would start at offset 0 and truncate what the shell opened with `>>`, and
// the program's messages would land in the middle of it.
bool is_standard_output(const std::string& path);

// Writes all of `data`, again after a short write or a signal; false with
// errno set on failure (0 when the descriptor takes no bytes at all).
bool write_all(int fd, std::string_view data);

// Writes "{program}: không ghi được kết quả ({system error})" and a line feed
// to standard error; an error of 0 (a write that took no bytes) reads
// "failed to write whole buffer". A reader that went away early (EPIPE, as with `| head -1`)
// is not worth a message and gets none.
void report_lost_output(std::string_view program, int error);

}  // namespace mvl_io
