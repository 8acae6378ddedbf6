// Pieces the tab bodies share: section headings, check boxes with a line of
// description, issue lines and text fields over std::string.
#pragma once

#include <config_document/meta.h>
#include <config_document/validate.h>

#include <string>
#include <string_view>
#include <vector>

#include "theme/theme.h"

namespace marivelle_settings::app {

// Extra vertical space of `pixels` beyond the usual gap between two rows.
void vspace(float pixels);

// A section heading: space above, the title in the section size, strong.
void section(std::string_view title);

// A check box bound to `flag` with its description below in small grey text.
// True only in the frame in which a click changed the flag; the caller marks
// the field then.
bool bool_row(std::string_view label, std::string_view description, bool& flag);

// A plain check box; true when a click changed the flag.
bool check_box(std::string_view label, bool& flag, bool enabled = true);

// A label at the left and a button at the right edge of the row; true when
// the button was clicked.
bool label_with_button(std::string_view label, std::string_view button);

// A label and, on the same row, whatever the caller draws next.
void row_label(std::string_view label);

// "• {message}" in the severity's colour for every issue of `field`.
void issue_lines(const std::vector<config_document::Issue>& issues, config_document::FieldId field);

// Opens a drop-down `width` wide showing `preview`, labelled by `id` alone
// ("##name"); true while its list is open, the caller then draws the entries
// and calls ImGui::EndCombo.
bool begin_combo(const char* id, std::string_view preview, float width);

// A single-line text field editing `text` in place; true when it changed.
bool input_text(const char* id, std::string& text, float width, const char* hint = nullptr);

}  // namespace marivelle_settings::app
