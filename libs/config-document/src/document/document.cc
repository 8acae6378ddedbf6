/*
 * Holds one configuration file for editing: the configuration as loaded (base_), the file's raw
 * object, an editable draft, and the built-in app profile presets. User app profiles are kept in
 * the draft beside its configuration and are stripped from every Config stored here. Each setter
 * changes the draft, marks the field dirty and calls touch() only when a value really changes.
 * Imports happen in two steps: preview_import parses, validates and diffs without changing
 * anything, then apply_import replaces the draft and keeps the raw object as the pending import.
 * reset and apply_import set the flags that make the next save write regardless of the file's
 * state.
 */
#include "config_document/document.h"

#include <algorithm>
#include <atomic>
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
  // The field's member is a pointer-to-member taken out of a variant, so one generic lambda serves
  // every field type; for example, a macro table holding three entries that differ from the
  // defaults returns 3.
  return std::visit(
      [&](auto member) -> std::size_t {
        auto& value = config.*member;
        if (value == defaults.*member) return 0;
        std::size_t changed = 1;
        using Value = std::remove_cvref_t<decltype(value)>;
        // A std::string has size() but counts as one value, so it is excluded here.
        if constexpr (requires { value.size(); } && !std::is_same_v<Value, std::string>) {
          changed = value.size();
        }
        value = defaults.*member;
        return changed;
      },
      field.member);
}

// Profiles live in Draft::profiles and are laid over the presets only in effective_config, so no
// stored Config keeps its own.
Config without_profiles(Config config) {
  config.app_profiles.clear();
  return config;
}

}  // namespace

std::uint64_t ConfigDocument::next_revision() {
  static std::atomic<std::uint64_t> last{0};
  // Returns 1, 2, 3, … with a process-wide atomic counter, so concurrent callers never get the
  // same number; relaxed ordering is enough because nothing else is synchronised through it.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A document for a file that is not there yet: the raw object is default-constructed and the draft
// starts from the defaults.
ConfigDocument ConfigDocument::defaults(std::string path) {
  ConfigDocument doc;
  doc.path_ = std::move(path);
  doc.base_ = without_profiles(Config::defaults());
  doc.raw_ = RawConfig{};
  doc.draft_ = Draft::from_config(doc.base_, doc.raw_.object);
  doc.presets_ = mvl_engine::default_app_profiles();
  return doc;
}

Result<ConfigDocument> ConfigDocument::load(const std::string& path) {
  auto bytes = read_optional(path);
  if (!bytes) return std::move(bytes).take_error();
  // A missing file is not an error; it yields the defaults document for the same path.
  if (!bytes->has_value()) return defaults(path);
  const std::string& text = **bytes;

  auto object = parse_object(text);
  // Unparseable bytes are copied aside first, and the Corrupt error carries both the parse message
  // and the backup's result.
  if (!object) {
    std::string message = object.error().display();
    return Error(Error::Corrupt{std::move(message), backup_corrupt(path, text)});
  }
  auto config = Config::from_json_value(*object);
  if (!config) {
    // The backup path is sanitised because it goes into a message; if the backup failed, the
    // message says so instead.
    auto copy = backup_corrupt(path, text);
    std::string where = copy ? unicode::sanitize_utf8(*copy) : std::string("không sao lưu được");
    return Error(Error::Schema{config.error + " (đã sao lưu thành " + where + ")"});
  }

  ConfigDocument doc;
  doc.path_ = path;
  doc.raw_.fingerprint = Fingerprint::of(text);
  doc.raw_.object = std::move(object).value();
  doc.raw_.exists = true;
  doc.base_ = without_profiles(std::move(*config));
  doc.draft_ = Draft::from_config(doc.base_, doc.raw_.object);
  doc.presets_ = mvl_engine::default_app_profiles();
  return doc;
}

bool ConfigDocument::is_dirty() const {
  return !draft_.dirty.empty() || force_schema_version_ || pending_import_.has_value();
}

void ConfigDocument::reset() {
  draft_.config = without_profiles(Config::defaults());
  draft_.profiles.clear();
  draft_.clear_dirty();
  // Only SchemaVersion is marked. With replace_all_, the save builds the file from an empty
  // object, so only this key and the keys edited after the reset are written.
  draft_.mark(FieldId::SchemaVersion);
  force_schema_version_ = true;
  replace_all_ = true;
  overwrite_corrupt_ = true;
  // A pending import would otherwise be what the next save writes, while the
  // window shows the defaults.
  pending_import_.reset();
  touch();
}

std::size_t ConfigDocument::reset_group(OptionGroup group) {
  const Config defaults = Config::defaults();
  std::size_t count = 0;
  for (const mvl_engine::ConfigField& field : mvl_engine::fields_in(group)) {
    // The draft keeps user profiles beside its configuration; their default is none.
    const std::size_t changed = field.id == FieldId::AppProfiles
                                    ? std::exchange(draft_.profiles, {}).size()
                                    : restore_default(field, draft_.config, defaults);
    if (changed == 0) continue;
    draft_.mark(field.id);
    count += changed;
  }
  // The return value totals the values changed, so 0 means the group already had its defaults and
  // nothing was touched.
  if (count > 0) touch();
  return count;
}

bool ConfigDocument::set_flag(FieldId id, bool value) { return set(id, value); }

bool ConfigDocument::set_choice(FieldId id, std::string_view value) {
  const mvl_engine::ConfigField& field = mvl_engine::config_field(id);
  // Returns false only for a value the field does not offer; an offered value returns true even
  // when it is already set.
  if (!field.offers(value)) return false;
  if (mvl_engine::choice_value(field, draft_.config) != value) {
    mvl_engine::set_choice(field, draft_.config, value);
    draft_.mark(id);
    touch();
  }
  return true;
}

void ConfigDocument::set_macros(std::map<std::string, std::string> macros) {
  set(FieldId::Macros, std::move(macros));
}

void ConfigDocument::set_profile(const std::string& id, AppProfile profile) {
  // A new id is always marked; an existing id is marked only when the profile differs.
  auto [it, added] = draft_.profiles.try_emplace(id, profile);
  if (!added) {
    if (it->second == profile) return;
    it->second = std::move(profile);
  }
  draft_.mark(FieldId::AppProfiles);
  touch();
}

void ConfigDocument::remove_profile(std::string_view id) {
  auto it = draft_.profiles.find(std::string(id));
  if (it == draft_.profiles.end()) return;
  draft_.profiles.erase(it);
  draft_.mark(FieldId::AppProfiles);
  touch();
}

std::optional<AppProfile> ConfigDocument::preset(std::string_view id) const {
  auto it = presets_.find(std::string(id));
  if (it == presets_.end()) return std::nullopt;
  return it->second;
}

std::optional<AppProfile> ConfigDocument::profile(std::string_view id) const {
  auto it = draft_.profiles.find(std::string(id));
  if (it == draft_.profiles.end()) return std::nullopt;
  return it->second;
}

std::string ConfigDocument::pretty_effective_json() const {
  try {
    // If the conversion throws, the result is "{}" rather than the exception.
    return draft_.effective_config(presets_).to_json(mvl_engine::JsonStyle::Pretty);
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
  // Both sides are compared as effective configurations, so presets appear on each side and only
  // user profile differences show in the diff.
  json current_value = draft_.effective_config(presets_).to_json();
  json imported_value = imported.effective_config(presets_).to_json();
  preview.issues = validate(imported, presets_);
  diff_at("", current_value, imported_value, preview.changes);
  return preview;
}

void ConfigDocument::apply_import(ImportPreview preview) {
  draft_ = Draft::from_config(std::move(preview.config), preview.object);
  // Keeping the raw object makes the next save start from the imported file as it was written, not
  // from the disk. base_ and raw_ stay as loaded.
  pending_import_ = std::move(preview.object);
  force_schema_version_ = true;
  overwrite_corrupt_ = true;
  touch();
}

json ConfigDocument::map_for(FieldId id) const {
  json out = json::object();
  switch (id) {
    case FieldId::Macros:
      for (const auto& [k, v] : draft_.config.macros) out[k] = v;
      break;
    case FieldId::AppModes:
      for (const auto& [k, v] : draft_.config.app_modes) out[k] = v;
      break;
    case FieldId::AppProfiles:
      for (const auto& [k, v] : draft_.profiles) out[k] = v.to_json();
      break;
    // Any other field gives an empty object.
    default: break;
  }
  return out;
}

}  // namespace config_document
