#include "config_document/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>
#include <utility>

#include <mvl_io/fd_write.h>
#include <mvl_io/regular_file.h>

#include "config_document/json.h"
#include "config_document/paths.h"
#include "utf8_p.h"

namespace config_document {

namespace {

// mkdir -p with 0777 less the umask; errno of the first failure.
bool make_dirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    if (dir[pos - 1] == '/') continue;
    std::string prefix = dir.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) != 0) {
      int e = errno;
      if (e == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      errno = e == EEXIST ? ENOTDIR : e;
      return false;
    }
  }
  return true;
}

bool fsync_retry(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

Error write_error(const std::string& path, std::string text) {
  return Error(Error::Write{path, std::move(text), 0});
}

// Copies the target's bytes to a freshly created backup with the target's mode.
std::optional<Error> copy_to_backup(const std::string& target, const std::string& backup) {
  int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Error::write(backup, errno);
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    int e = errno;
    ::close(in);
    return Error::write(backup, e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return write_error(backup, "the source path is neither a regular file nor a symlink to a regular file");
  }
  mode_t mode = st.st_mode & 07777;
  int out = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return Error::write(backup, e);
  }
  ::fchmod(out, mode);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) {
      ::close(in);
      bool ok = fsync_retry(out);
      int e = errno;
      if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
      }
      if (!ok) return Error::write(backup, e);
      return std::nullopt;
    }
    if (!mvl_io::write_all(out, std::string_view(buf, static_cast<std::size_t>(n)))) break;
  }
  int e = errno;
  ::close(in);
  ::close(out);
  return Error::write(backup, e);
}

// "." + the file name + suffix, in the file's directory; "config.json" stands
// in for a name that is missing or not UTF-8.
std::string hidden_sibling(std::string_view path, const std::string& suffix) {
  auto name = file_name(path);
  if (!name || !detail::valid_utf8(*name)) name = "config.json";
  std::string sibling = "." + *name + suffix;
  auto dir = parent_dir(path);
  return dir ? join_path(*dir, sibling) : sibling;
}

bool make_parent_dirs(const std::string& path, std::string& dir_out) {
  auto dir = parent_dir(path);
  if (!dir || dir->empty()) return true;
  dir_out = *dir;
  return make_dirs(*dir);
}

}  // namespace

std::string backup_path_for(std::string_view path) {
  auto name = file_name(path);
  auto dir = parent_dir(path);
  if (!name || !dir) return std::string(path) + ".json.bak";
  std::string stem = *name;
  auto dot = stem.rfind('.');
  if (dot != std::string::npos && dot != 0) stem.resize(dot);
  return join_path(*dir, stem + ".json.bak");
}

std::string temp_path_for(std::string_view path, long pid) {
  return hidden_sibling(path, ".tmp." + std::to_string(pid));
}

std::string lock_path_for(std::string_view path) { return hidden_sibling(path, ".lock"); }

Result<SaveOutcome> atomic_write(const std::string& path, const nlohmann::json& object) {
  auto dir = parent_dir(path);
  if (dir && !dir->empty() && !make_dirs(*dir)) return Error::write(*dir, errno);

  // Deep nesting can make the pretty text many times larger than what was
  // read; a file that the readers would refuse is not written.
  auto built = canonical_text_within(object, mvl_io::MAX_FILE_BYTES);
  if (!built) return std::move(built).take_error();
  if (!built->has_value()) {
    const mvl_io::FileError too_large{mvl_io::FileError::Kind::TooLarge, EFBIG, mvl_io::MAX_FILE_BYTES};
    return Error(Error::Write{path, too_large.text(), EFBIG});
  }
  const std::string* text = &**built;

  const std::string tmp = temp_path_for(path, static_cast<long>(::getpid()));

  // The new file carries its final mode from the start, so its content is never
  // readable by more people than the file it replaces.
  struct stat target {};
  bool target_exists = ::stat(path.c_str(), &target) == 0;
  mode_t mode = target_exists ? (target.st_mode & 07777) : 0600;

  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return Error::write(tmp, errno);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
  if (fd < 0) return Error::write(tmp, errno);
  ::fchmod(fd, mode);
  auto fail_tmp = [&](int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Error::write(tmp, e);
  };
  if (!mvl_io::write_all(fd, *text)) return fail_tmp(errno);
  if (!fsync_retry(fd)) return fail_tmp(errno);
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return Error::write(tmp, e);
  }

  SaveOutcome outcome{path, std::nullopt, text->size()};
  if (target_exists) {
    std::string backup = backup_path_for(path);
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0 && ::unlink(backup.c_str()) != 0) {
      int e = errno;
      ::unlink(tmp.c_str());
      return Error::write(backup, e);
    }
    if (auto err = copy_to_backup(path, backup)) {
      ::unlink(tmp.c_str());
      return *err;
    }
    outcome.backup = backup;
  }

  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return Error::write(path, e);
  }

  if (dir && !dir->empty()) {
    int dfd = ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync_retry(dfd);
      ::close(dfd);
    }
  }
  return outcome;
}

Result<SaveLock> SaveLock::acquire(const std::string& config_path, std::chrono::milliseconds wait) {
  std::string dir;
  if (!make_parent_dirs(config_path, dir)) return Error::write(dir, errno);
  const std::string path = lock_path_for(config_path);
  // Read-only is enough for flock, and lets a lock file made by another user be used.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Error::write(path, errno);
  SaveLock lock(fd);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Error::write(path, errno);
    if (std::chrono::steady_clock::now() >= deadline) {
      return Error(Error::Write{path, "một tiến trình khác đang ghi cấu hình", EWOULDBLOCK});
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return lock;
}

SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// The opened target is the configuration file under some name.
bool is_configuration(const std::string& config_path, const struct stat& opened) {
  struct stat config {};
  return ::stat(config_path.c_str(), &config) == 0 && config.st_dev == opened.st_dev &&
         config.st_ino == opened.st_ino;
}

Error configuration_refused(const std::string& target) {
  return Error(Error::Write{target, "đây là tệp cấu hình, bản xuất không ghi đè nó", 0});
}

}  // namespace

Result<std::size_t> write_export(const std::string& config_path, const std::string& target,
                                 std::string_view text, ExportTarget kind) {
  const bool regular_only = kind == ExportTarget::RegularFile;
  auto not_regular = [&](mode_t type) {
    if (S_ISDIR(type)) return Error::write(target, EISDIR);
    return Error(Error::Write{target, mvl_io::FileError{mvl_io::FileError::Kind::NotRegular}.text(), 0});
  };
  struct stat st {};
  // Refused before opening: opening a device can act on it.
  if (regular_only && ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return not_regular(st.st_mode);

  std::string dir;
  if (!make_parent_dirs(target, dir)) return Error::write(dir, errno);

  struct stat config {};
  const mode_t mode = ::stat(config_path.c_str(), &config) == 0 ? (config.st_mode & 0777) : 0600;
  // Without a reader, opening a FIFO waits for one; with O_NONBLOCK it fails
  // with ENXIO instead (for a FIFO put there after the check above).
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0);
  bool created = false;
  int fd = ::open(target.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(target.c_str(), flags | O_CREAT | O_EXCL, mode);
    // A link to a file that does not exist yet: the file is made through it.
    if (fd < 0 && errno == EEXIST) fd = ::open(target.c_str(), flags | O_CREAT, mode);
    created = fd >= 0;
  }
  if (fd < 0 && regular_only && errno == ENXIO) return not_regular(S_IFIFO);
  if (fd < 0) return Error::write(target, errno);
  auto fail = [&](int e) {
    ::close(fd);
    return Error::write(target, e);
  };

  if (::fstat(fd, &st) != 0) return fail(errno);
  if (regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular(st.st_mode);
  }
  // Compared after opening, so that no link or second name slips through;
  // nothing has been written yet.
  if (is_configuration(config_path, st)) {
    if (created) {
      char real[PATH_MAX];
      if (::realpath(target.c_str(), real)) ::unlink(real);
    }
    ::close(fd);
    return configuration_refused(target);
  }
  if (S_ISREG(st.st_mode) && !created && ::ftruncate(fd, 0) != 0) return fail(errno);
  if (!mvl_io::write_all(fd, text)) return fail(errno);
  if (::close(fd) != 0) return Error::write(target, errno);
  return text.size();
}

Result<std::size_t> write_export_to(const std::string& config_path, const std::string& target, int fd,
                                    std::string_view text) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error::write(target, errno);
  if (is_configuration(config_path, st)) return configuration_refused(target);
  if (!mvl_io::write_all(fd, text)) return Error::write(target, errno);
  return text.size();
}

}  // namespace config_document
