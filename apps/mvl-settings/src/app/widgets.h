// Small drawing helpers over the toolkit, in the window's text styles.
#pragma once

#include <config_document/validate.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "theme/theme.h"

namespace marivelle_settings::app::ui {

void text(std::string_view s);
void colored(std::string_view s, theme::Rgba color);
// Wrapped at the right edge of the current region.
void colored_wrapped(std::string_view s, theme::Rgba color);
void small(std::string_view s, theme::Rgba color = theme::MUTED);
// The palette's strong text colour.
void strong(std::string_view s);
void heading(std::string_view s);
void monospace(std::string_view s);
// Monospace text wrapped at the right edge of the current region; a path
// without spaces breaks where the line is full.
void monospace_wrapped(std::string_view s);
// Extra space before the next item: one item spacing and `pixels` more, or
// less when `pixels` is negative.
void space(float pixels);
// `text` as it fits in `max_width` points in the current font: whole when it
// fits, else its start and end around "…", as much of each as fits. A letter
// keeps its combining marks. Nothing fits: "…" alone.
std::string shorten_middle(std::string_view text, float max_width);
// The same for text wrapped at `wrap_width`: whole when its lines fit in
// `max_height` points, else shortened in the middle until they do.
std::string shorten_middle_wrapped(std::string_view text, float wrap_width, float max_height);
// A tooltip of the last item while it is hovered, wrapped at a fixed width.
void tooltip(std::string_view text);
// The widgets below are drawn in the palette's look of the state they are in:
// at rest, hovered, pressed, open (a combo box's list) or, when disabled, not
// interactive; hovered and pressed ones are outlined in the accent red.

// A button; a disabled one never reports a click.
bool button(std::string_view label, bool enabled = true);
// A button without vertical padding, for rows of text.
bool small_button(std::string_view label);
// Width a button with this label takes.
float button_width(std::string_view label);
// A button with its own fill and text colour.
bool filled_button(std::string_view label, theme::Rgba fill, theme::Rgba text, bool enabled = true);
// A row that can be selected, `size` large (zero: as wide as the region, as
// high as its text); `shown`, when given, is drawn as its text in place of
// the label, which then only names it. True when clicked.
bool selectable(std::string_view label, bool selected, ImVec2 size = ImVec2(0, 0),
                std::string_view shown = {});
// A header that opens and closes the part under it; true while open.
bool collapsing_header(std::string_view label);
// A whole number in [0, max] that the mouse drags or the user types, shown
// with `format`; true when it changed.
bool drag_value(std::string_view id, std::uint32_t& value, std::uint32_t max, const char* format,
                float width);

// The colour of an issue line: red, amber or grey.
theme::Rgba severity_color(config_document::Severity severity);

// A section heading: 10 points above it, the title in the section size and
// strong, 2 points under it.
void section(std::string_view title);
// Small grey text wrapped at the right edge of the current region.
void small_wrapped(std::string_view s, theme::Rgba color = theme::MUTED);

// Where the widget after a row label starts, from the row's start, unless the
// label is longer.
inline constexpr float LABEL_COLUMN = 110;
// A label on the text line of the widgets beside it; the next widget goes on
// the same row at `column`.
void row_label(std::string_view s, float column = LABEL_COLUMN);

// The side of a check box's box: a little smaller than a button.
inline constexpr float CHECK_BOX_SIZE = 22;
// A check box bound to `flag`; true only when a click changed it. A disabled
// one shows the flag and never changes it.
bool check_box(std::string_view label, bool& flag, bool enabled = true);

// A one-line text field editing `text`, `width` wide, showing `hint` while
// empty; true when the user changed the text in this frame.
bool input_text(std::string_view id, std::string& text, std::string_view hint, float width);
// The same field, true instead in the frame in which the user pressed Enter
// in it (which ends its editing).
bool input_text_entered(std::string_view id, std::string& text, std::string_view hint, float width);

// After the window changed what the field being edited is bound to (a save
// wrote it, sorted and trimmed): when that field is next drawn, it takes its
// text again from what it edits (a text that changed with the caret at its
// end), and Escape returns it to that text rather than to the one from before.
void retake_edited_text();
// Whatever control is held or being edited lets go, so that nothing it held
// reaches the draft that replaced the one it was editing.
void let_go();
// A read-only text box in monospace, as wide as the region and `rows` lines
// high, that scrolls and lets the user select and copy.
void text_view(std::string_view id, std::string text, float rows);

// A combo box of the given toolkit id (no label) showing `shown` while
// closed; true while its list is open, then end it with ImGui::EndCombo.
bool begin_combo(std::string_view id, std::string_view shown, float width);

inline constexpr float CHOICE_WIDTH = 220;

// A three-way choice of an optional flag: "Theo mặc định", "Bật", "Tắt".
// True when the user picked another value.
bool tri_bool(std::string_view id, std::optional<bool>& value, float width = CHOICE_WIDTH);

// (value, text shown) of one entry of a choice list.
using Option = std::pair<std::string_view, std::string_view>;
// A choice of an optional text among `options`, with "Kế thừa" first for the
// unset value. A value outside the options is shown as it is and kept until
// the user picks an entry; an empty text is taken for unset. True when the
// value changed.
bool combo_optional_string(std::string_view id, std::optional<std::string>& value,
                           std::span<const Option> options, float width = CHOICE_WIDTH);

// A frame around what is drawn while it lives: 6 points of margin inside,
// the outline and rounding of non-interactive widgets, no fill; at least
// `min_width` wide. Widgets that fill the width and long lines of text stop
// at the inner margin.
class GroupBox {
 public:
  explicit GroupBox(float min_width = 0);
  ~GroupBox();
  GroupBox(const GroupBox&) = delete;
  GroupBox& operator=(const GroupBox&) = delete;
  static constexpr float MARGIN = 6;

 private:
  ImVec2 start_;
  float min_width_;
  float work_right_ = 0, content_right_ = 0;
};

}  // namespace marivelle_settings::app::ui
