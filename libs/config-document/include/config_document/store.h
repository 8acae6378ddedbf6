// Replacing the configuration file so that a reader never sees a half-written one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config_document/error.h"

namespace config_document {

struct SaveOutcome {
  std::string path;
  std::optional<std::string> backup;  // the previous file's copy, none when there was none
  std::size_t bytes = 0;              // final line feed included
};

// Writes the object in canonical form to ".<name>.tmp.<pid>" beside the target
// (created with the target's mode, 0600 for a new file), flushes it, copies the
// previous file to the ".json.bak" path and renames the new file over the target.
// A text larger than the readers accept (64 MiB) is refused with Error::Write.
Result<SaveOutcome> atomic_write(const std::string& path, const nlohmann::json& object);

// Serialises the reading, merging and writing of a save between the processes
// of this system that write one configuration file: an exclusive flock on
// ".<name>.lock" beside it, created when missing and never removed. The kernel
// drops the lock when its holder ends, however it ends. Programs that only read
// the file never take it.
class SaveLock {
 public:
  static constexpr std::chrono::milliseconds WAIT{10000};

  // Creates the file's directory when missing, then waits at most `wait` for
  // the lock. Error::Write names the directory or the lock file.
  static Result<SaveLock> acquire(const std::string& config_path, std::chrono::milliseconds wait = WAIT);

  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  ~SaveLock();

 private:
  explicit SaveLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// What an export may be written into.
enum class ExportTarget : std::uint8_t {
  // Also pipes, terminals and devices (/dev/stdout), as asked on a command
  // line; a FIFO without a reader is waited on.
  Any,
  // Only a regular file, new or existing. Anything else that is there is
  // refused at once with "không phải tệp thường" (a folder: "Is a
  // directory"), without waiting for a FIFO's reader: a window must not hang.
  RegularFile,
};

// Writes an export of the configuration to `target`, creating missing
// directories and the file, or truncating the file that is there. A new file
// gets the configuration file's permission bits (0600 when there is none). A
// target that is the configuration file, or a link to it, is refused: an
// export never touches the configuration. Returns the bytes written, or
// Error::Write naming the directory or the target.
Result<std::size_t> write_export(const std::string& config_path, const std::string& target,
                                 std::string_view text, ExportTarget kind = ExportTarget::Any);

// Writes an export into `fd`, a descriptor already open on `target` (standard
// output, say), at its offset and without truncating or closing it: what a
// shell opened with `>` or `>>` gets the text where the shell put it. Refused
// like write_export when `fd` is the configuration file. Errors name `target`.
Result<std::size_t> write_export_to(const std::string& config_path, const std::string& target, int fd,
                                    std::string_view text);

// "config.json" → "config.json.bak", "settings" → "settings.json.bak".
std::string backup_path_for(std::string_view path);
// ".config.json.tmp.<pid>" in the target's directory.
std::string temp_path_for(std::string_view path, long pid);
// ".config.json.lock" in the target's directory.
std::string lock_path_for(std::string_view path);

}  // namespace config_document
