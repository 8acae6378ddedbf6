/*
 * Reads, writes and edits the configuration record, driven by the CONFIG_FIELDS table. Each entry
 * pairs a JSON key with a pointer to a Config member, and std::visit on that pointer picks the
 * read_value, value_of or write_value overload for the member's type. Reading goes through
 * read_record with Config::KEYS, where KEYS[i] is CONFIG_FIELDS[i].key, so a field index is also a
 * table index. Profiles read from a record are laid over the built-in ones. The file also resolves
 * the profile for an application, and gets or sets the fields that offer a fixed set of choices.
 */
#include <mvl_engine/config.h>

#include <utility>
#include <variant>

#include <mvl_engine/config_fields.h>

#include <mvl_io/json_bounds.h>
#include <nlohmann/json.hpp>

#include "config/app_profile_read.h"
#include "config/json_text.h"
#include "config/json_writer.h"

namespace mvl_engine {
namespace {

using namespace json_detail;

// Reading a member by its type.
template <class Node>
bool read_value(const Node& n, std::string& out, Fault& err) {
  return read_string(n, out, err);
}
template <class Node>
bool read_value(const Node& n, bool& out, Fault& err) {
  return read_bool(n, out, err);
}
template <class Node>
bool read_value(const Node& n, ToneStyle& out, Fault& err) {
  return read_enum(n, TONE_STYLE_NAMES, out, err);
}
template <class Node>
bool read_value(const Node& n, UnicodeForm& out, Fault& err) {
  return read_enum(n, UNICODE_FORM_NAMES, out, err);
}
template <class Node>
bool read_value(const Node& n, std::uint32_t& out, Fault& err) {
  return read_u32(n, out, err);
}
template <class Node>
bool read_value(const Node& n, AppProfile& out, Fault& err) {
  return read_profile(n, out, err);
}
template <class Node>
bool read_value(const Node& n, std::vector<std::string>& out, Fault& err) {
  if (n.kind() != Kind::Array) {
    err.message = invalid_type(describe(n), "a sequence");
    return false;
  }
  // Each element is read in place. On the first bad element its index joins the fault path, so the
  // pointer ends in "/2" for the third element, and out is left unchanged.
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
template <class Node, class T>
bool read_value(const Node& n, std::map<std::string, T>& out, Fault& err) {
  return read_map(n, out, err, [](const Node& v, T& value, Fault& e) { return read_value(v, value, e); });
}

template <class Node>
JsonResult<Config> read_config(const Node& n) {
  Config c;
  // The profiles start empty rather than as the defaults, so a record without an app_profiles
  // member yields an empty map. The defaults come in only when that member is present.
  c.app_profiles.clear();
  bool have_profiles = false;
  auto field = [&](std::size_t index, const Node& v, Fault& e) -> bool {
    const ConfigField& f = CONFIG_FIELDS[index];
    // The flag is set before the member is read. A failed read returns a failure, so the flag only
    // matters on success.
    if (f.id == FieldId::AppProfiles) have_profiles = true;
    // The field index is a CONFIG_FIELDS index only because Config::KEYS is built from that table
    // in the same order.
    return std::visit([&](auto member) { return read_value(v, c.*member, e); }, f.member);
  };
  Fault err;
  // An unknown member is skipped. A member named twice in text fails with a duplicate-field
  // message.
  if (!read_record(n, Config::KEYS, "Config", field, err)) {
    return JsonResult<Config>::failure(std::move(err.message), err.pointer());
  }
  // Profiles read from the record are laid over the built-in ones.
  if (have_profiles) {
    // std::exchange puts the built-in profiles in place and hands back the ones just read. Each of
    // those then replaces the built-in entry with the same id.
    AppProfileMap user_profiles = std::exchange(c.app_profiles, default_app_profiles());
    for (auto& [id, profile] : user_profiles) c.app_profiles.insert_or_assign(id, std::move(profile));
  }
  return JsonResult<Config>::success(std::move(c));
}

// A member as a JSON value; text is made well-formed UTF-8.
nlohmann::json value_of(const std::string& text) { return well_formed(text); }
nlohmann::json value_of(bool flag) { return flag; }
nlohmann::json value_of(ToneStyle style) { return std::string(json_name(style)); }
nlohmann::json value_of(UnicodeForm form) { return std::string(json_name(form)); }
nlohmann::json value_of(std::uint32_t number) { return number; }
nlohmann::json value_of(const AppProfile& profile) { return profile.to_json(); }
nlohmann::json value_of(const std::vector<std::string>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : list) out.push_back(value_of(item));
  return out;
}
template <class T>
nlohmann::json value_of(const std::map<std::string, T>& map) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, item] : map) out[well_formed(key)] = value_of(item);
  return out;
}

// A member as JSON text.
void write_value(JsonWriter& w, const std::string& text) { w.string(text); }
void write_value(JsonWriter& w, bool flag) { w.boolean(flag); }
void write_value(JsonWriter& w, ToneStyle style) { w.string(json_name(style)); }
void write_value(JsonWriter& w, UnicodeForm form) { w.string(json_name(form)); }
void write_value(JsonWriter& w, std::uint32_t number) { w.unsigned_integer(number); }
void write_value(JsonWriter& w, const AppProfile& profile) { write_profile(w, profile); }
void write_value(JsonWriter& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const auto& item : list) w.string(item);
  w.end_array();
}
template <class T>
void write_value(JsonWriter& w, const std::map<std::string, T>& map) {
  w.begin_object();
  for (const auto& [key, item] : map) {
    w.key(key);
    write_value(w, item);
  }
  w.end_object();
}

// The member of an enumeration field named `value` in JSON.
template <class E>
bool set_named(E& out, const EnumNames& names, std::string_view value) {
  // A linear search of the two names; the position found is the enumerator's value, so names[0]
  // gives value 0. An unknown name leaves out unchanged.
  for (std::size_t i = 0; i < std::size(names.names); ++i) {
    if (names.names[i] == value) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

// Filled at compile time from the first 22 entries of CONFIG_FIELDS. read_record tracks the
// members it has seen in a 64-bit mask, and these 22 indexes fit in it.
constinit const std::array<std::string_view, 22> Config::KEYS = [] {
  std::array<std::string_view, 22> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = CONFIG_FIELDS[i].key;
  return keys;
}();

JsonResult<Config> Config::from_json_value(const nlohmann::json& value) {
  return read_config(ValueNode(value));
}

JsonResult<Config> Config::from_json_text(std::string_view text) {
  std::string syntax_error;
  auto doc = parse_text(text, &syntax_error);
  if (!doc) return JsonResult<Config>::failure(std::move(syntax_error));
  // Text is read through TextNode, which keeps document order and repeated keys; a syntax error
  // has an empty path.
  return read_config(TextNode(*doc, 0));
}

// This is the value form: the object sorts the keys, whatever order the table has.
nlohmann::json Config::to_json() const {
  nlohmann::json j = nlohmann::json::object();
  for (const ConfigField& f : CONFIG_FIELDS) {
    j[std::string(f.key)] = std::visit([&](auto member) { return value_of(this->*member); }, f.member);
  }
  return j;
}

// This is the text form: members come in CONFIG_FIELDS order, each written by the write_value
// overload for its type.
std::string Config::to_json(JsonStyle style) const {
  JsonWriter w(style);
  w.begin_object();
  for (const ConfigField& f : CONFIG_FIELDS) {
    w.key(f.key);
    std::visit([&](auto member) { write_value(w, this->*member); }, f.member);
  }
  w.end_object();
  return w.take();
}

std::optional<Config> Config::apply_json_patch(std::string_view patch) const {
  // Bounded like every text reader: no byte-order mark, no NUL byte, no
  // nesting deeper than the later copying and comparing can follow.
  nlohmann::json parsed;
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom(parsed, /*allow_exceptions=*/false);
  // Any rejection by the bounded parse gives nullopt. The DOM builder is made with exceptions off,
  // so bad text is only reported through this return.
  if (!mvl_io::sax_parse_bounded(patch, dom)) return std::nullopt;
  if (!parsed.is_object()) return std::nullopt;
  nlohmann::json merged = to_json();
  // The merge is shallow: each top-level patch member replaces the whole matching member of the
  // current record. For example, the patch {"app_profiles": {"code": {...}}} replaces the full
  // profile map, and reading it back lays it over the built-in profiles again. Unknown keys are
  // carried into the merged value and skipped by the reader.
  for (auto it = parsed.begin(); it != parsed.end(); ++it) merged[it.key()] = std::move(it.value());
  // A patch member of the wrong type, including null for a member that is not optional, makes the
  // whole patch fail. This record is never changed, since the method is const and returns a new
  // one.
  auto result = from_json_value(merged);
  if (!result) return std::nullopt;
  return std::move(*result);
}

AppProfile resolve_profile(const Config& config, std::optional<std::string_view> app_id) {
  std::string id = normalize_app_id(app_id);
  // The id is matched exactly against the profile keys as they are stored. An unknown or absent
  // application gets a default-constructed profile.
  if (id.empty()) return AppProfile{};
  auto it = config.app_profiles.find(id);
  if (it == config.app_profiles.end()) return AppProfile{};
  return it->second;
}

std::string_view choice_value(const ConfigField& field, const Config& config) {
  // For a string field the view points into config and is valid only as long as config is.
  // Enumeration names are static. Fields of other types give an empty view.
  if (auto text = field.as<std::string>()) return config.*text;
  if (auto style = field.as<ToneStyle>()) return json_name(config.*style);
  if (auto form = field.as<UnicodeForm>()) return json_name(config.*form);
  return {};
}

bool set_choice(const ConfigField& field, Config& config, std::string_view value) {
  // The value is checked against the field's offers before any member is touched, so a refused
  // value leaves config unchanged.
  if (!field.offers(value)) return false;
  if (auto text = field.as<std::string>()) {
    config.*text = std::string(value);
    return true;
  }
  if (auto style = field.as<ToneStyle>()) return set_named(config.*style, TONE_STYLE_NAMES, value);
  if (auto form = field.as<UnicodeForm>()) return set_named(config.*form, UNICODE_FORM_NAMES, value);
  // Fields of any other type are never set.
  return false;
}

}  // namespace mvl_engine
