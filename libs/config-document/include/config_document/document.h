// The configuration file while the settings application edits it: the file as
// loaded, the draft with its dirty marks, the built-in profiles, a pending
// import and the flags that tell the next save how to treat the file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mvl_engine/config.h>
#include <nlohmann/json.hpp>

#include "config_document/diff.h"
#include "config_document/draft.h"
#include "config_document/error.h"
#include "config_document/meta.h"
#include "config_document/raw.h"
#include "config_document/store.h"
#include "config_document/validate.h"

namespace config_document {

using mvl_engine::OptionGroup;

// A candidate file read but not yet applied.
struct ImportPreview {
  mvl_engine::Config config;    // without "app_profiles"
  std::vector<Change> changes;  // current effective configuration → imported one
  std::vector<Issue> issues;    // validation of the imported draft
  nlohmann::json object;        // the imported top-level object, whole
  std::size_t bytes = 0;        // length of the imported text, byte-order mark included
};

class ConfigDocument {
 public:
  // Reads and judges the file. A missing file gives the defaults document; a file
  // that is not a JSON object gives Error::Corrupt and one that is not a valid
  // configuration Error::Schema, both after copying the bytes aside.
  static Result<ConfigDocument> load(const std::string& path);
  // The document of the default configuration for `path`, as for a missing file.
  static ConfigDocument defaults(std::string path);

  const std::string& path() const { return path_; }
  // As loaded or last saved, without "app_profiles".
  const mvl_engine::Config& base() const { return base_; }
  // The edited options and user profiles, with a mark on every key the user
  // changed since loading or saving.
  const Draft& draft() const { return draft_; }
  const RawConfig& raw() const { return raw_; }
  const mvl_engine::AppProfileMap& presets() const { return presets_; }
  bool has_pending_import() const { return pending_import_.has_value(); }
  // Write "schema_version" and save even without marked keys.
  bool force_schema_version() const { return force_schema_version_; }
  // Start the save from an empty object instead of the file's object.
  bool replace_all() const { return replace_all_; }
  // Copy a file that is not a JSON object aside and write over it.
  bool overwrite_corrupt() const { return overwrite_corrupt_; }

  // Unsaved changes: marked keys, a forced schema version or a pending import.
  bool is_dirty() const;
  // A number that changes whenever the draft, its marks, the save flags or the
  // pending import change. No two documents of the process share one, so a
  // document that replaces another reads as changed too.
  std::uint64_t revision() const { return revision_; }

  // Everything back to the defaults, for a save that replaces the file. Drops a
  // pending import.
  void reset();
  // The group's options back to their defaults; returns how many changed.
  std::size_t reset_group(OptionGroup group);
  // Lets the next save copy a file that is not a JSON object aside and write
  // over it.
  void allow_overwrite_corrupt() {
    overwrite_corrupt_ = true;
    touch();
  }

  // Sets the option of the fields table that holds a T, marking it when the
  // value changes. False, and nothing changed, for a field that holds another
  // type and for "app_profiles", whose entries go through set_profile.
  template <class T>
  bool set(FieldId id, T value);
  // Sets a check-box option (a flag of the fields table), marking it when the
  // value changes. False, and nothing changed, for a field that is not a flag.
  bool set_flag(FieldId id, bool value);
  // Sets "input_method", "tone_style" or "unicode_form" to one of its choices
  // ("vni", "old", "NFD"), marking it when the value changes. False, and
  // nothing changed, for a value the field does not offer.
  bool set_choice(FieldId id, std::string_view value);
  // Replaces the macro table when it differs, marking "macros".
  void set_macros(std::map<std::string, std::string> macros);
  // Adds or replaces the user profile of exactly that id, marking "app_profiles"
  // when it differs.
  void set_profile(const std::string& id, mvl_engine::AppProfile profile);
  // Removes the user profile of exactly that id, marking "app_profiles".
  void remove_profile(std::string_view id);
  std::optional<mvl_engine::AppProfile> preset(std::string_view id) const;
  std::optional<mvl_engine::AppProfile> profile(std::string_view id) const;
  // The effective configuration as pretty JSON, keys in declaration order.
  std::string pretty_effective_json() const;

  // Reads a candidate file without changing the document.
  Result<ImportPreview> preview_import(std::string_view bytes) const;
  // Makes the previewed configuration the draft; the next save writes it.
  void apply_import(ImportPreview preview);

  // Merges the marked keys into the file on disk and writes it. None when there
  // was nothing to write; Error::Conflict (nothing written, document unchanged)
  // when a key or entry was changed differently here and on disk.
  Result<std::optional<SaveOutcome>> save();

  // The draft's entries of "macros", "app_modes" or "app_profiles" as a JSON
  // object; empty for any other key.
  nlohmann::json map_for(FieldId id) const;

 private:
  static std::uint64_t next_revision();
  void touch() { revision_ = next_revision(); }

  std::uint64_t revision_ = next_revision();
  std::optional<nlohmann::json> pending_import_;
  std::string path_;
  mvl_engine::Config base_;
  Draft draft_;
  RawConfig raw_;
  mvl_engine::AppProfileMap presets_;
  bool force_schema_version_ = false;
  bool replace_all_ = false;
  bool overwrite_corrupt_ = false;
};

template <class T>
bool ConfigDocument::set(FieldId id, T value) {
  if (id == FieldId::AppProfiles) return false;
  T mvl_engine::Config::*const member = mvl_engine::config_field(id).as<T>();
  if (member == nullptr) return false;
  if (draft_.config.*member != value) {
    draft_.config.*member = std::move(value);
    draft_.mark(id);
    touch();
  }
  return true;
}

}  // namespace config_document
