/*
 * Keeps the settings window's state in step with the configuration document. The constructor loads
 * the file, falling back to read-only defaults, then reads the window preferences and applies the
 * theme. sync_from_doc rebuilds the macro rows and their toolkit ids, the application ids, the
 * selected editor and the issues from the draft. refresh_issues feeds save_enabled, which refuses
 * while read-only, while there is nothing new to write, or while any issue is an error.
 */
#include "app/settings_app.h"

#include <config_document/paths.h>
#include <config_document/validate.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/widgets.h"
#include "theme/theme.h"

namespace marivelle_settings::app {

namespace {

// The entry a row's key makes: trimmed and lower-cased; empty for none.
std::string macro_key(const std::string& typed) {
  // Decoding to code points makes trimming and lower-casing work per character rather than per
  // byte.
  return unicode::encode_utf8(unicode::to_lower(unicode::trim(unicode::decode_utf8(typed))));
}

}  // namespace

std::map<std::string, std::string> rows_to_map(const std::vector<MacroRow>& rows) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const MacroRow& row : rows) {
    std::string key = macro_key(row.key);
    if (!key.empty()) pairs.emplace_back(std::move(key), row.value);
  }
  // The stable sort keeps rows with equal keys in row order, so the later row is assigned last and
  // wins: rows "Ab"→x and "ab "→y give "ab"→y.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<std::string, std::string> map;
  for (auto& [key, value] : pairs) map[key] = std::move(value);
  return map;
}

std::string compact_json(const nlohmann::json& value) {
  // The dump is on one line, and invalid UTF-8 is replaced instead of throwing.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::u32string chars = unicode::decode_utf8(text);
  // The cut counts code points, so a multibyte character is never split; a 100-character value
  // becomes its first 87 plus "…".
  if (chars.size() <= 90) return text;
  return unicode::encode_utf8(chars.substr(0, 87)) + "…";
}

SettingsApp::SettingsApp(Desktop ports, std::string config_path) : desktop(ports) {
  // Taken before the load: a file that changes while it is loaded counts as
  // changed, not as the one the load could not read.
  DiskState before_load = DiskState::at(config_path);
  auto loaded = ConfigDocument::load(config_path);
  if (loaded) {
    doc = std::move(loaded.value());
    last_read = DiskState::of(doc.raw());
  } else {
    // On failure, the state from before the load is kept, so the outside-change poll still notices
    // later writes.
    last_read = std::move(before_load);
    const config_document::Error& error = loaded.error();
    std::string text = error.display();
    if (const auto* corrupt = error.get<config_document::Error::Corrupt>(); corrupt && corrupt->backup) {
      text += " (đã sao lưu: " + unicode::sanitize_utf8(*corrupt->backup) + ")";
    }
    load_notice = text + "\nĐang hiển thị giá trị mặc định; chưa ghi đè file.";
    read_only = true;
    doc = ConfigDocument::defaults(config_path);
    // Read-only blocks saving until a reload clears it. The defaults document is then allowed to
    // overwrite the unreadable file.
    doc.allow_overwrite_corrupt();
  }

  prefs = ui_prefs::read(config_document::ui_path(doc.path()));
  // Only "dark" and "light" fix the theme; any other value, including none, follows the system.
  if (prefs.theme == "dark") {
    dark = true;
  } else if (prefs.theme == "light") {
    dark = false;
  } else {
    dark = theme::current_is_dark();
  }
  theme::apply(dark);

  change_polled_at = hook_polled_at = now();
  tray_enabled = prefs.tray.value_or(true);
  close_to_tray = prefs.close_to_tray.value_or(true);
  sync_from_doc();
  if (prefs.last_tab) {
    if (auto remembered = tab_from_name(*prefs.last_tab)) tab = *remembered;
  }
  // Running once at start lets the panel show the result of the default key line.
  run_preview();
}

void SettingsApp::persist_prefs() {
  // The theme is written explicitly, so a start that followed the system is fixed after the first
  // persist.
  prefs.theme = dark ? "dark" : "light";
  prefs.last_tab = std::string(canonical_name(tab));
  prefs.tray = tray_enabled;
  prefs.close_to_tray = close_to_tray;
  ui_prefs::write(config_document::ui_path(doc.path()), prefs);
}

void SettingsApp::look_for_file() {
  std::error_code error;
  // The error_code overload means a failed check reads as no file rather than throwing.
  file_on_disk = std::filesystem::exists(doc.path(), error);
}

void SettingsApp::sync_from_doc() {
  look_for_file();
  // The id of the row that made each entry (the last such row, as in the map).
  std::map<std::string, int> ids;
  // Both vectors bound the loop in case their sizes differ.
  for (std::size_t i = 0; i < macro_rows.size() && i < macro_row_ids_.size(); ++i) {
    if (std::string key = macro_key(macro_rows[i].key); !key.empty()) ids[key] = macro_row_ids_[i];
  }
  macro_rows.clear();
  for (const auto& [key, value] : doc.draft().config.macros) macro_rows.push_back({key, value});
  std::stable_sort(macro_rows.begin(), macro_rows.end(),
                   [](const MacroRow& a, const MacroRow& b) { return a.key < b.key; });
  macro_row_ids_.clear();
  for (const MacroRow& row : macro_rows) {
    // Each id once: two entries of a file can differ only in case.
    auto kept = ids.find(macro_key(row.key));
    // A row whose entry survived keeps its old id, and a new entry gets a fresh one. Erasing the
    // match gives a second entry with the same key, differing only in case, its own id.
    macro_row_ids_.push_back(kept != ids.end() ? kept->second : next_macro_row_id_++);
    if (kept != ids.end()) ids.erase(kept);
  }
  refresh_app_ids();
  // The editor's copy of the profile would otherwise be the one from before a
  // reload or a save that took in another program's change; its next edit
  // would write all of it back.
  if (selected_app) editor = AppEditor::from_doc(doc, *selected_app);
  refresh_issues();
}

void SettingsApp::draft_replaced() {
  ui::let_go();
  sync_from_doc();
}

void SettingsApp::refresh_issues() {
  // Document validation and macro-row validation are combined into one list.
  issues = config_document::validate(doc.draft(), doc.presets());
  auto rows = config_document::validate_macro_rows(macro_rows);
  issues.insert(issues.end(), rows.begin(), rows.end());
}

void SettingsApp::refresh_app_ids() {
  std::set<std::string> ids;
  for (const auto& [id, profile] : doc.presets()) ids.insert(id);
  for (const auto& [id, profile] : doc.draft().profiles) ids.insert(id);
  for (const auto& id : doc.draft().config.excluded_apps) ids.insert(id);
  app_ids.assign(ids.begin(), ids.end());
  // The selection is kept while its id is still listed; otherwise the first id is selected, or the
  // selection and editor are cleared when none remain.
  if (selected_app && ids.count(*selected_app)) return;
  if (!app_ids.empty()) {
    select_app(app_ids.front());
  } else {
    selected_app.reset();
    editor.reset();
  }
}

void SettingsApp::toast(std::string text) { toast_state.emplace(std::move(text), now()); }

void SettingsApp::request_reload() {
  // Unsaved edits need confirmation first; otherwise the reload is queued as the pending action
  // and runs after the frame is drawn.
  if (doc.is_dirty()) {
    confirm = Confirm::of(Confirm::Kind::Reload);
  } else {
    pending = PendingAction::Reload;
  }
}

bool SettingsApp::save_enabled() const {
  if (read_only) return false;
  // A clean draft is still saveable when no file exists, so a save can write the defaults file.
  if (!doc.is_dirty() && doc.raw().exists) return false;
  return std::none_of(issues.begin(), issues.end(),
                      [](const Issue& i) { return i.severity == config_document::Severity::Error; });
}

}  // namespace marivelle_settings::app
