// What was at the configuration path when the window last read it, to tell an
// outside change from a file that only stayed as unreadable as it was.
#pragma once

#include <config_document/raw.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace marivelle_settings::app {

// A file the window could not read, as the file system describes it. A
// rewrite, a replacement, a new owner or new permissions all change it; what
// is written into a FIFO or added to a directory does not.
struct UnreadableFile {
  std::string reason;  // why it was not read
  std::uint64_t device = 0, inode = 0;
  std::uint32_t mode = 0, owner = 0, group = 0;
  // Of a regular file only (one too large, or one without read permission).
  std::int64_t size = 0, modified_ns = 0;
  bool operator==(const UnreadableFile&) const = default;
};

// Nothing at the path, the fingerprint of the bytes read (whether they hold a
// configuration or not), or a file that could not be read.
class DiskState {
 public:
  // Reads the file at `path` whole, as a load does.
  static DiskState at(const std::string& path);
  // The file as a document last loaded or saved it.
  static DiskState of(const config_document::RawConfig& raw);

  bool operator==(const DiskState&) const = default;

 private:
  std::variant<std::monostate, config_document::Fingerprint, UnreadableFile> seen_;
};

}  // namespace marivelle_settings::app
