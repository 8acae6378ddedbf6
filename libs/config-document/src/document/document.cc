#include "config_document/document.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include <mvl_unicode/unicode.h>

#include "config_document/json.h"

namespace config_document {

namespace {

using mvl_engine::AppProfile;
using mvl_engine::Config;
using nlohmann::json;

// Puts the field back to its value in `defaults`. Returns how many values that
// changed: one for a single value, the entries removed for a list or table.
std::size_t restore_default(const mvl_engine::ConfigField& field, Config& config, const Config& defaults) {
  return std::visit(
      [&](auto member) -> std::size_t {
        auto& value = config.*member;
        if (value == defaults.*member) return 0;
        std::size_t changed = 1;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (requires { value.size(); } && !std::is_same_v<Value, std::string>) {
          changed = value.size();
        }
        value = defaults.*member;
        return changed;
      },
      field.member);
}

Config without_profiles(Config config) {
  config.app_profiles.clear();
  return config;
}

}  // namespace

ConfigDocument ConfigDocument::defaults(std::string path) {
  ConfigDocument doc;
  doc.path = std::move(path);
  doc.base = without_profiles(Config::defaults());
  doc.raw = RawConfig{};
  doc.draft = Draft::from_config(doc.base, doc.raw.object);
  doc.presets = mvl_engine::default_app_profiles();
  return doc;
}

Result<ConfigDocument> ConfigDocument::load(const std::string& path) {
  auto bytes = read_optional(path);
  if (!bytes) return std::move(bytes).take_error();
  if (!bytes->has_value()) return defaults(path);
  const std::string& text = **bytes;

  auto object = parse_object(text);
  if (!object) {
    std::string message = object.error().display();
    return Error(Error::Corrupt{std::move(message), backup_corrupt(path, text)});
  }
  auto config = Config::from_json_value(*object);
  if (!config) {
    auto copy = backup_corrupt(path, text);
    std::string where = copy ? unicode::sanitize_utf8(*copy) : std::string("không sao lưu được");
    return Error(Error::Schema{config.error + " (đã sao lưu thành " + where + ")"});
  }

  ConfigDocument doc;
  doc.path = path;
  doc.raw.fingerprint = Fingerprint::of(text);
  doc.raw.object = std::move(object).value();
  doc.raw.exists = true;
  doc.base = without_profiles(std::move(*config));
  doc.draft = Draft::from_config(doc.base, doc.raw.object);
  doc.presets = mvl_engine::default_app_profiles();
  return doc;
}

bool ConfigDocument::is_dirty() const {
  return !draft.dirty.empty() || force_schema_version || pending_import.has_value();
}

void ConfigDocument::reset() {
  draft.config = without_profiles(Config::defaults());
  draft.profiles.clear();
  draft.clear_dirty();
  draft.mark(FieldId::SchemaVersion);
  force_schema_version = true;
  replace_all = true;
  overwrite_corrupt = true;
  // A pending import would otherwise be what the next save writes, while the
  // window shows the defaults.
  pending_import.reset();
}

std::size_t ConfigDocument::reset_group(OptionGroup group) {
  const Config defaults = Config::defaults();
  std::size_t count = 0;
  for (const mvl_engine::ConfigField& field : mvl_engine::fields_in(group)) {
    // The draft keeps user profiles beside its configuration; their default is none.
    const std::size_t changed = field.id == FieldId::AppProfiles
                                    ? std::exchange(draft.profiles, {}).size()
                                    : restore_default(field, draft.config, defaults);
    if (changed == 0) continue;
    draft.mark(field.id);
    count += changed;
  }
  return count;
}

bool ConfigDocument::set_flag(FieldId id, bool value) {
  bool Config::*const member = mvl_engine::config_field(id).as<bool>();
  if (member == nullptr) return false;
  if (draft.config.*member != value) {
    draft.config.*member = value;
    draft.mark(id);
  }
  return true;
}

bool ConfigDocument::set_choice(FieldId id, std::string_view value) {
  const mvl_engine::ConfigField& field = mvl_engine::config_field(id);
  if (!field.offers(value)) return false;
  if (mvl_engine::choice_value(field, draft.config) != value) {
    mvl_engine::set_choice(field, draft.config, value);
    draft.mark(id);
  }
  return true;
}

void ConfigDocument::set_macros(std::map<std::string, std::string> macros) {
  if (macros == draft.config.macros) return;
  draft.config.macros = std::move(macros);
  draft.mark(FieldId::Macros);
}

void ConfigDocument::remove_profile(std::string_view id) {
  auto it = draft.profiles.find(std::string(id));
  if (it == draft.profiles.end()) return;
  draft.profiles.erase(it);
  draft.mark(FieldId::AppProfiles);
}

std::optional<AppProfile> ConfigDocument::preset(std::string_view id) const {
  auto it = presets.find(std::string(id));
  if (it == presets.end()) return std::nullopt;
  return it->second;
}

std::optional<AppProfile> ConfigDocument::profile(std::string_view id) const {
  auto it = draft.profiles.find(std::string(id));
  if (it == draft.profiles.end()) return std::nullopt;
  return it->second;
}

std::string ConfigDocument::pretty_effective_json() const {
  try {
    return draft.effective_config(presets).to_json(mvl_engine::JsonStyle::Pretty);
  } catch (const std::exception&) { return "{}"; }
}

Result<ImportPreview> ConfigDocument::preview_import(std::string_view bytes) const {
  auto object = parse_object(bytes);
  if (!object) return std::move(object).take_error();
  auto config = Config::from_json_value(*object);
  if (!config) return Error(Error::Schema{config.error});

  ImportPreview preview;
  preview.config = without_profiles(std::move(*config));
  preview.object = std::move(object).value();
  preview.bytes = bytes.size();

  Draft imported = Draft::from_config(preview.config, preview.object);
  json current_value = draft.effective_config(presets).to_json();
  json imported_value = imported.effective_config(presets).to_json();
  preview.issues = validate(imported, presets);
  diff_at("", current_value, imported_value, preview.changes);
  return preview;
}

void ConfigDocument::apply_import(ImportPreview preview) {
  draft = Draft::from_config(std::move(preview.config), preview.object);
  pending_import = std::move(preview.object);
  force_schema_version = true;
  overwrite_corrupt = true;
}

json ConfigDocument::map_for(FieldId id) const {
  json out = json::object();
  switch (id) {
    case FieldId::Macros:
      for (const auto& [k, v] : draft.config.macros) out[k] = v;
      break;
    case FieldId::AppModes:
      for (const auto& [k, v] : draft.config.app_modes) out[k] = v;
      break;
    case FieldId::AppProfiles:
      for (const auto& [k, v] : draft.profiles) out[k] = v.to_json();
      break;
    default: break;
  }
  return out;
}

}  // namespace config_document
