/*
 * Row helpers that the tab bodies call in place. Each one draws at the toolkit's current cursor,
 * so rows stack in the order they are called. bool_row puts a small caption under ui::check_box.
 * label_with_button pushes a button to the region's right edge. issue_lines shows only the issues
 * of one field.
 */
#include "app/tab_widgets.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/widgets.h"

namespace marivelle_settings::app {

void vspace(float pixels) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pixels); }

bool bool_row(std::string_view label, std::string_view description, bool& flag) {
  const bool changed = ui::check_box(label, flag);
  // The description sits under the label, past the box.
  const float indent = ui::CHECK_BOX_SIZE + ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::Indent(indent);
  // Pulls the caption up by half an item spacing, so that it reads as part of the check box above
  // it rather than as a row of its own.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y / 2);
  ui::small(description);
  ImGui::Unindent(indent);
  return changed;
}

bool label_with_button(std::string_view label, std::string_view button) {
  ImGui::AlignTextToFramePadding();
  ui::text(label);
  const float width = ui::button_width(button);
  // The max keeps a button from overlapping a label wider than the space left; in that case the
  // button simply follows the label.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetContentRegionMax().x - width));
  return ui::button(button);
}

void issue_lines(const std::vector<config_document::Issue>& issues, config_document::FieldId field) {
  for (const config_document::Issue& issue : issues) {
    if (issue.field == field) ui::colored_wrapped("• " + issue.message, ui::severity_color(issue.severity));
  }
}

}  // namespace marivelle_settings::app
