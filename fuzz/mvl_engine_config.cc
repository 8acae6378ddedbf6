// Arbitrary bytes as configuration text: the reader must either fail cleanly or
// return a configuration that writes and reads back unchanged, apart from the
// built-in profiles, which a written profile table always brings back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include <mvl_engine/config.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mvl_engine::Config;
  using mvl_engine::JsonStyle;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = Config::from_json_text(text);
  if (config.ok()) {
    auto profiles = mvl_engine::default_app_profiles();
    for (const auto& [id, profile] : config->app_profiles) profiles.insert_or_assign(id, profile);
    config->app_profiles = profiles;
    auto again = Config::from_json_text(config->to_json(JsonStyle::Pretty));
    if (!again.ok() || !(*again == *config)) std::abort();
    auto from_value = Config::from_json_value(config->to_json());
    if (!from_value.ok() || !(*from_value == *config)) std::abort();
  }
  auto patched = Config::defaults().apply_json_patch(text);
  if (patched && !Config::from_json_value(patched->to_json()).ok()) std::abort();
  return 0;
}
