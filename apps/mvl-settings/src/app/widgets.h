// Small drawing helpers over the toolkit, in the window's text styles.
#pragma once

#include <string_view>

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
void space(float pixels);
// A button in the palette's widget text colour; a disabled one never reports a click.
bool button(std::string_view label, bool enabled = true);
// Width a button with this label takes.
float button_width(std::string_view label);
// A button with its own fill and text colour.
bool filled_button(std::string_view label, theme::Rgba fill, theme::Rgba text, bool enabled = true);

}  // namespace marivelle_settings::app::ui
