// Where the configuration file and the window preferences live. Paths are
// operating-system byte strings; environment values are used as they are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace config_document {

// Looks up an environment variable; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
std::optional<std::string> process_env(std::string_view name);

// The configuration file: $MARIVELLE_CONFIG, else $XDG_CONFIG_HOME/marivelle/config.json,
// else $HOME or $USERPROFILE followed by .config/marivelle/config.json, else the
// relative ./.config/marivelle/config.json. Empty values count as unset.
std::string config_path(const EnvLookup& env = process_env);

// "settings-ui.json" beside the configuration file.
std::string ui_path(std::string_view config);

// Joins two parts with one "/", none when the left part is empty or already ends in "/".
std::string join_path(std::string_view left, std::string_view right);

// The path without its last component; empty for a bare name, none for an empty
// path or the root. Trailing separators and "." components at the end are skipped.
std::optional<std::string> parent_dir(std::string_view path);

// The last component when it is a name (not ".", ".." or the root).
std::optional<std::string> file_name(std::string_view path);

}  // namespace config_document
