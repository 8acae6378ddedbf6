// Replacing the configuration file so that a reader never sees a half-written
// one, and writing the files a user names without losing what was there.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// What a file that the user named may be written into.
enum class TargetKind : std::uint8_t {
  // Also pipes, terminals and devices (/dev/stdout), as asked on a command
  // line; a FIFO without a reader is waited on.
  Any,
  // Only a regular file, new or existing. Anything else that is there is
  // refused at once with "không phải tệp thường" (a folder: "Is a
  // directory"), without waiting for a FIFO's reader: a window must not hang.
  RegularFile,
};

// A new version of a file, written under a temporary name beside it (same
// directory, so same file system) and renamed over it only when complete.
// Dropped before `put_in_place`, it removes its temporary file and leaves the
// file it was to replace as it was.
class Replacement {
 public:
  // Creates `temp_path_for(target)`, or that name with a numbered ending when
  // something is there already: nothing that exists is opened, followed or
  // removed. `mode` is given to open(2), so the umask applies. errno on failure.
  static std::optional<Replacement> create(std::string target, unsigned mode);

  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&&) = delete;
  ~Replacement();

  int fd() const { return fd_; }
  const std::string& temp_path() const { return temp_; }
  // Writes all of `bytes`, flushes them to the disk and closes; errno on failure.
  bool write_and_sync(std::string_view bytes);
  // Renames the file over the target (a link there is replaced, not followed)
  // and flushes the directory; errno on failure.
  bool put_in_place();

 private:
  Replacement(std::string target, std::string temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool placed_ = false;
};

// Writes a file that the user named (an export, a screenshot) so that a
// failure never costs what was there:
// - missing directories above the target are made;
// - a regular file there, or nothing, is replaced by a complete new file
//   through a Replacement. A symbolic link is followed: the new file takes the
//   place of the file it points at (or would point at), and the link stays. A
//   replaced file's mode and, where allowed, owner pass to the new file; a new
//   file gets `new_mode` less the umask. A file that the caller may not write
//   is not replaced either ("Permission denied");
// - a pipe, terminal or device is written as it is, never truncated or
//   removed (TargetKind::Any only).
class TargetWriter {
 public:
  // Makes the directories and opens the way in. Error::Write names the
  // directory that could not be made, else the target.
  static Result<TargetWriter> open(const std::string& target, unsigned new_mode, TargetKind kind);

  TargetWriter(TargetWriter&& other) noexcept;
  TargetWriter& operator=(TargetWriter&&) = delete;
  ~TargetWriter();

  // The file that will be replaced or made; empty for a pipe or device.
  const std::string& destination() const { return destination_; }
  // Writes all of `bytes` and puts the file in place; call once. Error::Write
  // names the target.
  std::optional<Error> finish(std::string_view bytes);

 private:
  TargetWriter(std::string target, std::string destination, std::optional<Replacement> replacement, int fd)
      : target_(std::move(target)),
        destination_(std::move(destination)),
        replacement_(std::move(replacement)),
        direct_fd_(fd) {}
  std::string target_;
  std::string destination_;
  std::optional<Replacement> replacement_;
  int direct_fd_ = -1;
};

// Writes an export of the configuration to `target` through a TargetWriter. A
// new file gets the configuration file's permission bits (0600 when there is
// none). A target that is the configuration file, or a link to it, is refused:
// an export never touches the configuration. Returns the bytes written, or
// Error::Write naming the directory or the target.
Result<std::size_t> write_export(const std::string& config_path, const std::string& target,
                                 std::string_view text, TargetKind kind = TargetKind::Any);

// Writes an export into `fd`, a descriptor already open on `target` (standard
// output, say), at its offset and without truncating or closing it: what a
// shell opened with `>` or `>>` gets the text where the shell put it. Refused
// like write_export when `fd` is the configuration file. Errors name `target`.
Result<std::size_t> write_export_to(const std::string& config_path, const std::string& target, int fd,
                                    std::string_view text);

// "config.json" → "config.json.bak", "settings" → "settings.json.bak".
std::string backup_path_for(std::string_view path);
// ".config.json.tmp.<pid>" in the target's directory; ".marivelle.tmp.<pid>"
// there for a file name too long to take the ending.
std::string temp_path_for(std::string_view path, long pid);
// ".config.json.lock" in the target's directory.
std::string lock_path_for(std::string_view path);

}  // namespace config_document
