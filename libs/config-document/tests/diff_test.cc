/*
 * Checks diff_at, which compares two JSON values under a starting path and appends one Change for
 * each difference. An empty path at the top is reported as "(root)". A type mismatch, including
 * integer against float, counts as a change. Arrays are compared whole, not element by element.
 * Objects recurse with dotted paths in key order, and a key on one side only becomes a change
 * whose other side is empty.
 */
#include "config_document/diff.h"

#include <gtest/gtest.h>

namespace config_document {
namespace {

using nlohmann::json;

TEST(DiffAt, Cases) {
  struct Case {
    const char* name;
    std::string path;
    json current, imported;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"numbers at the top", "", json(1), json(2), {"(root)"}},
      {"equal objects", "", json::parse(R"({"a":{"b":[1]}})"), json::parse(R"({"a":{"b":[1]}})"), {}},
      {"object against array", "x", json::object(), json::array(), {"x"}},
      {"integer against float", "n", json(1), json(1.0), {"n"}},
      {"arrays as a whole",
       "",
       json::parse(R"({"excluded_apps":["a"]})"),
       json::parse(R"({"excluded_apps":["a","b"]})"),
       {"excluded_apps"}},
      {"nested leaves in key order",
       "",
       json::parse(R"({"z":1,"app_profiles":{"kate":{"wait_ack":false,"charset":null}}})"),
       json::parse(R"({"z":2,"app_profiles":{"kate":{"wait_ack":true,"charset":"vps"}}})"),
       {"app_profiles.kate.charset", "app_profiles.kate.wait_ack", "z"}},
      {"added and removed keys",
       "macros",
       json::parse(R"({"a":"x"})"),
       json::parse(R"({"b":"y"})"),
       {"macros.a", "macros.b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Change> changes;
    diff_at(c.path, c.current, c.imported, changes);
    std::vector<std::string> paths;
    for (const auto& ch : changes) paths.push_back(ch.path);
    EXPECT_EQ(paths, c.paths);
  }
}

TEST(DiffAt, SidesOfAddedAndRemovedKeys) {
  std::vector<Change> changes;
  diff_at("", json::parse(R"({"old":1,"arr":["a"]})"), json::parse(R"({"new":2,"arr":["a","b"]})"), changes);
  // The changes come sorted by key ("arr", "new", "old"), not in source order. The side that lacks
  // the key has no value rather than a JSON null.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].path, "arr");
  EXPECT_EQ(changes[0].before, json::parse(R"(["a"])"));
  EXPECT_EQ(changes[0].after, json::parse(R"(["a","b"])"));
  EXPECT_EQ(changes[1].path, "new");
  EXPECT_FALSE(changes[1].before.has_value());
  EXPECT_EQ(changes[1].after, json(2));
  EXPECT_EQ(changes[2].path, "old");
  EXPECT_EQ(changes[2].before, json(1));
  EXPECT_FALSE(changes[2].after.has_value());
}

}  // namespace
}  // namespace config_document
