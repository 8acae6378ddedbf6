/*
 * Tests the platform helpers against scratch directories: read_small_file, desktop_names,
 * desktop_dirs_from_env, running_apps over a fake /proc tree and the real one, and open_path with
 * a stub xdg-open on PATH. TempDir makes a unique directory with mkdtemp and removes it when it
 * goes out of scope, and write creates any missing parent directories first. Tests that change XDG
 * variables, HOME or PATH save them first and put them back afterwards, since the environment is
 * shared by the whole test process.
 */
#include "platform/platform.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

// Passed to posix_spawn, so the children get this process's environment.
extern char** environ;

namespace marivelle_settings::platform {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "mvl-platform-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write(const fs::path& path, const std::string& text) {
  // Binary mode writes bytes such as \r and \xFF unchanged.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The limit is 10 bytes, so the 11-byte file is refused. A directory, a FIFO and a missing path
// all give nullopt, and the FIFO must not block waiting for a writer.
TEST(SmallFile, ReadsOnlyRegularFilesWithinTheLimit) {
  TempDir tmp;
  write(tmp.path() / "ok", "abc");
  write(tmp.path() / "big", std::string(11, 'x'));
  fs::create_directories(tmp.path() / "dir");
  ASSERT_EQ(mkfifo((tmp.path() / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(platform::read_small_file(tmp.path() / "ok", 10), "abc");
  EXPECT_EQ(platform::read_small_file(tmp.path() / "big", 10), std::nullopt);
  EXPECT_EQ(platform::read_small_file(tmp.path() / "dir", 10), std::nullopt);
  EXPECT_EQ(platform::read_small_file(tmp.path() / "fifo", 10), std::nullopt) << "returns at once";
  EXPECT_EQ(platform::read_small_file(tmp.path() / "missing", 10), std::nullopt);
}

TEST(DesktopNames, CollectsStemsExecAndWindowClasses) {
  TempDir tmp;
  fs::path apps = tmp.path() / "applications";
  write(apps / "Org.Example.Viewer.desktop", "[Desktop Entry]\nName=Viewer\n");
  // Only the first Exec line counts; its program's base name is taken.
  write(apps / "files.desktop", "[Desktop Entry]\nExec=/usr/bin/nautilus --new-window %U\nExec=ignored\n");
  write(apps / "envapp.desktop", "Exec=env FOO=1 /opt/app/bin/App %U\n");
  write(apps / "envpath.desktop", "Exec=/usr/bin/env firefox\n");
  write(apps / "envfirst.desktop", "Exec=env firefox %u\r\nStartupWMClass = \"Navigator\"\r\n");
  write(apps / "shell.desktop", "Exec=sh -c thing\nStartupWMClass='  '\n");
  write(apps / "quoted.desktop", "Exec=\"/opt/My App/run\" %f\n");
  write(apps / "percent.desktop", "Exec=%k\n");
  write(apps / "notes.txt", "Exec=shouldnotcount\n");
  write(apps / "sub" / "inner.desktop", "Exec=inner\n");
  write(apps / "Binary.desktop", std::string("Exec=bin\xFF\n"));
  // Entries that are not files are counted by name but never read: a directory
  // once aborted the scan, a FIFO held it for ever.
  fs::create_directories(apps / "folder.desktop");
  ASSERT_EQ(::mkfifo((apps / "pipe.desktop").c_str(), 0600), 0);

  // The missing directory is skipped without error. The subdirectory's entry and the .txt file add
  // no names.
  auto names = desktop_names({apps, tmp.path() / "missing"});
  // The quoted Exec splits at the space inside the quotes ("my"), and a window
  // class of blanks between quotes survives as blanks (it can match no process).
  std::set<std::string> expected = {"org.example.viewer",
                                    "files",
                                    "nautilus",
                                    "envapp",
                                    "foo=1",
                                    "envpath",
                                    "envfirst",
                                    "firefox",
                                    "navigator",
                                    "shell",
                                    "  ",
                                    "quoted",
                                    "my",
                                    "percent",
                                    "binary",
                                    "folder",
                                    "pipe"};
  EXPECT_EQ(names, expected);
}

TEST(DesktopDirs, FollowEnvironment) {
  std::optional<std::string> saved[3];
  const char* vars[3] = {"XDG_DATA_HOME", "HOME", "XDG_DATA_DIRS"};
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(vars[i])) saved[i] = v;
  }
  // An empty XDG_DATA_HOME gives the bare relative "applications". Empty entries in XDG_DATA_DIRS
  // are skipped. The three system directories always come first.
  setenv("XDG_DATA_HOME", "", 1);
  setenv("HOME", "/home/u", 1);
  setenv("XDG_DATA_DIRS", ":/a::/b", 1);
  auto dirs = desktop_dirs_from_env();
  std::vector<fs::path> expected = {"/usr/share/applications",
                                    "/usr/local/share/applications",
                                    "/var/lib/snapd/desktop/applications",
                                    "applications",
                                    "/a/applications",
                                    "/b/applications"};
  EXPECT_EQ(dirs, expected);
  // With both unset, only HOME is used, so the list has the three fixed entries followed by HOME's
  // local share directory.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  dirs = desktop_dirs_from_env();
  ASSERT_EQ(dirs.size(), 4u);
  EXPECT_EQ(dirs[3], fs::path("/home/u/.local/share/applications"));
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(vars[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(vars[i]);
    }
  }
}

// A fake /proc: each process a folder with an "exe" link and a "comm" file.
class FakeProc : public testing::Test {
 protected:
  void SetUp() override {
    proc_ = tmp_.path() / "proc";
    fs::create_directories(proc_ / "self");
    write(tmp_.path() / "own-binary", "");
    // self/exe points at own-binary, which also has a desktop entry, so the scan can be seen to
    // leave out its own process.
    fs::create_symlink(tmp_.path() / "own-binary", proc_ / "self" / "exe");
    apps_ = tmp_.path() / "applications";
    write(apps_ / "nautilus.desktop", "Exec=nautilus\n");
    write(apps_ / "shotwell.desktop", "Exec=shotwell\n");
    write(apps_ / "own-binary.desktop", "Exec=own-binary\n");
  }
  void process(const std::string& pid, const std::string& exe, const std::string& comm) {
    fs::create_directories(proc_ / pid);
    // An empty exe makes no link, so only comm names that process.
    if (!exe.empty()) fs::create_symlink(exe, proc_ / pid / "exe");
    // comm ends in a newline.
    write(proc_ / pid / "comm", comm + "\n");
  }
  std::vector<RunningApp> scan() { return running_apps(ScanRoots{proc_, {apps_}}); }

  TempDir tmp_;
  fs::path proc_, apps_;
};

TEST_F(FakeProc, ListsDesktopAndKnownApplications) {
  process("100", "/usr/libexec/gnome-terminal-server", "gnome-terminal-");
  process("101", "/opt/lo/program/soffice.bin", "soffice.bin");
  process("102", "/opt/google/chrome/google-chrome-stable", "chrome");
  process("103", "/usr/bin/nautilus", "nautilus");
  process("104", "/usr/bin/shotwell", "shotwell");
  process("105", "/usr/bin/python3", "python3");
  process("106", "/usr/bin/gnome-keyring-daemon", "gnome-keyring-d");
  process("107", "", "kitty");
  process("108", "/usr/bin/unknownthing", "unknownthing");
  process("109", "/usr/bin/firefox", "firefox");
  process("110", "/usr/lib/firefox/firefox", "firefox");
  process("notapid", "/usr/bin/vlc", "vlc");
  process("+111", "/usr/bin/vlc", "vlc");
  process("4294967296", "/usr/bin/mpv", "mpv");
  process("112", "/usr/bin/.hidden", ".hidden");
  process("113", (tmp_.path() / "own-binary").string(), "own-binary");

  // The list is sorted by app id, with one entry per app even when two processes map to it, as
  // firefox does. The detail joins exe name and comm with a middle dot when they differ and shows
  // one name when they agree. Process 113, the scanner's own binary, is absent.
  std::vector<RunningApp> expected = {
      {"chrome", "google-chrome-stable  \u00B7  chrome"},
      {"firefox", "firefox"},
      {"gnome-terminal", "gnome-terminal-server  \u00B7  gnome-terminal-"},
      {"kitty", "kitty"},
      {"libreoffice", "soffice.bin"},
      {"nautilus", "nautilus"},
      {"vlc", "vlc"},
  };
  EXPECT_EQ(scan(), expected);
}

TEST_F(FakeProc, MissingProcGivesNothing) {
  // A missing proc root gives an empty list, not an error.
  EXPECT_TRUE(running_apps(ScanRoots{tmp_.path() / "none", {apps_}}).empty());
}

// args is taken by value, so the char pointers stay valid through the call. posix_spawn returns an
// error number, and 0 means success.
pid_t spawn(const fs::path& program, std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

TEST(RunningApps, FindsRealProcesses) {
  TempDir tmp;
  fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin);
  // Copies of sleep under new names: kitty is known by name, mvlviewer only through the desktop
  // file's Exec.
  fs::copy_file("/bin/sleep", bin / "kitty");
  fs::copy_file("/bin/sleep", bin / "mvlviewer");
  fs::path apps = tmp.path() / "applications";
  write(apps / "com.example.Viewer.desktop",
        "[Desktop Entry]\nExec=" + (bin / "mvlviewer").string() + " %U\n");

  pid_t a = spawn(bin / "kitty", {"30"});
  pid_t b = spawn(bin / "mvlviewer", {"30"});
  // posix_spawn returns while the kernel may still be giving the children
  // their new names, so scan until both show (or ten seconds passed).
  std::vector<RunningApp> found;
  auto has = [&](const RunningApp& app) { return std::find(found.begin(), found.end(), app) != found.end(); };
  // At most 1000 scans 10 ms apart, about ten seconds.
  for (int i = 0; i < 1000; ++i) {
    found = running_apps(ScanRoots{"/proc", {apps}});
    if (has({"kitty", "kitty"}) && has({"mvlviewer", "mvlviewer"})) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The children are killed and reaped before the checks, so a failing check leaves no stray
  // process.
  kill(a, SIGKILL);
  kill(b, SIGKILL);
  waitpid(a, nullptr, 0);
  waitpid(b, nullptr, 0);

  EXPECT_TRUE(has({"kitty", "kitty"}));
  EXPECT_TRUE(has({"mvlviewer", "mvlviewer"}));
  // The test process itself never appears under that app id.
  for (const auto& app : found) EXPECT_NE(app.app_id, "mvl-settings-services-tests");
}

TEST(OpenPath, PassesThePathAsOneArgument) {
  TempDir tmp;
  fs::path bin = tmp.path() / "bin";
  fs::path log = tmp.path() / "args.log";
  // The stub writes each argument in brackets to a .part file and moves it into place, so the wait
  // below never reads a partial log.
  write(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + log.string() +
                              ".part\"\nmv \"" + log.string() + ".part\" \"" + log.string() + "\"\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The stub directory goes first on PATH. PATH is restored right after the call.
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);

  // The path is full of shell metacharacters. The stub must receive it as exactly one argument,
  // and no file "pwned" may appear in the working directory.
  const std::string tricky = "/tmp/My Folder; echo $(touch pwned) `id` 'q' \"d\" & | > *";
  auto ec = open_path(tricky);
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_FALSE(ec) << ec.message();
  // Waits up to 100 × 50 ms, about five seconds, since the opener may still be running when
  // open_path returns.
  for (int i = 0; i < 100 && !fs::exists(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read(log), "[" + tricky + "]\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(OpenPath, MissingOpenerIsAnError) {
  TempDir tmp;
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH holds only an empty directory, so no xdg-open can be found and open_path must report
  // ENOENT.
  setenv("PATH", tmp.path().c_str(), 1);
  auto ec = open_path("/tmp");
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace marivelle_settings::platform
