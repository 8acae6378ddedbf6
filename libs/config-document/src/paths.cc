/*
 * Resolves where the configuration file lives and splits paths into directory and last component.
 * config_path tries MARIVELLE_CONFIG, then XDG_CONFIG_HOME, then HOME or USERPROFILE, and falls
 * back to the current directory. parent_dir and file_name both normalize the tail with trim_tail
 * before looking for the last slash.
 */
#include "config_document/paths.h"

#include <cstdlib>

namespace config_document {

namespace {

// Drops trailing "/" and "/." so that the last component is the one that counts.
// "." alone stays, since it is the only component then.
std::string_view trim_tail(std::string_view path) {
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // E.g. "a/b/./" loses its slash, then the dot, then the new trailing slash, giving "a/b".
    if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
      path.remove_suffix(1);
      continue;
    }
    return path;
  }
}

}  // namespace

std::optional<std::string> process_env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string join_path(std::string_view left, std::string_view right) {
  std::string out(left);
  if (!out.empty() && out.back() != '/') out += '/';
  out += right;
  return out;
}

std::string config_path(const EnvLookup& env) {
  auto get = [&](std::string_view name) -> std::optional<std::string> {
    auto value = env(name);
    // An empty variable counts as unset, so the next source is tried.
    if (!value || value->empty()) return std::nullopt;
    return value;
  };
  if (auto v = get("MARIVELLE_CONFIG")) return *v;
  if (auto v = get("XDG_CONFIG_HOME")) return join_path(join_path(*v, "marivelle"), "config.json");
  auto home = get("HOME");
  if (!home) home = get("USERPROFILE");
  if (!home) home.emplace(1, '.');
  return join_path(join_path(join_path(*home, ".config"), "marivelle"), "config.json");
}

std::optional<std::string> parent_dir(std::string_view path) {
  if (path.empty()) return std::nullopt;
  path = trim_tail(path);
  if (path == "/") return std::nullopt;
  auto slash = path.rfind('/');
  // A bare name has the current directory as parent, given as an empty string rather than nullopt;
  // join_path then leaves a sibling name unprefixed.
  if (slash == std::string_view::npos) return std::string();
  std::string_view dir = path.substr(0, slash);
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  // E.g. both "/etc" and "//etc" give "/".
  if (dir.empty()) return std::string("/");
  return std::string(dir);
}

std::optional<std::string> file_name(std::string_view path) {
  if (path.empty()) return std::nullopt;
  path = trim_tail(path);
  if (path == "/") return std::nullopt;
  auto slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // "." and ".." name no file, so they give nullopt like an empty path.
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::string ui_path(std::string_view config) {
  auto dir = parent_dir(config);
  if (!dir) return "settings-ui.json";
  return join_path(*dir, "settings-ui.json");
}

}  // namespace config_document
