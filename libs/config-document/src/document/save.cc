// The merge save: the marked keys of the draft are carried into the file found on
// disk, three-way against the file as loaded, table keys entry by entry.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "config_document/document.h"
#include "config_document/json.h"

namespace config_document {

namespace {

using mvl_engine::AppProfile;
using mvl_engine::Config;
using nlohmann::json;

// A value as the configuration reader understands it, written back in the
// writer's form, so that {"new": null} and "new" compare equal. A value the
// reader rejects stays as it is.
json canonical_member(const std::string& k, const json& value) {
  json probe = json::object();
  probe[k] = value;
  auto config = Config::from_json_value(probe);
  if (!config) return value;
  json written = config->to_json();
  auto it = written.find(k);
  return it == written.end() ? value : *it;
}

json canonical_entry(FieldId id, const json& value) {
  if (id != FieldId::AppProfiles) return value;
  auto profile = AppProfile::from_json_value(value);
  return profile ? profile->to_json() : value;
}

// One side's entries of a table key: each entry as written and in canonical form.
struct Entry {
  json written;
  json canonical;
};
using Entries = std::map<std::string, Entry>;

Entries entries_of(FieldId id, const json& object, const std::string& k) {
  Entries out;
  auto it = object.find(k);
  if (it == object.end() || !it->is_object()) return out;
  for (auto e = it->begin(); e != it->end(); ++e) {
    out.emplace(e.key(), Entry{e.value(), canonical_entry(id, e.value())});
  }
  return out;
}

enum class Outcome { Take, TakeChange, Omit, OmitChange, Conflict };

// b, d, m: the entry as loaded, on disk now and in the draft (null pointer when absent).
Outcome decide(const json* b, const json* d, const json* m) {
  auto eq = [](const json* x, const json* y) { return json_equal(*x, *y); };
  if (!b) {
    if (!d) return m ? Outcome::TakeChange : Outcome::Omit;
    if (!m || eq(m, d)) return Outcome::Take;
    return Outcome::Conflict;
  }
  if (!d) {
    if (!m || eq(m, b)) return Outcome::Omit;
    return Outcome::Conflict;
  }
  if (eq(d, b)) {
    if (!m) return Outcome::OmitChange;
    if (eq(m, b)) return Outcome::Take;
    return Outcome::TakeChange;
  }
  if (!m) return Outcome::Conflict;
  if (eq(m, b) || eq(m, d)) return Outcome::Take;
  return Outcome::Conflict;
}

// The file on disk as this save finds it. With `overwrite_corrupt`, a file that
// is not a JSON object is copied aside and counts as empty.
Result<RawConfig> read_disk(const std::string& path, bool overwrite_corrupt) {
  auto read = read_raw(path);
  if (read) return std::move(read).value();
  const auto kind = read.error().kind();
  if (!overwrite_corrupt || (kind != Error::Kind::Json && kind != Error::Kind::NotObject)) {
    return std::move(read).take_error();
  }
  auto bytes = read_optional(path);
  if (bytes && bytes->has_value()) (void)backup_corrupt(path, **bytes);
  return RawConfig{};
}

// One save's merge of the marked keys into `working`, the object to be written,
// which starts as `start`. `base` and `draft` are the configuration as loaded
// and as edited, in the writer's form; `loaded` and `disk` the file's object as
// loaded and as it is now. Keys changed here and on disk in different ways go
// to `conflicts`.
class Merge {
 public:
  Merge(json start, const json& base, const json& draft, const json& loaded, const json& disk, bool importing,
        bool rebuild)
      : working(std::move(start)),
        base_(base),
        draft_(draft),
        loaded_(loaded),
        disk_(disk),
        importing_(importing),
        rebuild_(rebuild) {}

  json working;
  std::vector<std::string> conflicts;

  // A key holding one value: the draft's value wins unless the disk changed it
  // to something else since loading.
  void plain_key(const std::string& k) {
    auto mine = draft_.find(k);
    if (mine == draft_.end()) return;
    if (importing_ || rebuild_) {
      working[k] = *mine;
      return;
    }
    auto before = base_.find(k);
    const bool has_before = before != base_.end();
    if (has_before && json_equal(*before, *mine)) return;
    auto on_disk = working.find(k);
    if (on_disk == working.end()) {
      working[k] = *mine;
      return;
    }
    const json theirs = canonical_member(k, *on_disk);
    if ((has_before && json_equal(theirs, *before)) || json_equal(theirs, *mine)) {
      working[k] = *mine;
    } else {
      conflicts.push_back(k);
    }
  }

  // "macros", "app_modes" or "app_profiles": merged entry by entry; `mine` is
  // the draft's table.
  void table_key(FieldId id, const std::string& k, const json& mine) {
    if (importing_) {
      put(k, mine);
      return;
    }
    const Entries b = entries_of(id, loaded_, k);
    const Entries d = entries_of(id, disk_, k);
    Entries m;
    for (auto e = mine.begin(); e != mine.end(); ++e) m.emplace(e.key(), Entry{e.value(), e.value()});
    if (b.empty() && d.empty() && m.empty()) return;

    bool changed = false;
    std::optional<json> merged = merge_entries(k, b, d, m, changed);
    if (!merged) return;
    if (!changed && !rebuild_ && same_entries(*merged, d)) return;
    put(k, std::move(*merged));
  }

 private:
  // The entries of all three sides merged; none when an entry conflicts.
  // `changed`: the draft adds, changes or removes an entry.
  std::optional<json> merge_entries(const std::string& k, const Entries& b, const Entries& d,
                                    const Entries& m, bool& changed) {
    std::set<std::string> names;
    for (const Entries* side : {&b, &d, &m}) {
      for (const auto& kv : *side) names.insert(kv.first);
    }
    json merged = json::object();
    bool conflicted = false;
    for (const std::string& name : names) {
      const Entry* eb = find(b, name);
      const Entry* ed = find(d, name);
      const Entry* em = find(m, name);
      switch (decide(canonical(eb), canonical(ed), canonical(em))) {
        case Outcome::Take:
          // Only reached with the disk entry present or equal to the draft's.
          merged[name] = ed ? ed->written : em->written;
          break;
        case Outcome::TakeChange:
          merged[name] = em->written;
          changed = true;
          break;
        case Outcome::Omit: break;
        case Outcome::OmitChange: changed = true; break;
        case Outcome::Conflict:
          conflicts.push_back(k + "." + name);
          conflicted = true;
          break;
      }
    }
    if (conflicted) return std::nullopt;
    return merged;
  }

  static const Entry* find(const Entries& side, const std::string& name) {
    auto it = side.find(name);
    return it == side.end() ? nullptr : &it->second;
  }
  static const json* canonical(const Entry* e) { return e ? &e->canonical : nullptr; }

  static bool same_entries(const json& merged, const Entries& d) {
    return merged.size() == d.size() && std::all_of(d.begin(), d.end(), [&](const auto& kv) {
             auto it = merged.find(kv.first);
             return it != merged.end() && json_equal(*it, kv.second.written);
           });
  }

  // An empty table is left out of the file.
  void put(const std::string& k, json table) {
    if (table.empty()) {
      working.erase(k);
    } else {
      working[k] = std::move(table);
    }
  }

  const json& base_;
  const json& draft_;
  const json& loaded_;
  const json& disk_;
  const bool importing_;
  const bool rebuild_;
};

}  // namespace

Result<std::optional<SaveOutcome>> ConfigDocument::save() {
  if (draft_.dirty.empty() && !force_schema_version_ && !pending_import_ && raw_.exists) {
    return std::optional<SaveOutcome>();
  }

  // A second writer of this system waits here, and then reads and merges over
  // what the first one wrote; the backup thus holds the file as this save found it.
  auto lock = SaveLock::acquire(path_);
  if (!lock) return std::move(lock).take_error();
  auto read = read_disk(path_, overwrite_corrupt_);
  if (!read) return std::move(read).take_error();
  const RawConfig disk = std::move(read).value();

  const bool importing = pending_import_.has_value();
  // With replace_all the file is rebuilt from the keys marked after the reset, so
  // each of them is written even where the merge would keep the disk's state.
  const bool rebuild = !importing && replace_all_;
  const json base_object = base_.to_json();
  const json draft_object = draft_.config.to_json();
  Merge merge(importing ? *pending_import_
              : rebuild ? json::object()
                        : disk.object,
              base_object, draft_object, raw_.object, disk.object, importing, rebuild);
  for (FieldId id : draft_.dirty) {
    const std::string k(key(id));
    if (is_entry_map(id)) {
      merge.table_key(id, k, map_for(id));
    } else {
      merge.plain_key(k);
    }
  }
  json& working = merge.working;
  std::vector<std::string>& conflicts = merge.conflicts;

  if (force_schema_version_ || !working.contains("schema_version")) {
    working["schema_version"] = std::max<std::uint32_t>(draft_.config.schema_version, 1);
  }

  if (!conflicts.empty()) {
    std::sort(conflicts.begin(), conflicts.end());
    conflicts.erase(std::unique(conflicts.begin(), conflicts.end()), conflicts.end());
    return Error(Error::Conflict{std::move(conflicts)});
  }

  {
    auto check = Config::from_json_value(working);
    if (!check) return Error(Error::Schema{check.error});
  }

  auto written = atomic_write(path_, working);
  if (!written) return std::move(written).take_error();

  auto back = read_raw(path_);
  if (!back) return std::move(back).take_error();
  auto config = Config::from_json_value(back->object);
  if (!config) return Error(Error::Schema{config.error});

  base_ = std::move(*config);
  base_.app_profiles.clear();
  raw_ = std::move(back).value();
  draft_.clear_dirty();
  force_schema_version_ = false;
  replace_all_ = false;
  overwrite_corrupt_ = false;
  pending_import_.reset();
  touch();
  return std::optional<SaveOutcome>(std::move(written).value());
}

}  // namespace config_document
