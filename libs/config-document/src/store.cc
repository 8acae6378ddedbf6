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
  const std::string ending = ".tmp." + std::to_string(pid);
  std::string temp = hidden_sibling(path, ending);
  // Room is kept for the numbered ending that Replacement may add.
  if (file_name(temp).value_or("").size() + 3 <= NAME_MAX) return temp;
  auto dir = parent_dir(path);
  return dir ? join_path(*dir, ".marivelle" + ending) : ".marivelle" + ending;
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

  // The new file carries its final mode from the start, so its content is never
  // readable by more people than the file it replaces.
  struct stat target {};
  bool target_exists = ::stat(path.c_str(), &target) == 0;
  mode_t mode = target_exists ? (target.st_mode & 07777) : 0600;

  auto next = Replacement::create(path, mode);
  if (!next) {
    const int e = errno;
    return Error::write(temp_path_for(path, static_cast<long>(::getpid())), e);
  }
  ::fchmod(next->fd(), mode);
  if (!next->write_and_sync(*text)) return Error::write(next->temp_path(), errno);

  SaveOutcome outcome{path, std::nullopt, text->size()};
  if (target_exists) {
    std::string backup = backup_path_for(path);
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0 && ::unlink(backup.c_str()) != 0)
      return Error::write(backup, errno);
    if (auto err = copy_to_backup(path, backup)) return *err;
    outcome.backup = backup;
  }

  if (!next->put_in_place()) return Error::write(path, errno);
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

std::optional<Replacement> Replacement::create(std::string target, unsigned mode) {
  const std::string first = temp_path_for(target, static_cast<long>(::getpid()));
  std::string temp = first;
  for (int attempt = 1;; ++attempt) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd >= 0) return Replacement(std::move(target), std::move(temp), fd);
    // Someone else's file, or one left by an earlier process with this id.
    if (errno != EEXIST || attempt == 100) return std::nullopt;
    temp = first + "." + std::to_string(attempt);
  }
}

Replacement::Replacement(Replacement&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(std::exchange(other.fd_, -1)),
      placed_(std::exchange(other.placed_, true)) {}

Replacement::~Replacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_) ::unlink(temp_.c_str());
}

bool Replacement::write_and_sync(std::string_view bytes) {
  const bool ok = mvl_io::write_all(fd_, bytes) && fsync_retry(fd_);
  const int e = errno;
  const bool closed = ::close(std::exchange(fd_, -1)) == 0;
  if (ok && !closed) return false;
  errno = e;
  return ok;
}

bool Replacement::put_in_place() {
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  placed_ = true;
  if (auto dir = parent_dir(target_); dir && !dir->empty()) {
    const int dfd = ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync_retry(dfd);
      ::close(dfd);
    }
  }
  return true;
}

namespace {

// Where a file written at `path` ends up: `path` itself, or, for a symbolic
// link, the file it points at through any further links, also when that file
// does not exist yet. errno on failure (ELOOP after 40 links).
std::optional<std::string> link_destination(std::string path) {
  for (int links = 0; links <= 40; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return std::string(real);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return std::nullopt;
    link.resize(static_cast<std::size_t>(n));
    auto dir = parent_dir(path);
    path = link.front() == '/' || !dir || dir->empty() ? link : join_path(*dir, link);
  }
  errno = ELOOP;
  return std::nullopt;
}

}  // namespace

Result<TargetWriter> TargetWriter::open(const std::string& target, unsigned new_mode, TargetKind kind) {
  std::string dir;
  if (!make_parent_dirs(target, dir)) return Error::write(dir, errno);

  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Error::write(target, errno);
  if (exists && S_ISDIR(st.st_mode)) return Error::write(target, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // Checked before opening: opening a device can act on it, and a FIFO
    // without a reader would hold the caller.
    if (kind == TargetKind::RegularFile)
      return Error(Error::Write{target, mvl_io::FileError{mvl_io::FileError::Kind::NotRegular}.text(), 0});
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error::write(target, errno);
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) return TargetWriter(target, "", std::nullopt, fd);
    // A regular file took its place meanwhile: it is replaced, not overwritten.
    ::close(fd);
  }

  // A file that may not be written is not replaced either.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Error::write(target, errno);
  auto destination = link_destination(target);
  if (!destination) return Error::write(target, errno);
  auto next = Replacement::create(*destination, exists ? (st.st_mode & 0777) : new_mode);
  if (!next) return Error::write(target, errno);
  if (exists) {
    // A file of someone else's that root replaces stays theirs. Anyone else
    // keeps at least its group where they belong to it, so that a file shared
    // through a group stays shared; what cannot be kept goes to the writer.
    if (::fchown(next->fd(), st.st_uid, st.st_gid) != 0)
      (void)::fchown(next->fd(), static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(next->fd(), st.st_mode & 07777);
  }
  return TargetWriter(target, std::move(*destination), std::move(next), -1);
}

TargetWriter::TargetWriter(TargetWriter&& other) noexcept
    : target_(std::move(other.target_)),
      destination_(std::move(other.destination_)),
      replacement_(std::move(other.replacement_)),
      direct_fd_(std::exchange(other.direct_fd_, -1)) {}

TargetWriter::~TargetWriter() {
  if (direct_fd_ >= 0) ::close(direct_fd_);
}

std::optional<Error> TargetWriter::finish(std::string_view bytes) {
  if (replacement_) {
    if (!replacement_->write_and_sync(bytes) || !replacement_->put_in_place())
      return Error::write(target_, errno);
    return std::nullopt;
  }
  const bool ok = mvl_io::write_all(direct_fd_, bytes);
  const int e = errno;
  const bool closed = ::close(std::exchange(direct_fd_, -1)) == 0;
  if (!ok) return Error::write(target_, e);
  if (!closed) return Error::write(target_, errno);
  return std::nullopt;
}

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `path` is the configuration file under some name, or, while there is none,
// the place where it would be made.
bool is_configuration(const std::string& config_path, const std::string& path) {
  struct stat config {};
  struct stat other {};
  const bool config_exists = ::stat(config_path.c_str(), &config) == 0;
  const bool other_exists = ::stat(path.c_str(), &other) == 0;
  if (config_exists || other_exists) return config_exists && other_exists && same_file(config, other);
  auto config_place = link_destination(config_path);
  if (!config_place || file_name(*config_place) != file_name(path)) return false;
  auto dir_of = [](const std::string& p) {
    auto dir = parent_dir(p);
    return dir && !dir->empty() ? *dir : std::string(".");
  };
  return ::stat(dir_of(*config_place).c_str(), &config) == 0 && ::stat(dir_of(path).c_str(), &other) == 0 &&
         same_file(config, other);
}

Error configuration_refused(const std::string& target) {
  return Error(Error::Write{target, "đây là tệp cấu hình, bản xuất không ghi đè nó", 0});
}

}  // namespace

Result<std::size_t> write_export(const std::string& config_path, const std::string& target,
                                 std::string_view text, TargetKind kind) {
  struct stat config {};
  const unsigned mode = ::stat(config_path.c_str(), &config) == 0 ? (config.st_mode & 0777) : 0600;
  auto writer = TargetWriter::open(target, mode, kind);
  if (!writer) return std::move(writer).take_error();
  // Compared once the way in is open, so that no link or second name slips
  // through; nothing has been written yet.
  if (!writer->destination().empty() && is_configuration(config_path, writer->destination()))
    return configuration_refused(target);
  if (auto error = writer->finish(text)) return *error;
  return text.size();
}

Result<std::size_t> write_export_to(const std::string& config_path, const std::string& target, int fd,
                                    std::string_view text) {
  struct stat st {};
  struct stat config {};
  if (::fstat(fd, &st) != 0) return Error::write(target, errno);
  if (::stat(config_path.c_str(), &config) == 0 && same_file(config, st))
    return configuration_refused(target);
  if (!mvl_io::write_all(fd, text)) return Error::write(target, errno);
  return text.size();
}

}  // namespace config_document
