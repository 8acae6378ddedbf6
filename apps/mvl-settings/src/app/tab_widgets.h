// Pieces the tab bodies share: check boxes with a line of description, a label
// with a button at the row's end, and issue lines.
#pragma once

#include <config_document/meta.h>
#include <config_document/validate.h>

#include <string>
#include <string_view>
#include <vector>

namespace marivelle_settings::app {

// Extra vertical space of `pixels` beyond the usual gap between two rows.
void vspace(float pixels);

// A check box bound to `flag` with its description below in small grey text.
// True only in the frame in which a click changed the flag; the caller marks
// the field then.
bool bool_row(std::string_view label, std::string_view description, bool& flag);

// A label at the left and a button at the right edge of the row; true when
// the button was clicked.
bool label_with_button(std::string_view label, std::string_view button);

// "• {message}" in the severity's colour for every issue of `field`.
void issue_lines(const std::vector<config_document::Issue>& issues, config_document::FieldId field);

}  // namespace marivelle_settings::app
