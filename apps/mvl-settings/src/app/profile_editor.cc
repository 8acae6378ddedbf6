// The profile editor of the selected application: where its settings come
// from, its exclusion, the field rows, and the values in effect for it.
#include <imgui.h>
#include <mvl_engine/app_profiles.h>

#include <algorithm>
#include <array>

#include "app/settings_app.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;
using mvl_engine::AppProfile;
using mvl_engine::OutputMode;
using mvl_engine::ToneStyle;

constexpr std::array<ui::Option, 4> INPUT_METHODS = {{
    {"telex", "Telex"},
    {"simple_telex", "Simple Telex"},
    {"vni", "VNI"},
    {"viqr", "VIQR"},
}};

constexpr std::array<ui::Option, 16> CHARSETS = {{
    {"unicode", "unicode"},
    {"unicode_nfd", "unicode_nfd"},
    {"tcvn3", "tcvn3"},
    {"vni_windows", "vni_windows"},
    {"cp1258", "cp1258"},
    {"viqr", "viqr"},
    {"viscii", "viscii"},
    {"vps", "vps"},
    {"bkhcm1", "bkhcm1"},
    {"bkhcm2", "bkhcm2"},
    {"vietware_x", "vietware_x"},
    {"vietware_full", "vietware_full"},
    {"ncr_decimal", "ncr_decimal"},
    {"ncr_hex", "ncr_hex"},
    {"cstring_hex", "cstring_hex"},
    {"cstring_decimal", "cstring_decimal"},
}};

// The first entry, with no value, is the no-override choice; choice() also falls back to its label
// for a value not in the list.
constexpr std::array<std::pair<std::optional<OutputMode>, std::string_view>, 3> OUTPUT_MODES = {{
    {std::nullopt, "Mặc định (Preedit)"},
    {OutputMode::Preedit, "Preedit"},
    {OutputMode::Replace, "Replace"},
}};

// As with OUTPUT_MODES, the empty first entry leaves the tone style unset for this profile.
constexpr std::array<std::pair<std::optional<ToneStyle>, std::string_view>, 3> TONE_STYLES = {{
    {std::nullopt, "Kế thừa"},
    {ToneStyle::Old, "Cũ (hòa)"},
    {ToneStyle::New, "Mới (hoà)"},
}};

// Where the labels of the field rows end and their widgets begin.
constexpr float ROW_WIDGET_X = 170;

// A combo box over a fixed list of optional values; true when the user
// picked another value.
template <typename T, std::size_t N>
bool choice(std::string_view id, std::optional<T>& value,
            const std::array<std::pair<std::optional<T>, std::string_view>, N>& entries) {
  // The first entry's text is the fallback, so a value matching no entry is shown with the first
  // entry's label.
  std::string_view shown = entries[0].second;
  for (const auto& [entry, text] : entries) {
    if (entry == value) shown = text;
  }
  // Comparing with the value from before means re-picking the entry already shown reports no
  // change.
  const std::optional<T> before = value;
  if (ui::begin_combo(id, shown, ui::CHOICE_WIDTH)) {
    for (const auto& [entry, text] : entries) {
      if (ui::selectable(text, entry == value)) value = entry;
    }
    ImGui::EndCombo();
  }
  return value != before;
}

// A whole number of milliseconds dragged within [0, max]. A stored value
// above the range is brought into it only when the user drags or types.
bool delay(std::string_view id, std::uint32_t& value, std::uint32_t max) {
  return ui::drag_value(id, value, max, "%u ms", ui::CHOICE_WIDTH);
}

// The label of a field row, then the widget at the row's column.
void field_label(std::string_view text) { ui::row_label(text, ROW_WIDGET_X); }

// Three states: unset shows the default text, then on or off.
std::string_view flag_text(std::optional<bool> value) {
  if (!value) return "Theo mặc định";
  return *value ? "Bật" : "Tắt";
}

}  // namespace

// Each stored entry is normalised before the comparison, but `id` is not, so an id not already in
// normal form never matches.
bool is_excluded(const std::vector<std::string>& excluded_apps, std::string_view id) {
  return std::any_of(excluded_apps.begin(), excluded_apps.end(),
                     [&](const std::string& entry) { return mvl_engine::normalize_app_id(entry) == id; });
}

// Normalises every entry and drops those that normalise to empty, then sorts and removes
// duplicates. After that it adds or removes `id`. For example, three entries, one normalising to
// empty and two to the same id, become one entry. With `excluded` set, `id` is appended once at
// the end when absent.
std::vector<std::string> rewrite_exclusions(const std::vector<std::string>& excluded_apps,
                                            const std::string& id, bool excluded) {
  std::vector<std::string> list;
  for (const std::string& entry : excluded_apps) {
    std::string normalised = mvl_engine::normalize_app_id(entry);
    if (!normalised.empty()) list.push_back(std::move(normalised));
  }
  // Fewer than two entries need no sorting or de-duplication.
  if (list.size() >= 2) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  if (excluded) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  } else {
    // Removes every copy of `id`, leaving the list as it was when `id` is absent.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
  }
  return list;
}

// The user's own profile wins over the preset; with neither, the default-constructed profile
// stays. inherit_preset is true only when a preset exists and no own profile does.
AppEditor AppEditor::from_doc(const config_document::ConfigDocument& doc, const std::string& id) {
  AppEditor editor;
  const auto preset = doc.presets().find(id);
  const auto own = doc.draft().profiles.find(id);
  if (own != doc.draft().profiles.end()) {
    editor.profile = own->second;
  } else if (preset != doc.presets().end()) {
    editor.profile = preset->second;
  }
  editor.app_id = id;
  editor.excluded = is_excluded(doc.draft().config.excluded_apps, id);
  editor.has_preset = preset != doc.presets().end();
  editor.inherit_preset = editor.has_preset && own == doc.draft().profiles.end();
  return editor;
}

// Edits go to a copy, so the stored editor and the document change only through apply_editor, and
// only on a frame where something changed.
void SettingsApp::editor_block() {
  AppEditor working = *editor;
  AppProfile& p = working.profile;
  bool changed = false;

  ui::section("Cấu hình cho " + working.app_id);
  // The source line reads the document, not the editor's flags, so it reflects what is stored.
  if (doc.profile(working.app_id)) {
    ui::small("Nguồn: ghi đè của bạn");
  } else if (working.has_preset) {
    ui::small("Nguồn: preset có sẵn");
  } else {
    ui::small("Nguồn: mặc định");
  }
  // The exclusion toggle counts as a change but not as a field edit, so it leaves inherit_preset
  // as it is.
  changed |= ui::check_box("Loại trừ hoàn toàn (luôn tiếng Anh)", working.excluded);
  if (working.has_preset) {
    changed |= ui::check_box("Kế thừa preset (không ghi đè)", working.inherit_preset);
    if (working.inherit_preset) ui::small("Đang dùng preset; bật một field bên dưới để tạo ghi đè.");
  }

  ui::space(4 - ImGui::GetStyle().ItemSpacing.y);
  // Editing any field makes a user profile.
  bool field = false;
  field_label("Output");
  field |= choice("app_output", p.output_mode, OUTPUT_MODES);
  ui::small_wrapped(
      "Windows hook-only luôn dùng Replace; Preedit/Replace ở đây là output mode của engine cho adapter khác "
      "(macOS/Fcitx5).");
  field_label("Tiếng Việt");
  field |= ui::tri_bool("app_vietnamese", p.vietnamese);
  field_label("Sửa từ cũ");
  field |= ui::tri_bool("app_edit_prev", p.edit_previous_word);
  field_label("Kiểm tra chính tả");
  field |= ui::tri_bool("app_spell", p.spell_check);
  field_label("Kiểu gõ");
  field |= ui::combo_optional_string("app_method", p.input_method, INPUT_METHODS);
  field_label("Đặt dấu");
  field |= choice("app_tone", p.tone_style, TONE_STYLES);
  field_label("Bảng mã gợi ý");
  field |= ui::combo_optional_string("app_charset", p.charset, CHARSETS);
  field_label("Backspace delay");
  field |= delay("app_backspace_delay", p.backspace_delay_ms, 2000);
  field_label("Delay mỗi ký tự");
  field |= delay("app_char_delay", p.delay_per_char_ms, 500);
  field |= ui::check_box("Chờ app xử lý backspace (ACK)", p.wait_ack);
  // Clearing inherit_preset makes apply_editor store this profile with set_profile instead of
  // removing it.
  if (field) {
    changed = true;
    working.inherit_preset = false;
  }

  ui::space(6 - ImGui::GetStyle().ItemSpacing.y);
  // The reset button shows only while a preset exists and an override is in effect. Pressing it
  // sets inherit_preset, so apply_editor removes the user profile.
  if (working.has_preset && !working.inherit_preset) {
    if (ui::button("Bỏ ghi đè, dùng preset")) {
      working.inherit_preset = true;
      changed = true;
    }
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
  }
  ui::small("Thay đổi được áp dụng vào bản nháp ngay; bấm Lưu để ghi file.");

  // A frame with no change writes nothing to the document.
  if (changed) apply_editor(std::move(working));
}

void SettingsApp::apply_editor(AppEditor working) {
  editor = working;
  // The order matters. Exclusions are written first, then the profile is set or removed. The id
  // list is rebuilt next, and refresh_app_ids may select another app. The editor is then rebuilt
  // from the document, showing for example the preset after a removal, and the selection is put
  // back on this id.
  const std::string id = working.app_id;
  doc.set(FieldId::ExcludedApps, rewrite_exclusions(doc.draft().config.excluded_apps, id, working.excluded));
  if (working.inherit_preset) {
    doc.remove_profile(id);
  } else {
    doc.set_profile(id, working.profile);
  }
  refresh_app_ids();
  editor = AppEditor::from_doc(doc, id);
  selected_app = id;
  toast("Đã cập nhật cấu hình cho " + id);
}

// The profile is resolved from the effective configuration, but the exclusion is read from the
// draft's own list. With nothing set, the output line reads "Output: Mặc định · Delay: 0 ms + 0
// ms/ký tự · ACK: không" when both delays are 0.
EffectiveSummary effective_summary(const config_document::ConfigDocument& doc, const std::string& app_id) {
  const mvl_engine::Config effective = doc.draft().effective_config(doc.presets());
  const AppProfile p = mvl_engine::resolve_profile(effective, app_id);
  std::string_view output = "Mặc định";
  if (p.output_mode) output = *p.output_mode == OutputMode::Replace ? "Replace" : "Preedit";
  EffectiveSummary summary;
  summary.excluded = is_excluded(doc.draft().config.excluded_apps, app_id);
  summary.output = "Output: " + std::string(output) + " · Delay: " + std::to_string(p.backspace_delay_ms) +
                   " ms + " + std::to_string(p.delay_per_char_ms) +
                   " ms/ký tự · ACK: " + (p.wait_ack ? "có" : "không");
  // An unset charset is shown as "Unicode".
  summary.flags = "Tiếng Việt: " + std::string(flag_text(p.vietnamese)) +
                  " · Sửa từ cũ: " + std::string(flag_text(p.edit_previous_word)) +
                  " · Chính tả: " + std::string(flag_text(p.spell_check)) +
                  " · Charset: " + p.charset.value_or("Unicode");
  return summary;
}

void SettingsApp::effective_box() {
  // Dereferences selected_app, so it must be called only while an app is selected.
  const EffectiveSummary summary = effective_summary(doc, *selected_app);
  ui::GroupBox box(ImGui::GetContentRegionAvail().x);
  ui::strong("Hiệu lực hiện tại");
  if (summary.excluded) ui::colored("App đang bị loại trừ hoàn toàn (luôn tiếng Anh).", theme::RED);
  ui::text(summary.output);
  ui::text(summary.flags);
}

}  // namespace marivelle_settings::app
