/*
 * Finds this user's running desktop applications and opens paths with the desktop's opener.
 * running_apps first gathers names from .desktop files (each file stem, the first Exec program and
 * every StartupWMClass), then walks the numeric entries of the proc root. It keeps processes owned
 * by the same user as proc/self, skips this program's own executable, and names each by its exe
 * link's file name or else its comm. A name passes only when no excluded prefix starts it and it
 * is a desktop name or a known app. The first process per normalized id wins, and the map hands
 * them back sorted by id.
 */
#include "platform/platform.h"

#include <mvl_engine/app_profiles.h>
#include <mvl_io/regular_file.h>
#include <mvl_unicode/text.h>
#include <mvl_unicode/unicode.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

// The process environment, handed unchanged to the spawned opener.
extern char** environ;

namespace marivelle_settings::platform {
namespace {

namespace fs = std::filesystem;

// Matched as prefixes: any name beginning with one, such as python3 or bash, is dropped even when
// a desktop entry names it.
constexpr std::array<std::string_view, 29> EXCLUDED_PREFIXES = {"systemd",
                                                                "dbus-daemon",
                                                                "dbus-broker",
                                                                "pipewire",
                                                                "wireplumber",
                                                                "gnome-shell",
                                                                "gnome-session",
                                                                "gjs",
                                                                "xwayland",
                                                                "xorg",
                                                                "ibus-",
                                                                "fcitx5",
                                                                "goa-",
                                                                "python",
                                                                "gdm",
                                                                "sshd",
                                                                "bash",
                                                                "sh",
                                                                "zsh",
                                                                "fish",
                                                                "xdg-desktop-portal",
                                                                "evolution-alarm-notify",
                                                                "update-notifier",
                                                                "at-spi",
                                                                "snapd",
                                                                "cupsd",
                                                                "packagekitd",
                                                                "tracker-miner",
                                                                "gnome-keyring"};

// Matched whole against the lowered name: these pass without any desktop entry, so chrome passes
// while chrome-beta needs a desktop name of its own.
constexpr std::array<std::string_view, 31> KNOWN_APPS = {"chrome",
                                                         "google-chrome",
                                                         "google-chrome-stable",
                                                         "chromium",
                                                         "chromium-browser",
                                                         "firefox",
                                                         "firefox-esr",
                                                         "code",
                                                         "code-insiders",
                                                         "codium",
                                                         "zed",
                                                         "alacritty",
                                                         "kitty",
                                                         "wezterm",
                                                         "gnome-terminal-server",
                                                         "konsole",
                                                         "xterm",
                                                         "slack",
                                                         "discord",
                                                         "telegram-desktop",
                                                         "thunderbird",
                                                         "soffice.bin",
                                                         "gimp",
                                                         "inkscape",
                                                         "krita",
                                                         "obs",
                                                         "vlc",
                                                         "mpv",
                                                         "steam",
                                                         "lutris",
                                                         "java"};

// Lowers only A to Z; bytes of other letters pass unchanged, so names compare byte for byte.
std::string ascii_lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A variable that is unset or not valid UTF-8 counts as absent, so callers fall back exactly as if
// it were unset.
std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !unicode::is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

// Only regular files are read: a directory or a FIFO named like an entry is
// neither read nor waited on.
std::optional<std::string> read_file(const fs::path& path) {
  auto file = mvl_io::read_regular_file(path.string());
  if (!file.ok()) return std::nullopt;
  return std::move(file.bytes);
}

// Trims by decoding to code points and encoding back.
std::string trim_white(std::string_view s) {
  return unicode::encode_utf8(unicode::trim(unicode::decode_utf8(s)));
}

// Removes every leading and trailing quote of either kind, paired or not: "'code' becomes code,
// and a word of quotes only becomes empty.
std::string strip_quotes(std::string_view s) {
  while (!s.empty() && (s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return std::string(s);
}

bool has_white_space(std::string_view s) {
  auto text = unicode::decode_utf8(s);
  return std::any_of(text.begin(), text.end(), unicode::is_white_space);
}

// The program named by an Exec value, or nothing worth adding.
std::optional<std::string> exec_program(std::string_view value) {
  // Only the first word that is not a bare env decides; its directories and quotes are dropped and
  // it is lowered, so "/opt/Zed/Zed" %U gives zed.
  for (std::string_view piece : unicode::split_words(value)) {
    const std::string word = unicode::sanitize_utf8(piece);
    if (word == "env") continue;
    std::string program = strip_quotes(word);
    auto slash = program.rfind('/');
    if (slash != std::string::npos) program = program.substr(slash + 1);
    program = ascii_lower(program);
    // A shell, env in another case, a field code or a word of quotes only gives nothing rather
    // than moving on to a later word.
    if (program.empty() || program[0] == '%' || program == "sh" || program == "env" || program == "bash") {
      return std::nullopt;
    }
    return program;
  }
  return std::nullopt;
}

void add_entry_names(const std::string& text, std::set<std::string>& names) {
  // Lines are read without regard to groups: only the first Exec key in the whole file counts,
  // while every StartupWMClass value is added.
  bool exec_seen = false;
  std::size_t start = 0;
  // Using <= also visits the empty piece after a final newline; a line without = is ignored.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    // A CR is removed only from lines that end in a newline.
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto eq = line.find('=');
    if (eq != std::string_view::npos) {
      // Keys are trimmed but compared with case, so exec= is not taken as Exec.
      std::string key = trim_white(line.substr(0, eq));
      std::string_view value = line.substr(eq + 1);
      if (key == "Exec" && !exec_seen) {
        exec_seen = true;
        if (auto program = exec_program(value)) names.insert(*program);
      } else if (key == "StartupWMClass") {
        std::string cls = ascii_lower(strip_quotes(trim_white(value)));
        if (!cls.empty()) names.insert(cls);
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Accepts a decimal that fits uint32_t with at most one leading +, so 1234 and +1234 pass while
// 12a, -1 or 4294967296 give nothing.
std::optional<std::uint32_t> process_number(const std::string& name) {
  std::string_view digits = name;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// stat follows links, so proc/self reports this process's own owner; any stat failure gives
// nothing.
std::optional<uid_t> owner(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

bool excluded(std::string_view name) {
  return std::any_of(EXCLUDED_PREFIXES.begin(), EXCLUDED_PREFIXES.end(),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool known(std::string_view name) {
  return std::find(KNOWN_APPS.begin(), KNOWN_APPS.end(), name) != KNOWN_APPS.end();
}

}  // namespace

// The fixed system dirs come first, then XDG_DATA_HOME or else HOME's local share, then each
// non-empty XDG_DATA_DIRS piece; duplicates stay, and desktop_names merges their names into a set
// anyway.
std::vector<fs::path> desktop_dirs_from_env() {
  std::vector<fs::path> dirs = {"/usr/share/applications", "/usr/local/share/applications",
                                "/var/lib/snapd/desktop/applications"};
  if (auto data_home = env_text("XDG_DATA_HOME")) {
    dirs.push_back(fs::path(*data_home) / "applications");
  } else if (auto home = env_text("HOME")) {
    dirs.push_back(fs::path(*home) / ".local/share/applications");
  }
  if (auto data_dirs = env_text("XDG_DATA_DIRS")) {
    std::stringstream in(*data_dirs);
    std::string piece;
    while (std::getline(in, piece, ':')) {
      if (!piece.empty()) dirs.push_back(fs::path(piece) / "applications");
    }
  }
  return dirs;
}

std::set<std::string> desktop_names(const std::vector<fs::path>& dirs) {
  std::set<std::string> names;
  for (const auto& dir : dirs) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    // A dir that is missing or fails mid-listing only ends its own loop; names found so far stay.
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path& path = it->path();
      std::string ext = path.extension().string();
      if (ext != ".desktop") continue;
      std::string stem = path.stem().string();
      if (!unicode::is_valid_utf8(stem)) continue;
      // The stem counts even when the file cannot be read or is not UTF-8.
      names.insert(ascii_lower(stem));
      auto text = read_file(path);
      if (!text || !unicode::is_valid_utf8(*text)) continue;
      add_entry_names(*text, names);
    }
  }
  return names;
}

// Scans the proc root that ScanRoots holds by default, with the environment's desktop dirs.
std::vector<RunningApp> running_apps() {
  ScanRoots roots;
  roots.desktop_dirs = desktop_dirs_from_env();
  return running_apps(roots);
}

std::vector<RunningApp> running_apps(const ScanRoots& roots) {
  // Without a readable owner of proc/self the user falls back to 0, so only processes owned by uid
  // 0 then match.
  uid_t own_user = owner(roots.proc / "self").value_or(0);
  std::optional<fs::path> own_exe;
  {
    std::error_code ec;
    // Resolved fully, then compared with each process's exe link, so this program does not list
    // itself; when this fails, no process is skipped on that ground.
    auto exe = fs::canonical(roots.proc / "self" / "exe", ec);
    if (!ec) own_exe = exe.lexically_normal();
  }
  auto names = desktop_names(roots.desktop_dirs);

  std::map<std::string, RunningApp> apps;
  std::error_code ec;
  fs::directory_iterator it(roots.proc, ec), end;
  // A proc root that cannot be opened gives an empty list; an error later ends the walk with what
  // was found so far.
  if (ec) return {};
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (!unicode::is_valid_utf8(entry) || !process_number(entry)) continue;
    const fs::path dir = it->path();
    auto uid = owner(dir);
    // Entries whose owner differs or cannot be read are skipped.
    if (!uid || *uid != own_user) continue;

    std::error_code link_ec;
    fs::path exe = fs::read_symlink(dir / "exe", link_ec);
    if (!link_ec && own_exe && exe.lexically_normal() == *own_exe) continue;

    std::string exe_name;
    if (!link_ec) {
      std::string last = exe.filename().string();
      if (unicode::is_valid_utf8(last)) exe_name = ascii_lower(last);
    }
    std::string command;
    if (auto comm = read_file(dir / "comm"); comm && unicode::is_valid_utf8(*comm)) {
      command = ascii_lower(trim_white(*comm));
    }
    // The exe link's lowered file name wins; comm serves only when the link cannot be read or its
    // name is not UTF-8.
    const std::string& name = exe_name.empty() ? command : exe_name;

    // Names with white space, a leading dot or an excluded prefix are dropped before the desktop
    // check.
    if (name.empty() || has_white_space(name) || name.front() == '.' || excluded(name)) continue;
    if (!names.count(name) && !known(name)) continue;
    std::string id = mvl_engine::normalize_app_id(name);
    // The first process for each normalized id wins; a later one with the same id, or a name that
    // normalizes to empty, adds nothing.
    if (id.empty() || apps.count(id)) continue;
    // Both are shown when comm differs from the name: exe mpv with comm main gives mpv, the
    // separator, then main.
    std::string label = command.empty() || command == name ? name : name + "  \u00B7  " + command;
    apps.emplace(id, RunningApp{id, label});
  }

  std::vector<RunningApp> out;
  out.reserve(apps.size());
  // The map's order leaves the list sorted by id.
  for (auto& [id, app] : apps) out.push_back(std::move(app));
  return out;
}

std::error_code open_path(const fs::path& path) {
  std::string program = "xdg-open";
  std::string arg = path.string();
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp looks xdg-open up on PATH; its error number becomes the returned code, while the
  // opener's own exit status is never reported.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return std::error_code(rc, std::generic_category());
  // The opener runs on its own; a detached waiter only reaps it so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    // Retries only on EINTR; any other error ends the waiter.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return {};
}

// Like read_file, with a byte limit passed to read_regular_file; any failure it reports gives
// nothing.
std::optional<std::string> read_small_file(const fs::path& path, std::uintmax_t limit) {
  mvl_io::FileRead read = mvl_io::read_regular_file(path.string(), limit);
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace marivelle_settings::platform
