/*
 * Loads the built-in application profiles and aliases from JSON text embedded in the program, and
 * maps raw application ids to the keys those profiles use. The embedded text is read once, on the
 * first call to data(), and any flaw in it ends the process. normalize_app_id reduces an id to a
 * short lowercase name and then follows the alias table. deserialize_app_profiles reads user
 * profiles and lays them over the built-in ones.
 */
#include <mvl_engine/app_profiles.h>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <mvl_unicode/unicode.h>

#include "config/app_profile_read.h"
#include "config/json_text.h"

namespace mvl_embedded {
extern const std::string_view APP_PROFILES_JSON;
}

namespace mvl_engine {
namespace app_profile_data {
namespace {

// Writes a fixed message to stderr, flushes it so it reaches the stream, then aborts; load has no
// other way to report a fault.
[[noreturn]] void broken() {
  std::fputs("app_profiles.json không hợp lệ\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

std::string_view embedded_text() { return mvl_embedded::APP_PROFILES_JSON; }

AppProfileData load(std::string_view text) {
  using namespace json_detail;
  auto doc = parse_text(text);
  if (!doc) broken();
  TextNode root(*doc, 0);
  if (root.kind() != Kind::Object) broken();
  AppProfileData data;
  bool seen_aliases = false;
  bool seen_profiles = false;
  Fault err;
  // The root must hold exactly one "aliases" object and one "profiles" map. A second copy of
  // either, an alias target that is not a string, or a bad profile stops the walk; other members
  // are ignored. A repeated alias id keeps its later target.
  bool ok = root.for_each_member([&](std::string_view key, const TextNode& value) {
    if (key == "aliases") {
      if (seen_aliases || value.kind() != Kind::Object) return false;
      seen_aliases = true;
      return value.for_each_member([&](std::string_view id, const TextNode& target) {
        std::string to;
        if (!read_string(target, to, err)) return false;
        data.aliases.insert_or_assign(std::string(id), std::move(to));
        return true;
      });
    }
    if (key == "profiles") {
      if (seen_profiles) return false;
      seen_profiles = true;
      return read_profile_map(value, data.profiles, err);
    }
    return true;
  });
  if (!ok || !seen_aliases || !seen_profiles) broken();
  return data;
}

const AppProfileData& data() {
  // A function-local static: it is built once, on first use, and every later call shares it.
  // app_aliases and default_app_profiles return copies of it.
  static const AppProfileData DATA = load(embedded_text());
  return DATA;
}

}  // namespace app_profile_data

std::map<std::string, std::string> app_aliases() { return app_profile_data::data().aliases; }

AppProfileMap default_app_profiles() { return app_profile_data::data().profiles; }

namespace {

bool ends_with(const std::u32string& s, std::u32string_view suffix) {
  return s.size() >= suffix.size() && std::u32string_view(s).substr(s.size() - suffix.size()) == suffix;
}

void strip_suffix(std::u32string& s, std::u32string_view suffix) {
  if (ends_with(s, suffix)) s.resize(s.size() - suffix.size());
}

}  // namespace

std::string normalize_app_id(std::optional<std::string_view> id) {
  if (!id) return {};
  // Trace: " C:\\Apps\\Code.EXE " is trimmed and lowered to "c:\\apps\\code.exe". The backslashes
  // become slashes, the last path piece "code.exe" is kept, and ".exe" is stripped, giving "code".
  std::u32string s = unicode::to_lower(unicode::trim(unicode::decode_utf8(*id)));
  for (char32_t& c : s) {
    if (c == U'\\') c = U'/';
  }
  if (auto slash = s.rfind(U'/'); slash != std::u32string::npos) s.erase(0, slash + 1);
  strip_suffix(s, U".exe");
  strip_suffix(s, U".app");
  strip_suffix(s, U".desktop");
  // The suffixes are stripped once each, in this order, so "x.app.exe" gives "x" but "x.exe.app"
  // gives "x.exe". Everything from the first colon on is dropped.
  if (auto colon = s.find(U':'); colon != std::u32string::npos) s.resize(colon);
  std::u32string_view head = std::u32string_view(s).substr(0, s.find(U'.'));
  // A reverse-domain id keeps only its last dot-separated piece, so "org.gnome.terminal" gives
  // "terminal". An id without a dot is its own head and is kept whole.
  if (head == U"io" || head == U"com" || head == U"org" || head == U"net" || head == U"app") {
    if (auto dot = s.rfind(U'.'); dot != std::u32string::npos) s.erase(0, dot + 1);
  }
  std::string result = unicode::encode_utf8(s);
  const auto& aliases = app_profile_data::data().aliases;
  // The alias target is returned as stored; it is not normalized again.
  if (auto it = aliases.find(result); it != aliases.end()) return it->second;
  return result;
}

JsonResult<AppProfileMap> deserialize_app_profiles(const nlohmann::json& value) {
  AppProfileMap user;
  json_detail::Fault err;
  if (!json_detail::read_profile_map(json_detail::ValueNode(value), user, err)) {
    return JsonResult<AppProfileMap>::failure(std::move(err.message), err.pointer());
  }
  // A user profile replaces the built-in profile with the same id as a whole; members are not
  // merged one by one. On a read fault no defaults are returned.
  AppProfileMap merged = default_app_profiles();
  for (auto& [id, profile] : user) merged.insert_or_assign(id, std::move(profile));
  return JsonResult<AppProfileMap>::success(std::move(merged));
}

}  // namespace mvl_engine
