// Desktop services of the settings window: the user's running applications with
// their application ids, and opening a folder with the desktop's opener.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace marivelle_settings::platform {

struct RunningApp {
  std::string app_id;  // never empty
  std::string label;   // "name" or "name  ·  command"
  bool operator==(const RunningApp&) const = default;
};

// Where running_apps looks; the defaults are the real system.
struct ScanRoots {
  std::filesystem::path proc = "/proc";
  std::vector<std::filesystem::path> desktop_dirs;
};

// The five desktop-entry directories, the user's and XDG_DATA_DIRS' taken from
// the environment.
std::vector<std::filesystem::path> desktop_dirs_from_env();

// Lower-cased names that belong to some desktop application: entry file stems,
// the program of each entry's first Exec line, and every StartupWMClass.
std::set<std::string> desktop_names(const std::vector<std::filesystem::path>& dirs);

// The user's running desktop applications, one per id, sorted by id. Never fails:
// whatever cannot be read is left out.
std::vector<RunningApp> running_apps();
std::vector<RunningApp> running_apps(const ScanRoots& roots);

// The whole content of a regular file of at most `limit` bytes; none for a
// missing or unreadable file, a directory, a device, a FIFO or a larger file.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::uintmax_t limit);

// Starts "xdg-open PATH" (PATH as one argument, no shell) and returns at once.
// Returns the error of starting the program, or an empty error code.
std::error_code open_path(const std::filesystem::path& path);

}  // namespace marivelle_settings::platform
