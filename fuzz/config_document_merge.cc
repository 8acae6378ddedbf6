// The merge save over random (base, mine, theirs) triples of JSON objects,
// separated by NUL bytes in the input. The file holds base when the document is
// loaded; the window's draft takes the members of mine; another program then
// writes theirs. A successful save must keep every key and table entry that only
// theirs changed; a refused save must leave the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config_document/document.h"
#include "config_document/json.h"

namespace {

using config_document::ConfigDocument;
using config_document::FieldId;
using config_document::json_equal;
using nlohmann::json;

const std::string& work_dir() {
  static const std::string dir = [] {
    std::string tmpl =
        (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/mvl-fuzz-XXXXXX");
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return dir;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value an entry map holds under a key, or null when it has none.
json entry(const json& object, const std::string& map, const std::string& key) {
  auto m = object.find(map);
  if (m == object.end() || !m->is_object()) return json();
  auto e = m->find(key);
  return e == m->end() ? json() : *e;
}

// Profiles compare in their record form, where absent members are null.
json canonical(FieldId id, const json& value) {
  if (id != FieldId::AppProfiles || value.is_null()) return value;
  auto profile = mvl_engine::AppProfile::from_json_value(value);
  return profile ? profile->to_json() : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<json> parts;
  for (int i = 0; i < 3; ++i) {
    auto cut = input.find('\0');
    if (i < 2 && cut == std::string_view::npos) return 0;
    auto object = config_document::parse_object(input.substr(0, cut));
    if (!object) return 0;
    parts.push_back(std::move(object).value());
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }
  const json& base = parts[0];
  const json& mine = parts[1];
  json theirs = base;
  for (auto it = parts[2].begin(); it != parts[2].end(); ++it) theirs[it.key()] = it.value();

  const std::string path = work_dir() + "/config.json";
  unlink((path + ".bak").c_str());
  write_file(path, base.dump());
  auto loaded = ConfigDocument::load(path);
  if (!loaded) return 0;
  ConfigDocument doc = std::move(loaded).value();

  // The window's edits: mine's members over the draft, each through the
  // document's operations, which mark the keys whose values change.
  json edited = doc.draft().config.to_json();
  edited["app_profiles"] = doc.map_for(FieldId::AppProfiles);
  for (auto it = mine.begin(); it != mine.end(); ++it) edited[it.key()] = it.value();
  auto config = mvl_engine::Config::from_json_value(edited);
  if (!config) return 0;
  const auto wanted = config_document::Draft::from_config(std::move(*config), edited);
  for (auto it = mine.begin(); it != mine.end(); ++it) {
    auto id = config_document::field_of(it.key());
    if (!id) continue;
    if (*id != FieldId::AppProfiles) {
      std::visit([&](auto member) { doc.set(*id, wanted.config.*member); },
                 mvl_engine::config_field(*id).member);
      continue;
    }
    std::vector<std::string> dropped;
    for (const auto& [app, profile] : doc.draft().profiles) {
      if (!wanted.profiles.contains(app)) dropped.push_back(app);
    }
    for (const auto& app : dropped) doc.remove_profile(app);
    for (const auto& [app, profile] : wanted.profiles) doc.set_profile(app, profile);
  }

  write_file(path, theirs.dump(1));
  const std::string before = read_file(path);
  auto result = doc.save();
  const std::string after_text = read_file(path);
  if (!result) {
    if (after_text != before) std::abort();
    return 0;
  }
  json after = json::parse(after_text);
  for (auto it = theirs.begin(); it != theirs.end(); ++it) {
    const std::string& k = it.key();
    auto b = base.find(k);
    bool changed_by_theirs = b == base.end() || !json_equal(*b, it.value());
    if (!mine.contains(k)) {
      if (changed_by_theirs && (!after.contains(k) || !json_equal(after[k], it.value()))) std::abort();
      continue;
    }
    auto id = config_document::field_of(k);
    if (!id || !config_document::is_entry_map(*id) || !it->is_object()) continue;
    // A table both sides touched: entries that only theirs changed survive.
    for (auto e = it->begin(); e != it->end(); ++e) {
      json b_entry = canonical(*id, entry(base, k, e.key()));
      json m_entry = canonical(*id, entry(mine, k, e.key()));
      json d_entry = canonical(*id, e.value());
      if (json_equal(b_entry, d_entry) || !json_equal(m_entry, b_entry)) continue;
      if (!json_equal(canonical(*id, entry(after, k, e.key())), d_entry)) std::abort();
    }
  }
  return 0;
}
