#include "app/tab_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/widgets.h"
#include "fonts/fonts.h"

namespace marivelle_settings::app {
namespace {

constexpr float CHECK_BOX_SIZE = 22;
// Controls after a row label start at this distance from the row's start.
constexpr float LABEL_COLUMN = 110;

int grow_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

}  // namespace

void vspace(float pixels) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pixels); }

void section(std::string_view title) {
  vspace(10);
  ImGui::PushFont(fonts::get(fonts::Style::Section));
  ui::strong(title);
  ImGui::PopFont();
  vspace(2);
}

bool check_box(std::string_view label, bool& flag, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  // A box a little smaller than a button, as tall as a line of text and some.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, (CHECK_BOX_SIZE - ImGui::GetFontSize()) / 2));
  const bool changed = ImGui::Checkbox(std::string(label).c_str(), &flag);
  ImGui::PopStyleVar();
  ImGui::EndDisabled();
  return changed && enabled;
}

bool bool_row(std::string_view label, std::string_view description, bool& flag) {
  const bool changed = check_box(label, flag);
  // The description sits under the label, past the box.
  const float indent = CHECK_BOX_SIZE + ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::Indent(indent);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y / 2);
  ui::small(description);
  ImGui::Unindent(indent);
  return changed;
}

void row_label(std::string_view label) {
  ImGui::AlignTextToFramePadding();
  const float left = ImGui::GetCursorPosX();
  ui::text(label);
  ImGui::SameLine();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), left + LABEL_COLUMN));
}

bool label_with_button(std::string_view label, std::string_view button) {
  ImGui::AlignTextToFramePadding();
  ui::text(label);
  const float width = ui::button_width(button);
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetContentRegionMax().x - width));
  return ui::button(button);
}

void issue_lines(const std::vector<config_document::Issue>& issues, config_document::FieldId field) {
  for (const config_document::Issue& issue : issues) {
    if (issue.field == field) ui::colored_wrapped("• " + issue.message, ui::severity_color(issue.severity));
  }
}

bool begin_combo(const char* id, std::string_view preview, float width) {
  // The toolkit announces no label for a drop-down; this one is announced
  // itself so that it can be found by its name like any other control.
  const ImGuiID item = ImGui::GetID(id);
  ImGui::SetNextItemWidth(width);
  const bool open = ImGui::BeginCombo(id, std::string(preview).c_str());
  [[maybe_unused]] ImGuiContext& g = *ImGui::GetCurrentContext();
  IMGUI_TEST_ENGINE_ITEM_INFO(item, id, 0);
  return open;
}

bool input_text(const char* id, std::string& text, float width, const char* hint) {
  ImGui::SetNextItemWidth(width);
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
  // The field writes into the string's own buffer, which holds its terminator.
  if (hint) {
    return ImGui::InputTextWithHint(id, hint, text.data(), text.capacity() + 1, flags, grow_string, &text);
  }
  return ImGui::InputText(id, text.data(), text.capacity() + 1, flags, grow_string, &text);
}

}  // namespace marivelle_settings::app
