/*
 * Exercises the configuration store's writing side against a real file system, each test in a
 * fresh temporary directory: canonical JSON text and structural equality, the backup, temporary
 * and lock names, atomic replacement of the configuration, the save lock, exports and the general
 * target writer. Most cases build files, links, FIFOs or devices, call one entry point, then check
 * contents, modes, error messages and that no stray names remain beside the target. Tests that
 * change user, file-size limit or crash timing run their action in a forked child that leaves with
 * _exit, and the parent judges it by exit status and by the files left behind.
 */
#include "config_document/store.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "config_document/json.h"
#include "config_document/raw.h"
#include "temp_dir.h"

namespace config_document {
namespace {

using nlohmann::json;
using testing::mode_of;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Keys come out sorted by byte value, so "Z" (0x5A) precedes "z" (0x7A), and the UTF-8 key "ă",
// whose first byte is above 0x7F, comes last; each nesting level indents two more spaces.
TEST(CanonicalText, SortedPrettyWithFinalLineFeed) {
  json obj = json::object();
  obj["b"] = 1;
  obj["a"] = json::object({{"z", true}, {"Z", nullptr}, {"ă", "tiếng\n\x01\"\\"}});
  obj["c"] = json::array();
  obj["d"] = json::object();
  // 1.0 is a float and must keep its fraction in the text, unlike the integer -3.
  obj["e"] = json::array({1.5, 1.0, -3});
  auto text = canonical_text(obj);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "{\n"
            "  \"a\": {\n"
            "    \"Z\": null,\n"
            "    \"z\": true,\n"
            "    \"ă\": \"tiếng\\n\\u0001\\\"\\\\\"\n"
            "  },\n"
            "  \"b\": 1,\n"
            "  \"c\": [],\n"
            "  \"d\": {},\n"
            "  \"e\": [\n"
            "    1.5,\n"
            "    1.0,\n"
            "    -3\n"
            "  ]\n"
            "}\n");
  // Empty containers stay on one line even directly under the root, and the text ends with a line
  // feed.
  EXPECT_EQ(*canonical_text(json::object({{"macros", json::object()}})), "{\n  \"macros\": {}\n}\n");
}

// A lone 0xFF byte is not UTF-8, so no text can be produced and the error is classed as a schema
// problem.
TEST(CanonicalText, InvalidUtf8IsASchemaError) {
  auto text = canonical_text(json::object({{"k", "\xff"}}));
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().kind(), Error::Kind::Schema);
}

// Equality follows JSON structure, not spelling: whitespace is ignored, but array order, extra
// keys and the integer/float distinction all count.
TEST(JsonEqual, Structural) {
  EXPECT_TRUE(json_equal(json::parse("1"), json(1)));
  EXPECT_TRUE(
      json_equal(json::parse("{\"a\":[1,{\"b\":null}]}"), json::parse("{ \"a\" : [1, {\"b\": null}] }")));
  // 1 parses as an integer and 1.0 as a float, so they differ.
  EXPECT_FALSE(json_equal(json::parse("1"), json::parse("1.0")));
  EXPECT_FALSE(json_equal(json::parse("[1,2]"), json::parse("[2,1]")));
  EXPECT_FALSE(json_equal(json::parse("{\"a\":1}"), json::parse("{\"a\":1,\"b\":1}")));
  // Signed -1 and the unsigned 64-bit value cast from it are different numbers; the next check
  // shows signedness alone does not matter when the values match.
  EXPECT_FALSE(json_equal(json(-1), json(static_cast<std::uint64_t>(-1))));
  EXPECT_TRUE(json_equal(json(std::int64_t{5}), json(std::uint64_t{5})));
  // null and false differ by type even though both are falsy.
  EXPECT_FALSE(json_equal(json(nullptr), json(false)));
  EXPECT_TRUE(json_equal(json::parse("2.5"), json(2.5)));
}

// The backup name swaps the last extension for ".json.bak": "config.json" keeps its stem "config",
// "settings" has no extension and gains the whole suffix, and a leading dot as in ".hidden" does
// not start an extension.
TEST(PathsForWrite, BackupAndTemporaryNames) {
  EXPECT_EQ(backup_path_for("/a/config.json"), "/a/config.json.bak");
  EXPECT_EQ(backup_path_for("/a/settings"), "/a/settings.json.bak");
  EXPECT_EQ(backup_path_for("/a/.hidden"), "/a/.hidden.json.bak");
  EXPECT_EQ(backup_path_for("/a/x.tar.gz"), "/a/x.tar.json.bak");
  EXPECT_EQ(backup_path_for("c.json"), "c.json.bak");
  // The temporary name is hidden with a leading dot and tagged with the given number, here a
  // process id; the directory part is kept as given, even when it is empty.
  EXPECT_EQ(temp_path_for("/a/config.json", 42), "/a/.config.json.tmp.42");
  EXPECT_EQ(temp_path_for("mine.json", 7), ".mine.json.tmp.7");
  // A file name that is not valid UTF-8 is not copied into the temporary name; a fixed name is
  // used instead.
  EXPECT_EQ(temp_path_for("/a/\xff.json", 7), "/a/.config.json.tmp.7");
  // A 250-character name plus the dot and tag would pass the usual 255-byte limit on a single
  // name, so a different fixed short name is used.
  EXPECT_EQ(temp_path_for("/a/" + std::string(250, 'x'), 7), "/a/.marivelle.tmp.7");
  EXPECT_EQ(temp_path_for(std::string(250, 'x'), 7), ".marivelle.tmp.7");
  // The lock file sits beside the target as a hidden name ending in ".lock".
  EXPECT_EQ(lock_path_for("/a/config.json"), "/a/.config.json.lock");
  EXPECT_EQ(lock_path_for("mine.json"), ".mine.json.lock");
}

// The shared object holds a non-ASCII string, so the written bytes exercise UTF-8.
class AtomicWrite : public ::testing::Test {
 protected:
  TempDir dir;
  const json object = json::parse(R"({"spell_check": false, "macros": {"vn": "Việt Nam"}, "extra": [1]})");
};

// Under umask 022 an ordinary create would give 0644, so the expected 0600 shows a new
// configuration is made private regardless; the missing parent folders are created with 0755.
TEST_F(AtomicWrite, NewFileIsPrivateWithoutBackup) {
  ::umask(022);
  const std::string path = dir / "new/sub/config.json";
  auto r = atomic_write(path, object);
  ASSERT_TRUE(r.ok()) << r.error().display();
  // The result reports the path written, the optional backup and the byte count, which must match
  // the file both as read and as stat'd.
  EXPECT_EQ(r->path, path);
  EXPECT_FALSE(r->backup.has_value());
  auto bytes = read_file(path);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, *canonical_text(object));
  EXPECT_EQ(r->bytes, bytes->size());
  EXPECT_EQ(std::filesystem::file_size(path), r->bytes);
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_FALSE(std::filesystem::exists(dir / "new/sub/config.json.bak"));
  EXPECT_EQ(mode_of(dir / "new/sub") & 0777, 0755u);
  // No temporary file is left.
  std::size_t entries = 0;
  // Counting entries checks that the temporary file was renamed or removed, not left beside the
  // target.
  for (auto& e : std::filesystem::directory_iterator(dir / "new/sub")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// A stale backup already exists: it must be overwritten with the previous content, and both the
// target and the backup keep the old file's 0644 rather than the 0600 given to a new file.
TEST_F(AtomicWrite, ExistingModeKeptAndPreviousContentBackedUp) {
  const std::string path = dir / "config.json";
  write_file(path, "{\"old\": 1}\n");
  ::chmod(path.c_str(), 0644);
  write_file(dir / "config.json.bak", "older backup");
  auto r = atomic_write(path, object);
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(r->backup, dir / "config.json.bak");
  EXPECT_EQ(mode_of(path), 0644u);
  EXPECT_EQ(read_file(path), *canonical_text(object));
  EXPECT_EQ(read_file(dir / "config.json.bak"), "{\"old\": 1}\n");
  EXPECT_EQ(mode_of(dir / "config.json.bak"), 0644u);
}

// Writing through a symlink named as the configuration replaces the link itself with a regular
// file and leaves the link's target untouched; the backup holds what the link pointed at.
TEST_F(AtomicWrite, SymlinkTargetReplacedByARegularFile) {
  const std::string real = dir / "real.json";
  const std::string link = dir / "config.json";
  write_file(real, "{\"real\": true}\n");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  auto r = atomic_write(link, object);
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(real), "{\"real\": true}\n");
  EXPECT_EQ(read_file(dir / "config.json.bak"), "{\"real\": true}\n");
}

// A directory at the target path cannot be copied to a backup, so the failure names the backup
// path, the directory survives and the temporary name for this process id does not exist.
TEST_F(AtomicWrite, TargetThatIsADirectoryFailsAtTheBackup) {
  const std::string path = dir / "config.json";
  std::filesystem::create_directory(path);
  auto r = atomic_write(path, object);
  ASSERT_FALSE(r.ok());
  const auto* e = r.error().get<Error::Write>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->path, dir / "config.json.bak");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_FALSE(std::filesystem::exists(temp_path_for(path, ::getpid())));
}

// Creating "file/sub" fails because "file" is a regular file; the error names the first folder
// that could not be made, and the message starts with the Vietnamese write-failure prefix.
TEST_F(AtomicWrite, ParentThatIsAFileFailsAtTheDirectory) {
  write_file(dir / "file", "x");
  auto r = atomic_write(dir / "file/sub/config.json", object);
  ASSERT_FALSE(r.ok());
  const auto* e = r.error().get<Error::Write>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->path, dir / "file/sub");
  EXPECT_EQ(read_file(dir / "file"), "x");
  EXPECT_NE(r.error().display().find("Không ghi được "), std::string::npos);
}

// A name without a directory part resolves against the working directory, which is changed around
// the call and restored before any assertion can return early.
TEST_F(AtomicWrite, BareFileNameWritesInTheWorkingDirectory) {
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto r = atomic_write("plain.json", object);
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(read_file(dir / "plain.json"), *canonical_text(object));
}

// A symlink planted at this process's temporary name points at another file; the write must not
// follow it, so the victim keeps its bytes while the target still gets the full text.
TEST_F(AtomicWrite, StaleTemporaryLinkIsNotFollowed) {
  const std::string path = dir / "config.json";
  const std::string victim = dir / "victim";
  write_file(victim, "keep");
  ASSERT_EQ(::symlink(victim.c_str(), temp_path_for(path, ::getpid()).c_str()), 0);
  auto r = atomic_write(path, object);
  ASSERT_TRUE(r.ok()) << r.error().display();
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(path), *canonical_text(object));
}

// Pretty text indents every line by its depth: 300,000 numbers 120 levels deep
// read from about 600 KB but would be written as about 73 MB.
TEST_F(AtomicWrite, RefusesTextLargerThanTheReadersAccept) {
  json deep = json::array();
  for (int i = 0; i < 300000; ++i) deep.push_back(0);
  for (int level = 0; level < 120; ++level) {
    json outer = json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  // The target already holds "{}\n" so the refusal can be shown to leave it untouched.
  const std::string path = dir / "config.json";
  write_file(path, "{}\n");
  json object = json::object();
  object["zzz"] = std::move(deep);
  // The refusal names the target and the 64 MiB limit; afterwards no temporary file remains.
  auto r = atomic_write(path, object);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Không ghi được " + path + ": tệp lớn hơn 64 MiB");
  EXPECT_EQ(read_file(path), "{}\n");
  EXPECT_FALSE(std::filesystem::exists(temp_path_for(path, ::getpid())));
}

// acquire creates the missing parent folder and the hidden lock file; a second acquire gives up
// after its timeout instead of blocking.
TEST(SaveLock, SecondHolderWaitsThenGivesUp) {
  TempDir dir;
  const std::string path = dir / "sub/config.json";
  auto first = SaveLock::acquire(path);
  ASSERT_TRUE(first.ok()) << first.error().display();
  EXPECT_TRUE(std::filesystem::exists(dir / "sub/.config.json.lock"));
  // flock belongs to the open file, so a second open waits even in one process.
  auto second = SaveLock::acquire(path, std::chrono::milliseconds(50));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().display(),
            "Không ghi được " + (dir / "sub/.config.json.lock") + ": một tiến trình khác đang ghi cấu hình");
  { SaveLock released = std::move(first).value(); }
  EXPECT_TRUE(SaveLock::acquire(path, std::chrono::milliseconds(0)).ok());
}

// SetUp fixes umask 022 so modes of new files are predictable; config is only a path, created by
// the tests that need it.
class WriteExport : public ::testing::Test {
 protected:
  void SetUp() override { ::umask(022); }
  TempDir dir;
  const std::string config = dir / "config.json";
};

// A new export takes the configuration's permission bits, so it is no more readable than the
// settings it copies; with no configuration it gets 0600, not the 0644 the umask would give.
TEST_F(WriteExport, NewFileTakesTheConfigurationsMode) {
  struct ModeCase {
    std::optional<unsigned> config_mode;  // none: no configuration file
    unsigned export_mode;
  };
  for (ModeCase c : {ModeCase{0600u, 0600u}, ModeCase{0640u, 0640u}, ModeCase{std::nullopt, 0600u}}) {
    SCOPED_TRACE(c.export_mode);
    std::filesystem::remove(config);
    if (c.config_mode) {
      write_file(config, "{}");
      ::chmod(config.c_str(), *c.config_mode);
    }
    const std::string target = dir / "out/nested/export.json";
    std::filesystem::remove_all(dir / "out");
    auto r = write_export(config, target, "{\"a\": 1}");
    ASSERT_TRUE(r.ok()) << r.error().display();
    // The result is the number of bytes written: {"a": 1} is 8 bytes.
    EXPECT_EQ(*r, 8u);
    EXPECT_EQ(read_file(target), "{\"a\": 1}");
    EXPECT_EQ(mode_of(target), c.export_mode);
  }
}

// The old 100 bytes are fully replaced by the 2-byte text, and the export keeps its own 0644
// although the configuration is 0600.
TEST_F(WriteExport, ExistingFileIsReplacedAndKeepsItsMode) {
  write_file(config, "{}");
  ::chmod(config.c_str(), 0600);
  const std::string target = dir / "export.json";
  write_file(target, std::string(100, 'x'));
  ::chmod(target.c_str(), 0644);
  ASSERT_TRUE(write_export(config, target, "{}").ok());
  EXPECT_EQ(read_file(target), "{}");
  EXPECT_EQ(mode_of(target), 0644u);
}

// An export never touches the configuration file, under any of its names.
TEST_F(WriteExport, RefusesTheConfigurationItself) {
  write_file(config, "{\"keep\": true}\n");
  ASSERT_EQ(::symlink(config.c_str(), (dir / "soft.json").c_str()), 0);
  ASSERT_EQ(::link(config.c_str(), (dir / "hard.json").c_str()), 0);
  // A hard link shares no name with the configuration and "./config.json" differs only in
  // spelling, so these targets must be recognised as the same file, not by comparing strings.
  for (const std::string& target : {config, dir / "soft.json", dir / "hard.json", dir / "./config.json"}) {
    SCOPED_TRACE(target);
    auto r = write_export(config, target, "{}");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(),
              "Không ghi được " + target + ": đây là tệp cấu hình, bản xuất không ghi đè nó");
    EXPECT_EQ(read_file(config), "{\"keep\": true}\n");
  }
  // Nor does it create the configuration file where there is none yet.
  std::filesystem::remove(config);
  // The dangling link points at the absent configuration path; following it would create the
  // configuration.
  ASSERT_EQ(::symlink(config.c_str(), (dir / "dangling.json").c_str()), 0);
  for (const std::string& target : {config, dir / "dangling.json"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(write_export(config, target, "{}").ok());
    EXPECT_FALSE(std::filesystem::exists(config));
  }
}

// A path through a regular file fails at the first folder that cannot be made with the system's
// error text, and a directory as target reports EISDIR under its own name.
TEST_F(WriteExport, FailuresNameThePath) {
  write_file(dir / "file", "x");
  auto r = write_export(config, dir / "file/sub/export.json", "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Không ghi được " + (dir / "file/sub") + ": Not a directory");
  r = write_export(config, dir.path(), "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Không ghi được " + dir.path() + ": Is a directory");
}

// /proc/self/fd/N names the pipe's write end; the pipe buffer holds the short text, so the write
// returns before anyone reads.
TEST_F(WriteExport, WritesIntoAPipe) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  auto r = write_export(config, "/proc/self/fd/" + std::to_string(p[1]), "{\"piped\": 1}");
  ::close(p[1]);
  ASSERT_TRUE(r.ok()) << r.error().display();
  char buf[64];
  ssize_t n = ::read(p[0], buf, sizeof buf);
  ::close(p[0]);
  // A failed read (n == -1) becomes an empty string instead of a negative length.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "{\"piped\": 1}");
}

// With TargetKind::RegularFile every non-regular target, even reached through a symlink, is
// expected to be refused at once; only a directory is reported with its system error.
TEST_F(WriteExport, RegularFileOnlyRefusesAnythingElseAtOnce) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), (dir / "to-fifo").c_str()), 0);
  write_file(dir / "old.json", "old");
  struct Case {
    std::string target;
    std::string error;  // empty: written
  };
  const std::string not_regular = ": không phải tệp thường";
  const Case cases[] = {
      {fifo, "Không ghi được " + fifo + not_regular},  // no reader: would wait for one
      {dir / "to-fifo", "Không ghi được " + (dir / "to-fifo") + not_regular},
      {"/dev/null", "Không ghi được /dev/null" + not_regular},
      {"/dev/full", "Không ghi được /dev/full" + not_regular},
      {dir.path(), "Không ghi được " + dir.path() + ": Is a directory"},
      {dir / "old.json", ""},
      {dir / "new/new.json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto r = write_export(config, c.target, "{}", TargetKind::RegularFile);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().display();
      EXPECT_EQ(read_file(c.target), "{}");
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().display(), c.error);
    }
  }
  // A FIFO that has a reader is refused too, and the reader gets nothing.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(write_export(config, fifo, "{}", TargetKind::RegularFile).ok());
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
}

// With the default kind a device is accepted, so /dev/full gets as far as the write and reports
// ENOSPC.
TEST_F(WriteExport, AnyTargetReportsAFullDevice) {
  auto r = write_export(config, "/dev/full", "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Không ghi được /dev/full: No space left on device");
}

// Standard output redirected by a shell: written at its offset, never
// truncated, and still never the configuration.
TEST_F(WriteExport, ThroughAnOpenDescriptor) {
  // The descriptor is opened with O_APPEND, as a shell does for ">>"; "/dev/stdout" is only the
  // name used in messages.
  const std::string target = dir / "appended.json";
  write_file(target, "kept\n");
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  auto r = write_export_to(config, "/dev/stdout", fd, "{}");
  ::close(fd);
  ASSERT_TRUE(r.ok()) << r.error().display();
  // The old line stays, so the export neither truncates nor writes from the start.
  EXPECT_EQ(read_file(target), "kept\n{}");

  write_file(config, "{\"keep\": true}\n");
  // The same call refuses a descriptor open on the configuration file, naming the display path,
  // and the configuration keeps its bytes.
  fd = ::open(config.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  r = write_export_to(config, "/dev/stdout", fd, "{}");
  ::close(fd);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Không ghi được /dev/stdout: đây là tệp cấu hình, bản xuất không ghi đè nó");
  EXPECT_EQ(read_file(config), "{\"keep\": true}\n");
}

// Under umask 022 a new file requested with mode 0666 comes out 0644.
class TargetWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ::umask(022); }

  // Every name in the directory, or in its folder `sub`, hidden ones included.
  std::set<std::string> names(const std::string& sub = "") const {
    std::set<std::string> out;
    // directory_iterator lists hidden names but never "." or "..".
    for (const auto& e : std::filesystem::directory_iterator(dir / sub)) out.insert(e.path().filename());
    return out;
  }
  // The error_code form turns a missing or non-link path into an empty string instead of an
  // exception.
  static std::string link_of(const std::string& path) {
    std::error_code ec;
    return std::filesystem::read_symlink(path, ec).string();
  }

  TempDir dir;
};

// What each kind of target becomes; nothing else is left beside it.
TEST_F(TargetWriterTest, EachKindOfTargetIsWrittenInItsOwnWay) {
  // 0640 is not what the umask would give, so a kept mode is visible.
  write_file(dir / "old.png", "old");
  ::chmod((dir / "old.png").c_str(), 0640);
  write_file(dir / "real.png", "real");
  ASSERT_EQ(::symlink("real.png", (dir / "link.png").c_str()), 0);
  // The dangling link is relative and resolves inside "sub", created next, so the writer only has
  // to make the file.
  ASSERT_EQ(::symlink("sub/made.png", (dir / "dangling.png").c_str()), 0);
  std::filesystem::create_directory(dir / "sub");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The reader is opened before the loop, so the FIFO has a reader when written and the bytes wait
  // in its buffer.
  const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::set<std::string> before = names();

  struct Case {
    std::string target;
    std::string written_at;  // where the bytes land; empty: read from the FIFO
    unsigned mode;
  };
  const Case cases[] = {
      {dir / "new/a.png", dir / "new/a.png", 0644},        // new: 0666 less the umask
      {dir / "old.png", dir / "old.png", 0640},            // replaced, mode kept
      {dir / "link.png", dir / "real.png", 0644},          // through the link, which stays
      {dir / "dangling.png", dir / "sub/made.png", 0644},  // made where the link points
      {dir / "fifo", "", 0},                               // written into, never removed
      {"/dev/null", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // finish writes the bytes and returns an empty optional on success.
    auto writer = TargetWriter::open(c.target, 0666, TargetKind::Any);
    ASSERT_TRUE(writer.ok()) << writer.error().display();
    EXPECT_EQ(writer->finish("new"), std::nullopt);
    if (!c.written_at.empty()) {
      EXPECT_EQ(read_file(c.written_at), "new");
      EXPECT_EQ(mode_of(c.written_at), c.mode);
    }
  }
  char buf[16];
  // Exactly the 3 bytes of "new" reached the FIFO.
  EXPECT_EQ(::read(reader, buf, sizeof buf), 3);
  ::close(reader);
  EXPECT_EQ(link_of(dir / "link.png"), "real.png");
  EXPECT_EQ(link_of(dir / "dangling.png"), "sub/made.png");
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Only the folder "new" is added at the top level; comparing whole name sets also proves no
  // temporary file was left anywhere.
  std::set<std::string> after = before;
  after.insert("new");
  EXPECT_EQ(names(), after);
  EXPECT_EQ(names("sub"), std::set<std::string>{"made.png"});
  EXPECT_EQ(names("new"), std::set<std::string>{"a.png"});
}

// A failed write leaves every target as it was and nothing beside it.
TEST_F(TargetWriterTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  write_file(dir / "file", "x");
  ASSERT_EQ(::symlink("/dev/full", (dir / "full").c_str()), 0);
  std::filesystem::create_directory(dir / "folder");
  const std::set<std::string> before = names();
  struct Case {
    std::string target;
    std::string error;
  };
  // A directory fails with EISDIR; a path under a regular file fails making "file/sub"; a link to
  // /dev/full fails with ENOSPC, reported under the link's name.
  const Case cases[] = {
      {dir / "folder", "Không ghi được " + (dir / "folder") + ": Is a directory"},
      {dir / "file/sub/a.png", "Không ghi được " + (dir / "file/sub") + ": Not a directory"},
      {dir / "full", "Không ghi được " + (dir / "full") + ": No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto writer = TargetWriter::open(c.target, 0666, TargetKind::Any);
    // An open failure and a finish failure are folded into one optional, so each case checks a
    // single message.
    std::optional<Error> error = writer ? writer->finish("new") : writer.error();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->display(), c.error);
  }
  // Unchanged names show no temporary file survived any failure, and the link still points where
  // it did.
  EXPECT_EQ(names(), before);
  EXPECT_EQ(link_of(dir / "full"), "/dev/full");
  EXPECT_EQ(read_file(dir / "file"), "x");
}

// A regular file in a directory that takes no new file is not written in place.
TEST_F(TargetWriterTest, FileInADirectoryThatTakesNoNewFileIsLeftAlone) {
  // /proc/self/comm is a regular file in a directory where no new file can be made; the writer
  // refuses rather than overwrite it in place, so the process name stays as read.
  const auto comm = read_file("/proc/self/comm");
  auto writer = TargetWriter::open("/proc/self/comm", 0666, TargetKind::Any);
  ASSERT_FALSE(writer.ok());
  // rfind at position 0 checks that the message starts with the prefix; the system error text
  // after it is not fixed.
  EXPECT_EQ(writer.error().display().rfind("Không ghi được /proc/self/comm: ", 0), 0u);
  EXPECT_EQ(read_file("/proc/self/comm"), comm);
}

// The usual temporary name taken by a file of someone else's: another is used.
TEST_F(TargetWriterTest, TakenTemporaryNameIsNeitherUsedNorRemoved) {
  // A file already occupies this process's usual temporary name; the writer must pick another,
  // leave that file's bytes alone and clean up its own name.
  const std::string target = dir / "a.png";
  const std::string taken = temp_path_for(target, ::getpid());
  write_file(taken, "someone's");
  auto writer = TargetWriter::open(target, 0666, TargetKind::Any);
  ASSERT_TRUE(writer.ok()) << writer.error().display();
  EXPECT_EQ(writer->finish("new"), std::nullopt);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(read_file(taken), "someone's");
  // Exactly two names remain: the target and the pre-existing file.
  EXPECT_EQ(names(), (std::set<std::string>{"a.png", std::filesystem::path(taken).filename()}));
}

TEST_F(TargetWriterTest, ReplacedFileKeepsItsOwnerAndMode) {
  // The ids 4242 and 4343 need not exist as users; only root may hand a file to them.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string target = dir / "theirs.png";
  write_file(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 4242, 4343), 0);
  ::chmod(target.c_str(), 0604);
  auto writer = TargetWriter::open(target, 0666, TargetKind::Any);
  ASSERT_TRUE(writer.ok()) << writer.error().display();
  EXPECT_EQ(writer->finish("new"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A member of a file's group who replaces it cannot give it to its owner, but
// keeps the group, so that the others of the group can still write it.
TEST_F(TargetWriterTest, ReplacedFileKeepsItsGroupForAMemberOfIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  const gid_t shared = 4343;
  const std::string target = dir / "shared.png";
  write_file(target, "old");
  // Root owns the file and group 4343 may write it (0664); the directory is opened to all so the
  // non-root child can create a replacement.
  ASSERT_EQ(::chown(target.c_str(), 0, shared), 0);
  ::chmod(target.c_str(), 0664);
  ::chmod(dir.path().c_str(), 0777);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // setgroups and setgid run before setuid, since after dropping to 4242 the process can no longer
  // change its groups; the child leaves with _exit so the fixture's destructor does not remove the
  // shared directory.
  if (child == 0) {
    const bool as_member = ::setgroups(1, &shared) == 0 && ::setgid(4444) == 0 && ::setuid(4242) == 0;
    bool ok = false;
    if (as_member) {
      auto writer = TargetWriter::open(target, 0666, TargetKind::Any);
      // Success needs both an open and a finish that returns no error.
      ok = writer && !writer->finish("new");
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the member's write fails";
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(read_file(target), "new");
  // The replacement belongs to the writer, 4242, not root, while the group stays 4343 and the mode
  // 0664.
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, shared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Past a file-size limit the write fails with EFBIG: the old file and the
// configuration stay whole, and no temporary file is left.
TEST_F(TargetWriterTest, FileSizeLimitKeepsTheOldFiles) {
  const std::string target = dir / "old.png";
  const std::string config = dir / "config.json";
  write_file(target, "old");
  write_file(config, "{}\n");
  const std::set<std::string> before = names();
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // SIGXFSZ is ignored so that passing RLIMIT_FSIZE makes the write fail with EFBIG instead of
  // killing the child; the 100-byte limit is below the 1000-byte payload.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = false;
    {  // the writer is dropped before _exit, as in a program
      const std::string big(1000, 'x');
      auto writer = TargetWriter::open(target, 0666, TargetKind::Any);
      // When open fails, error stays empty and ok stays false, so only a failed finish passes.
      const auto error = writer ? writer->finish(big) : std::nullopt;
      const auto saved = atomic_write(config, json::object({{"big", big}}));
      // Both the writer and atomic_write must report "File too large"; the configuration's message
      // is only searched for that suffix.
      ok = error && error->display() == "Không ghi được " + target + ": File too large" && !saved.ok() &&
           saved.error().display().find(": File too large") != std::string::npos;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "both writes fail with EFBIG";
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(read_file(config), "{}\n");
  // The same names as before mean neither failed write left a temporary file.
  EXPECT_EQ(names(), before);
}

// A writer killed at any moment leaves the old complete file or the new one.
TEST(AtomicWriteCrash, KilledWriterLeavesOldOrNewFile) {
  TempDir dir;
  const std::string path = dir / "config.json";
  // Both objects have 2000 keys so each text takes long enough to be killed mid-write, and their
  // values differ in type so the two texts never match each other.
  json a = json::object();
  json b = json::object();
  for (int i = 0; i < 2000; ++i) {
    a["key" + std::to_string(i)] = "value a " + std::to_string(i);
    b["key" + std::to_string(i)] = i;
  }
  const std::string text_a = *canonical_text(a);
  const std::string text_b = *canonical_text(b);
  ASSERT_TRUE(atomic_write(path, a).ok());
  // The fixed seed makes the kill delays, 0 to 4000 microseconds, repeat on every run.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay(0, 4000);
  int mixed = 0;
  for (int round = 0; round < 200; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child writes b, a, b, ... forever and exits with 3 only if a write fails, which the
      // parent tells apart from being killed.
      for (int i = 0;; ++i) {
        if (!atomic_write(path, i % 2 ? a : b).ok()) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit means a write failed before the kill landed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed in round " << round;
    auto bytes = read_file(path);
    ASSERT_TRUE(bytes.has_value());
    // Any bytes other than one of the two full texts count as mixed; the parse check aborts at the
    // first file that is not a valid object.
    if (*bytes != text_a && *bytes != text_b) ++mixed;
    ASSERT_TRUE(parse_object(*bytes).ok()) << "round " << round;
  }
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace config_document
