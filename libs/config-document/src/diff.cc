/*
 * Finds where two JSON values differ and appends one Change per differing leaf to `out`, with a
 * dotted path. Objects are walked over the union of their keys, and a key on only one side becomes
 * a change with the other side empty. Any other unequal pair, such as arrays or a type mismatch,
 * is reported whole at its path, or at "(root)".
 */
#include "config_document/diff.h"

#include <set>

#include "config_document/json.h"

namespace config_document {

void diff_at(std::string_view path, const nlohmann::json& current, const nlohmann::json& imported,
             std::vector<Change>& out) {
  if (json_equal(current, imported)) return;
  if (current.is_object() && imported.is_object()) {
    // A std::set removes duplicate keys and sorts them, so changes come out in key order; for
    // example, {"a":{"x":1}} against {"a":{"x":2},"b":3} gives "a.x" (1→2) and then "b" (none→3).
    std::set<std::string> keys;
    for (auto it = current.begin(); it != current.end(); ++it) keys.insert(it.key());
    for (auto it = imported.begin(); it != imported.end(); ++it) keys.insert(it.key());
    for (const auto& k : keys) {
      std::string child = path.empty() ? k : std::string(path) + "." + k;
      auto a = current.find(k);
      auto b = imported.find(k);
      if (a != current.end() && b != imported.end()) {
        diff_at(child, *a, *b, out);
      } else if (a != current.end()) {
        out.push_back({std::move(child), *a, std::nullopt});
      } else {
        out.push_back({std::move(child), std::nullopt, *b});
      }
    }
    return;
  }
  out.push_back({path.empty() ? "(root)" : std::string(path), current, imported});
}

}  // namespace config_document
