// Configuration text into mvl_session_new and mvl_set_config_json, checking:
//   - a text that makes a session reads back, through mvl_config_json, as a
//     configuration that makes an equal session (same JSON text);
//   - a patch that is refused changes nothing; one that is taken round-trips
//     the same way;
//   - every returned text is valid UTF-8.
#include <marivelle.h>

#include <mvl_unicode/unicode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

std::string config_text(MvlSession* s) {
  const char* json = mvl_config_json(s);
  check(json != nullptr && unicode::is_valid_utf8(json), "configuration JSON is valid UTF-8");
  return json;
}

std::string reread(const std::string& json) {
  MvlSession* again = mvl_session_new(json.c_str(), 0);
  check(again != nullptr, "written configuration reads back");
  std::string text = config_text(again);
  mvl_session_free(again);
  return text;
}

// An empty profile table reads back as the built-in profiles (a present
// "app_profiles" is laid over them); otherwise the text comes back unchanged.
void round_trip(const std::string& json) {
  std::string second = reread(json);
  if (json.find("\"app_profiles\":{}") == std::string::npos) {
    check(second == json, "configuration round-trips");
  } else {
    check(reread(second) == second, "configuration round-trips after the profiles are filled in");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first NUL by the C calls

  if (MvlSession* s = mvl_session_new(text.c_str(), size % 2)) {
    round_trip(config_text(s));
    const char* profile = mvl_app_profile_json(s);
    check(profile != nullptr && unicode::is_valid_utf8(profile), "profile JSON");
    mvl_session_free(s);
  }

  MvlSession* s = mvl_session_new(nullptr, 1);
  check(s != nullptr, "default session");
  mvl_process_key(s, "a", false, false, false);
  std::string before = config_text(s);
  std::uint64_t version = mvl_config_version(s);
  if (mvl_set_config_json(s, text.c_str())) {
    round_trip(config_text(s));
  } else {
    check(config_text(s) == before, "a refused patch changes nothing");
    const char* shown = mvl_display_text(s);
    check(shown != nullptr && std::string(shown) == "a", "a refused patch keeps the word");
  }
  check(mvl_config_version(s) == version, "patches do not raise the version");
  mvl_session_free(s);
  return 0;
}
