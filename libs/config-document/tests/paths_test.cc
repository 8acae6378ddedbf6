/*
 * Tests how config_path finds the configuration file from environment variables, and how
 * parent_dir, ui_path and file_name split a path lexically. config_path takes a lookup function,
 * so the cases supply a map and can record which names were asked. The overload without arguments
 * reads the real process environment. Variables are tried in a fixed order, and the first
 * non-empty one wins.
 */
#include "config_document/paths.h"

#include <map>

#include <gtest/gtest.h>

namespace config_document {
namespace {

struct EnvCase {
  std::map<std::string, std::string> env;
  std::string expected;
};

// The order shown here is MARIVELLE_CONFIG taken verbatim, even when relative, then
// XDG_CONFIG_HOME with a trailing slash dropped, then HOME and then USERPROFILE under .config, and
// finally ".". Empty values count as unset, and non-UTF-8 bytes pass through unchanged.
const EnvCase ENV_CASES[] = {
    {{{"MARIVELLE_CONFIG", "/x/my.json"}, {"XDG_CONFIG_HOME", "/c"}}, "/x/my.json"},
    {{{"MARIVELLE_CONFIG", "my.json"}}, "my.json"},
    {{{"MARIVELLE_CONFIG", ""}, {"XDG_CONFIG_HOME", "/c"}}, "/c/marivelle/config.json"},
    {{{"XDG_CONFIG_HOME", "/c/"}, {"HOME", "/h"}}, "/c/marivelle/config.json"},
    {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/marivelle/config.json"},
    {{{"HOME", ""}, {"USERPROFILE", "/u"}}, "/u/.config/marivelle/config.json"},
    {{{"USERPROFILE", "C:\\Users\\an"}}, "C:\\Users\\an/.config/marivelle/config.json"},
    {{{"HOME", ""}, {"USERPROFILE", ""}}, "./.config/marivelle/config.json"},
    {{}, "./.config/marivelle/config.json"},
    {{{"HOME", "/h\xff"}}, "/h\xff/.config/marivelle/config.json"},
};

TEST(ConfigPath, EnvironmentRules) {
  for (const auto& c : ENV_CASES) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> asked;
    auto env = [&](std::string_view name) -> std::optional<std::string> {
      asked.emplace_back(name);
      auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(config_path(env), c.expected);
  }
}

TEST(ConfigPath, LaterVariablesAreNotAskedOnceOneApplies) {
  std::vector<std::string> asked;
  auto env = [&](std::string_view name) -> std::optional<std::string> {
    asked.emplace_back(name);
    if (name == "XDG_CONFIG_HOME") return std::string("/c");
    return std::nullopt;
  };
  config_path(env);
  // HOME and USERPROFILE are never asked once XDG_CONFIG_HOME gives a value.
  EXPECT_EQ(asked, (std::vector<std::string>{"MARIVELLE_CONFIG", "XDG_CONFIG_HOME"}));
}

// setenv overwrites any existing value, and unsetenv afterwards keeps the variable from reaching
// later tests in the same process.
TEST(ConfigPath, ReadsTheProcessEnvironment) {
  ::setenv("MARIVELLE_CONFIG", "/from/env.json", 1);
  EXPECT_EQ(config_path(), "/from/env.json");
  ::unsetenv("MARIVELLE_CONFIG");
}

struct PathCase {
  std::string path;
  std::optional<std::string> parent;
  std::string ui;
};

// parent_dir is nullopt only when there is no named component ("/" or ""), while a bare file name
// gives an empty parent; in both cases ui_path falls back to the bare name. Trailing and doubled
// slashes are ignored and ".." is not resolved, so "a/.." has parent "a".
const PathCase PATH_CASES[] = {
    {"/a/b/config.json", "/a/b", "/a/b/settings-ui.json"},
    {"config.json", "", "settings-ui.json"},
    {"/", std::nullopt, "settings-ui.json"},
    {"", std::nullopt, "settings-ui.json"},
    {"/config.json", "/", "/settings-ui.json"},
    {"./c.json", ".", "./settings-ui.json"},
    {"a/b/", "a", "a/settings-ui.json"},
    {"a//b", "a", "a/settings-ui.json"},
    {"a/..", "a", "a/settings-ui.json"},
    {"rel/dir/x.json", "rel/dir", "rel/dir/settings-ui.json"},
};

TEST(UiPath, BesideTheConfiguration) {
  for (const auto& c : PATH_CASES) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(parent_dir(c.path), c.parent);
    EXPECT_EQ(ui_path(c.path), c.ui);
  }
}

TEST(FileName, OnlyNamesCount) {
  EXPECT_EQ(file_name("/a/config.json"), "config.json");
  EXPECT_EQ(file_name("settings"), "settings");
  EXPECT_EQ(file_name("a/b/"), "b");
  EXPECT_EQ(file_name("/"), std::nullopt);
  // ".." is not a file name, just as "/" and "" have none.
  EXPECT_EQ(file_name("a/.."), std::nullopt);
  EXPECT_EQ(file_name(""), std::nullopt);
}

}  // namespace
}  // namespace config_document
