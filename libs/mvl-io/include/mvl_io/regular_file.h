// Reading a whole file that a program was pointed at. Only a regular file of
// limited size is read: a directory, a device such as /dev/zero, a socket or a
// FIFO is refused at once instead of being read without end or waited on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mvl_io {

// The largest file that a program of this system reads whole.
inline constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{64} << 20;

// Why a file was not read.
struct FileError {
  enum class Kind : std::uint8_t {
    System,      // the system refused; `code` is errno (EISDIR for a directory)
    NotRegular,  // a FIFO, a device or a socket
    TooLarge,    // more than `limit` bytes
  };
  Kind kind = Kind::System;
  int code = 0;
  std::uint64_t limit = 0;

  bool missing() const;
  // The system's error text for System, else "không phải tệp thường" or
  // "tệp lớn hơn N MiB".
  std::string text() const;
};

// The whole file, or why it was not read.
struct FileRead {
  std::string bytes;
  std::optional<FileError> error;
  bool ok() const { return !error; }
};

// Opens without blocking (a FIFO without a writer does not hold the caller),
// checks the open file with fstat and reads it whole, at most `max_bytes`.
FileRead read_regular_file(const std::string& path, std::uint64_t max_bytes = MAX_FILE_BYTES);

// The same checks and limit, but the file is handed to `take` piece by piece,
// in order, without ever being held whole; each piece lives until `take`
// returns. Returns why the file was not read to its end, or none. A file that
// fails after some pieces (it grew past the limit, a read error) has already
// shown them: the caller drops what it made of them.
std::optional<FileError> read_regular_file_pieces(const std::string& path, std::uint64_t max_bytes,
                                                  const std::function<void(std::string_view)>& take);

}  // namespace mvl_io
