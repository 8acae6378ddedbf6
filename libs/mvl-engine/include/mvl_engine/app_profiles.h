// The built-in application profiles and id aliases (the embedded document
// "app_profiles.json"), application-id normalisation, and the reader that lays
// a user's profiles over the built-in ones.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <mvl_engine/app_profile.h>

namespace mvl_engine {

struct AppProfileData {
  std::map<std::string, std::string> aliases;  // id -> the id it stands for
  AppProfileMap profiles;
};

namespace app_profile_data {
// The built-in data, parsed from the embedded document on first use (thread
// safe) and read-only afterwards. A broken document stops the process with
// "app_profiles.json không hợp lệ".
const AppProfileData& data();
// The embedded document itself.
std::string_view embedded_text();
// Parses a profile document; on any fault prints "app_profiles.json không hợp
// lệ" to standard error and aborts. Used for the embedded document.
AppProfileData load(std::string_view text);
}  // namespace app_profile_data

// Copies of the built-in alias map and profile map.
std::map<std::string, std::string> app_aliases();
AppProfileMap default_app_profiles();

// Turns a window class, desktop-file name, executable path or reverse-DNS id
// into an application id: trimmed, lower-cased, last path component, without
// ".exe", ".app" and ".desktop", cut at the first ':', the last component of a
// reverse-DNS id (io., com., org., net., app.), then the alias table applied.
// No id gives the empty text.
std::string normalize_app_id(std::optional<std::string_view> id);

// Reads the "app_profiles" member of a configuration: the built-in profiles
// with each given entry replacing the entry of the same id whole.
JsonResult<AppProfileMap> deserialize_app_profiles(const nlohmann::json& value);

}  // namespace mvl_engine
