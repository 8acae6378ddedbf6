#include <mvl_engine/config.h>

#include <mvl_io/json_bounds.h>
#include <nlohmann/json.hpp>

#include "config/app_profile_read.h"
#include "config/json_text.h"
#include "config/json_writer.h"

namespace mvl_engine {
namespace {

using namespace json_detail;

// The 14 flags, by their index in Config::KEYS.
struct Flag {
  std::size_t index;
  bool Config::*member;
};
constexpr Flag FLAGS[] = {
    {2, &Config::spell_check},          {3, &Config::w_as_u},
    {4, &Config::bracket_keys},         {5, &Config::quick_telex},
    {6, &Config::allow_coda_k},         {7, &Config::macro_enabled},
    {8, &Config::macro_digits},         {9, &Config::macro_undo},
    {10, &Config::macro_in_off_mode},   {12, &Config::auto_capitalize},
    {15, &Config::default_vietnamese},  {16, &Config::edit_previous_word},
    {18, &Config::restore_after_space}, {19, &Config::smart_caps},
};

bool Config::*flag_member(std::size_t index) {
  for (const Flag& f : FLAGS) {
    if (f.index == index) return f.member;
  }
  return nullptr;
}

template <class Node>
bool read_macros(const Node& n, std::map<std::string, std::string>& out, Fault& err) {
  if (n.kind() != Kind::Object) {
    err.message = invalid_type(describe(n), "a map");
    return false;
  }
  std::map<std::string, std::string> map;
  if (!n.for_each_member([&](std::string_view key, const Node& v) {
        std::string s;
        if (!read_string(v, s, err)) {
          err.path.emplace_back(key);
          return false;
        }
        map.insert_or_assign(std::string(key), std::move(s));
        return true;
      })) {
    return false;
  }
  out = std::move(map);
  return true;
}

template <class Node>
bool read_app_modes(const Node& n, std::map<std::string, bool>& out, Fault& err) {
  if (n.kind() != Kind::Object) {
    err.message = invalid_type(describe(n), "a map");
    return false;
  }
  std::map<std::string, bool> map;
  if (!n.for_each_member([&](std::string_view key, const Node& v) {
        bool b = false;
        if (!read_bool(v, b, err)) {
          err.path.emplace_back(key);
          return false;
        }
        map.insert_or_assign(std::string(key), b);
        return true;
      })) {
    return false;
  }
  out = std::move(map);
  return true;
}

template <class Node>
bool read_string_list(const Node& n, std::vector<std::string>& out, Fault& err) {
  if (n.kind() != Kind::Array) {
    err.message = invalid_type(describe(n), "a sequence");
    return false;
  }
  std::vector<std::string> list(n.size());
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (!read_string(n.element(i), list[i], err)) {
      err.path.push_back(std::to_string(i));
      return false;
    }
  }
  out = std::move(list);
  return true;
}

template <class Node>
JsonResult<Config> read_config(const Node& n) {
  Config c;
  c.app_profiles.clear();
  bool have_profiles = false;
  AppProfileMap user_profiles;
  auto field = [&](std::size_t index, const Node& v, Fault& e) -> bool {
    if (auto member = flag_member(index)) return read_bool(v, c.*member, e);
    switch (index) {
      case 0: return read_string(v, c.input_method, e);
      case 1: return read_enum(v, TONE_STYLE_NAMES, c.tone_style, e);
      case 11: return read_macros(v, c.macros, e);
      case 13: return read_string_list(v, c.excluded_apps, e);
      case 14: return read_app_modes(v, c.app_modes, e);
      case 17: have_profiles = true; return read_profile_map(v, user_profiles, e);
      case 20: return read_enum(v, UNICODE_FORM_NAMES, c.unicode_form, e);
      case 21: return read_u32(v, c.schema_version, e);
    }
    return true;
  };
  Fault err;
  if (!read_record(n, Config::KEYS, "Config", field, err)) {
    return JsonResult<Config>::failure(std::move(err.message), err.pointer());
  }
  if (have_profiles) {
    c.app_profiles = default_app_profiles();
    for (auto& [id, profile] : user_profiles) c.app_profiles.insert_or_assign(id, std::move(profile));
  }
  return JsonResult<Config>::success(std::move(c));
}

}  // namespace

JsonResult<Config> Config::from_json_value(const nlohmann::json& value) {
  return read_config(ValueNode(value));
}

JsonResult<Config> Config::from_json_text(std::string_view text) {
  std::string syntax_error;
  auto doc = parse_text(text, &syntax_error);
  if (!doc) return JsonResult<Config>::failure(std::move(syntax_error));
  return read_config(TextNode(*doc, 0));
}

nlohmann::json Config::to_json() const {
  nlohmann::json j = nlohmann::json::object();
  j["input_method"] = well_formed(input_method);
  j["tone_style"] = std::string(json_name(tone_style));
  for (const Flag& f : FLAGS) j[std::string(KEYS[f.index])] = this->*f.member;
  nlohmann::json m = nlohmann::json::object();
  for (const auto& [k, v] : macros) m[well_formed(k)] = well_formed(v);
  j["macros"] = std::move(m);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : excluded_apps) list.push_back(well_formed(s));
  j["excluded_apps"] = std::move(list);
  nlohmann::json modes = nlohmann::json::object();
  for (const auto& [k, v] : app_modes) modes[well_formed(k)] = v;
  j["app_modes"] = std::move(modes);
  nlohmann::json profiles = nlohmann::json::object();
  for (const auto& [id, p] : app_profiles) profiles[well_formed(id)] = p.to_json();
  j["app_profiles"] = std::move(profiles);
  j["unicode_form"] = std::string(json_name(unicode_form));
  j["schema_version"] = schema_version;
  return j;
}

std::string Config::to_json(JsonStyle style) const {
  JsonWriter w(style);
  w.begin_object();
  for (std::size_t i = 0; i < KEYS.size(); ++i) {
    w.key(KEYS[i]);
    if (auto member = flag_member(i)) {
      w.boolean(this->*member);
      continue;
    }
    switch (i) {
      case 0: w.string(input_method); break;
      case 1: w.string(json_name(tone_style)); break;
      case 11:
        w.begin_object();
        for (const auto& [k, v] : macros) {
          w.key(k);
          w.string(v);
        }
        w.end_object();
        break;
      case 13:
        w.begin_array();
        for (const auto& s : excluded_apps) w.string(s);
        w.end_array();
        break;
      case 14:
        w.begin_object();
        for (const auto& [k, v] : app_modes) {
          w.key(k);
          w.boolean(v);
        }
        w.end_object();
        break;
      case 17:
        w.begin_object();
        for (const auto& [id, p] : app_profiles) {
          w.key(id);
          write_profile(w, p);
        }
        w.end_object();
        break;
      case 20: w.string(json_name(unicode_form)); break;
      case 21: w.unsigned_integer(schema_version); break;
    }
  }
  w.end_object();
  return w.take();
}

std::optional<Config> Config::apply_json_patch(std::string_view patch) const {
  // Bounded like every text reader: no byte-order mark, no NUL byte, no
  // nesting deeper than the later copying and comparing can follow.
  nlohmann::json parsed;
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom(parsed, /*allow_exceptions=*/false);
  if (!mvl_io::sax_parse_bounded(patch, dom)) return std::nullopt;
  if (!parsed.is_object()) return std::nullopt;
  nlohmann::json merged = to_json();
  for (auto it = parsed.begin(); it != parsed.end(); ++it) merged[it.key()] = std::move(it.value());
  auto result = from_json_value(merged);
  if (!result) return std::nullopt;
  return std::move(*result);
}

AppProfile resolve_profile(const Config& config, std::optional<std::string_view> app_id) {
  std::string id = normalize_app_id(app_id);
  if (id.empty()) return AppProfile{};
  auto it = config.app_profiles.find(id);
  if (it == config.app_profiles.end()) return AppProfile{};
  return it->second;
}

}  // namespace mvl_engine
