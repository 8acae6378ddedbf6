// The Diagnostics tab: what the window knows about its environment and the
// configuration file, a copyable report, and the issue list shared by tabs.
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>

#include "app/settings_app.h"
#include "app/tab_texts.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"

namespace marivelle_settings::app {
namespace {

using config_document::Severity;

// Counts the issues of one severity for the copied report.
std::size_t count(const std::vector<Issue>& issues, Severity severity) {
  return static_cast<std::size_t>(
      std::count_if(issues.begin(), issues.end(), [&](const Issue& i) { return i.severity == severity; }));
}

}  // namespace

// Shows the first 12 hex digits and the byte count, for example "… (340 bytes)" after them; when
// there is no fingerprint, the text says the file does not exist yet.
std::string fingerprint_text(const std::optional<config_document::Fingerprint>& fingerprint) {
  if (!fingerprint) return "file chưa tồn tại";
  return fingerprint->hex.substr(0, 12) + "… (" + std::to_string(fingerprint->len) + " bytes)";
}

// One "key: value" line each, ending with a newline; dirty is written as true or false.
std::string diagnostics_text(const DiagnosticsFacts& facts) {
  std::string text = "Marivelle settings ";
  text += VERSION_TEXT;
  text += "\nOS: ";
  text += OS_NAME;
  text += "\nconfig: " + facts.path;
  text += "\nschema: " + std::to_string(facts.schema);
  text += facts.dirty ? "\ndirty: true" : "\ndirty: false";
  text += "\nerrors: " + std::to_string(facts.errors);
  text += "\nwarnings: " + std::to_string(facts.warnings) + "\n";
  return text;
}

void SettingsApp::diagnostics_tab() {
  // These values are computed once per frame and shared by the box and the copied report, so both
  // agree.
  const std::string path = unicode::sanitize_utf8(doc.path());
  const std::string fingerprint = fingerprint_text(doc.raw().fingerprint);
  const std::uint32_t schema = doc.draft().config.schema_version;
  const bool dirty = doc.is_dirty();

  ui::heading("Chẩn đoán");
  {
    ui::GroupBox box;
    ui::strong("Môi trường");
    ui::text("OS: " + std::string(OS_NAME));
    ui::text("Phiên bản: " + std::string(VERSION_TEXT));
    ui::text("Config: " + path);
    ui::text("Fingerprint: " + fingerprint);
    ui::text("Schema: " + std::to_string(schema) + " · Dirty: " + (dirty ? "có" : "không"));
  }
  vspace(8);

  if (ui::button("Kiểm tra lại")) {
    refresh_issues();
    toast("Đã kiểm tra cấu hình");
  }
  ImGui::SameLine();
  if (ui::button("Gõ thử mẫu")) {
    // Replaces whatever was in the preview input with a fixed sample, then runs the preview on it.
    preview_input = "Tieengs Vieejt";
    run_preview();
  }
  ImGui::SameLine();
  if (ui::button("Sao chép chẩn đoán")) {
    const DiagnosticsFacts facts{path, schema, dirty, count(issues, Severity::Error),
                                 count(issues, Severity::Warning)};
    ImGui::SetClipboardText(diagnostics_text(facts).c_str());
    toast("Đã sao chép chẩn đoán");
  }

  preview_panel();
  issues_panel();
  vspace(16);
}

}  // namespace marivelle_settings::app
