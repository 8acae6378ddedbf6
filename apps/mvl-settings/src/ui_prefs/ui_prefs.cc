#include "ui_prefs/ui_prefs.h"

#include <config_document/paths.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace marivelle_settings::ui_prefs {
namespace {

using nlohmann::json;

// Preferences files are tiny; anything deeper than this is not one.
constexpr std::size_t MAX_DEPTH = 64;
constexpr std::size_t MAX_BYTES = 1 << 20;

struct Refused {};

// Parses JSON, refusing a key that repeats within one object and excessive depth.
std::optional<json> parse_strict(std::string_view text) {
  std::vector<std::set<std::string>> keys;
  auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
    if (static_cast<std::size_t>(depth) > MAX_DEPTH) throw Refused{};
    switch (event) {
      case json::parse_event_t::object_start: keys.emplace_back(); break;
      case json::parse_event_t::object_end: keys.pop_back(); break;
      case json::parse_event_t::key:
        if (!keys.back().insert(parsed.get<std::string>()).second) throw Refused{};
        break;
      default: break;
    }
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), callback);
  } catch (const Refused&) { return std::nullopt; } catch (const json::exception&) {
    return std::nullopt;
  }
}

// Reads one member: null is absent, a value of another type spoils the whole file.
template <class T>
bool take(const json& value, std::optional<T>& out) {
  if (value.is_null()) return true;
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return false;
  } else {
    if (!value.is_string()) return false;
  }
  out = value.get<T>();
  return true;
}

}  // namespace

std::optional<UiPrefs> UiPrefs::parse(std::string_view text) {
  auto value = parse_strict(text);
  if (!value) return std::nullopt;
  UiPrefs prefs;
  if (value->is_object()) {
    for (const auto& [key, member] : value->items()) {
      bool ok = true;
      if (key == "theme") ok = take(member, prefs.theme);
      if (key == "last_tab") ok = take(member, prefs.last_tab);
      if (key == "tray") ok = take(member, prefs.tray);
      if (key == "close_to_tray") ok = take(member, prefs.close_to_tray);
      if (!ok) return std::nullopt;
    }
    return prefs;
  }
  if (value->is_array()) {
    if (value->size() > 4) return std::nullopt;
    const json null;
    auto at = [&](std::size_t i) -> const json& { return i < value->size() ? (*value)[i] : null; };
    if (take(at(0), prefs.theme) && take(at(1), prefs.last_tab) && take(at(2), prefs.tray) &&
        take(at(3), prefs.close_to_tray)) {
      return prefs;
    }
  }
  return std::nullopt;
}

std::string UiPrefs::to_json() const {
  // Members in a fixed order, so built by hand rather than through a sorted object.
  std::vector<std::pair<std::string, json>> members;
  if (theme) members.emplace_back("theme", *theme);
  if (last_tab) members.emplace_back("last_tab", *last_tab);
  if (tray) members.emplace_back("tray", *tray);
  if (close_to_tray) members.emplace_back("close_to_tray", *close_to_tray);
  if (members.empty()) return "{}";
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += json(members[i].first).dump() + ": " +
           members[i].second.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return out + "\n}";
}

UiPrefs read(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > MAX_BYTES || ec)
    return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return UiPrefs::parse(text).value_or(UiPrefs{});
}

void write(const std::string& path, const UiPrefs& prefs) {
  std::error_code ec;
  if (auto dir = config_document::parent_dir(path); dir && !dir->empty())
    std::filesystem::create_directories(*dir, ec);
  // Written beside and renamed over, so that a reader never sees half a file and
  // whatever stood at the path (a FIFO, say) is replaced rather than opened.
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << prefs.to_json();
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace marivelle_settings::ui_prefs
