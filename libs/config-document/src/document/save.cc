// The merge save: the marked keys of the draft are carried into the file found on
// disk, three-way against the file as loaded, table keys entry by entry.
#include <algorithm>
#include <map>
#include <set>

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

}  // namespace

Result<std::optional<SaveOutcome>> ConfigDocument::save() {
  if (draft.dirty.empty() && !force_schema_version && !pending_import && raw.exists) {
    return std::optional<SaveOutcome>();
  }

  // A second writer of this system waits here, and then reads and merges over
  // what the first one wrote; the backup thus holds the file as this save found it.
  auto lock = SaveLock::acquire(path);
  if (!lock) return std::move(lock).take_error();

  RawConfig disk;
  {
    auto read = read_raw(path);
    if (read) {
      disk = std::move(read).value();
    } else {
      auto kind = read.error().kind();
      if (!overwrite_corrupt || (kind != Error::Kind::Json && kind != Error::Kind::NotObject)) {
        return std::move(read).take_error();
      }
      auto bytes = read_optional(path);
      if (bytes && bytes->has_value()) (void)backup_corrupt(path, **bytes);
    }
  }

  const bool importing = pending_import.has_value();
  // With replace_all the file is rebuilt from the keys marked after the reset, so
  // each of them is written even where the merge would keep the disk's state.
  const bool rebuild = !importing && replace_all;
  json working = importing ? *pending_import : rebuild ? json::object() : disk.object;
  const json base_object = base.to_json();
  const json draft_object = draft.config.to_json();

  std::vector<std::string> conflicts;
  for (FieldId id : draft.dirty) {
    const std::string k(key(id));
    if (!is_entry_map(id)) {
      auto mine = draft_object.find(k);
      if (mine == draft_object.end()) continue;
      if (importing || rebuild) {
        working[k] = *mine;
        continue;
      }
      auto before = base_object.find(k);
      bool has_before = before != base_object.end();
      if (has_before && json_equal(*before, *mine)) continue;
      auto on_disk = working.find(k);
      if (on_disk == working.end()) {
        working[k] = *mine;
        continue;
      }
      json theirs = canonical_member(k, *on_disk);
      if ((has_before && json_equal(theirs, *before)) || json_equal(theirs, *mine)) {
        working[k] = *mine;
      } else {
        conflicts.push_back(k);
      }
      continue;
    }

    const json mine = map_for(id);
    if (importing) {
      if (mine.empty()) {
        working.erase(k);
      } else {
        working[k] = mine;
      }
      continue;
    }
    const Entries b = entries_of(id, raw.object, k);
    const Entries d = entries_of(id, disk.object, k);
    Entries m;
    for (auto e = mine.begin(); e != mine.end(); ++e) m.emplace(e.key(), Entry{e.value(), e.value()});
    if (b.empty() && d.empty() && m.empty()) continue;

    std::set<std::string> keys;
    for (const Entries* side : std::initializer_list<const Entries*>{&b, &d, &m}) {
      for (const auto& kv : *side) keys.insert(kv.first);
    }
    json merged = json::object();
    bool changed = false;
    bool conflicted = false;
    for (const std::string& entry : keys) {
      auto find = [&](const Entries& side) -> const Entry* {
        auto it = side.find(entry);
        return it == side.end() ? nullptr : &it->second;
      };
      const Entry* eb = find(b);
      const Entry* ed = find(d);
      const Entry* em = find(m);
      auto canon = [](const Entry* e) { return e ? &e->canonical : nullptr; };
      switch (decide(canon(eb), canon(ed), canon(em))) {
        case Outcome::Take:
          // Only reached with the disk entry present or equal to the draft's.
          merged[entry] = ed ? ed->written : em->written;
          break;
        case Outcome::TakeChange:
          merged[entry] = em->written;
          changed = true;
          break;
        case Outcome::Omit: break;
        case Outcome::OmitChange: changed = true; break;
        case Outcome::Conflict:
          conflicts.push_back(k + "." + entry);
          conflicted = true;
          break;
      }
    }
    if (conflicted) continue;
    bool same_as_disk = merged.size() == d.size() && std::all_of(d.begin(), d.end(), [&](const auto& kv) {
                          auto it = merged.find(kv.first);
                          return it != merged.end() && json_equal(*it, kv.second.written);
                        });
    if (!changed && same_as_disk && !rebuild) continue;
    if (merged.empty()) {
      working.erase(k);
    } else {
      working[k] = std::move(merged);
    }
  }

  if (force_schema_version || !working.contains("schema_version")) {
    working["schema_version"] = std::max<std::uint32_t>(draft.config.schema_version, 1);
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

  auto written = atomic_write(path, working);
  if (!written) return std::move(written).take_error();

  auto back = read_raw(path);
  if (!back) return std::move(back).take_error();
  auto config = Config::from_json_value(back->object);
  if (!config) return Error(Error::Schema{config.error});

  base = std::move(*config);
  base.app_profiles.clear();
  raw = std::move(back).value();
  draft.clear_dirty();
  force_schema_version = false;
  replace_all = false;
  overwrite_corrupt = false;
  pending_import.reset();
  return std::optional<SaveOutcome>(std::move(written).value());
}

}  // namespace config_document
