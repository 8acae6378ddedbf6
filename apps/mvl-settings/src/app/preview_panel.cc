// The typing preview panel: the key line, the output mode, and the result of
// the last run with the trace of every key.
#include <imgui.h>

#include "app/settings_app.h"
#include "app/widgets.h"
#include "fonts/fonts.h"

namespace marivelle_settings::app {

// Runs the engine over the draft's effective configuration, which merges the draft with the
// presets, in the chosen output mode. It types as the selected application, or with an empty id
// when none is selected, and the result replaces the last one.
void SettingsApp::run_preview() {
  preview = preview::run(doc.draft().effective_config(doc.presets()), preview_output_mode,
                         selected_app.value_or(""), preview_input);
}

void SettingsApp::preview_panel() {
  using mvl_engine::OutputMode;
  ui::section("Gõ thử");
  ui::small_wrapped(
      "Cú pháp raw key: < Backspace, ~ Escape, | Enter. Preview chỉ kiểm tra engine, không kiểm tra "
      "adapter.");
  ui::input_text("preview_input", preview_input, "tieengs<", 360);
  ImGui::SameLine();
  if (ui::begin_combo("preview_mode", preview_output_mode == OutputMode::Replace ? "Replace" : "Preedit",
                      120)) {
    if (ui::selectable("Preedit", preview_output_mode == OutputMode::Preedit)) {
      preview_output_mode = OutputMode::Preedit;
    }
    if (ui::selectable("Replace", preview_output_mode == OutputMode::Replace)) {
      preview_output_mode = OutputMode::Replace;
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  if (ui::button("Chạy thử")) run_preview();
  // While the last run has no output, the result box and its trace are not drawn at all.
  if (preview.output.empty()) return;

  ui::GroupBox box(ImGui::GetContentRegionAvail().x);
  ui::strong("Kết quả");
  ImGui::PushFont(fonts::get(fonts::Style::MonospaceLarge));
  // Given both ends, the text is drawn as it is, with no format parsing, so a '%' in the output
  // shows literally.
  ImGui::TextUnformatted(preview.output.data(), preview.output.data() + preview.output.size());
  ImGui::PopFont();
  if (ui::collapsing_header("Action trace")) {
    for (const std::string& line : preview.trace) ui::monospace(line);
  }
}

}  // namespace marivelle_settings::app
