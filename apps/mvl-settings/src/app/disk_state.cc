/*
 * Takes a snapshot of the configuration path: readable bytes give their fingerprint, a missing
 * file gives nothing, and an unreadable file gives its stat metadata so that a later snapshot
 * differs only if the file itself changed. `of` uses a loaded document's fingerprint without
 * touching the disk.
 */
#include "app/disk_state.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace marivelle_settings::app {

DiskState DiskState::at(const std::string& path) {
  DiskState state;
  auto bytes = config_document::read_optional(path);
  if (bytes) {
    if (bytes->has_value()) state.seen_ = config_document::Fingerprint::of(**bytes);
    return state;
  }
  UnreadableFile file;
  file.reason = bytes.error().display();
  // If stat fails, the errno text is added to the reason and the metadata stays zero.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.mode = st.st_mode;
    file.owner = st.st_uid;
    file.group = st.st_gid;
    if (S_ISREG(st.st_mode)) {
      file.size = st.st_size;
      // The time is in nanoseconds; for example, 2 s and 5 ns give 2000000005.
      file.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
  } else {
    file.reason += std::string(" / ") + std::strerror(errno);
  }
  state.seen_ = std::move(file);
  return state;
}

DiskState DiskState::of(const config_document::RawConfig& raw) {
  DiskState state;
  if (raw.fingerprint) state.seen_ = *raw.fingerprint;
  return state;
}

}  // namespace marivelle_settings::app
