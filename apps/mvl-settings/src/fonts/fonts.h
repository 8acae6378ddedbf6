// The window's fonts: Be Vietnam Pro (embedded) for all proportional text, with
// DejaVu Sans merged in for the symbols it lacks and the four colour emoji of
// the tab buttons; the toolkit's built-in monospace font with Be Vietnam Pro
// behind it for every glyph it lacks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct ImFont;

namespace marivelle_settings::fonts {

enum class Style : std::uint8_t { Small, Body, Section, Heading, Monospace, MonospaceLarge };

// The embedded font file.
std::string_view be_vietnam_pro();

// Builds the current toolkit context's font atlas with one font per style;
// the body font becomes the default. Fallback fonts that are not installed are
// left out. Call once per context, before its first frame.
void install();

// The font of a style (after install).
ImFont* get(Style style);

// Code points the window can show: the ranges given to the atlas (pairs, zero
// terminated).
const std::vector<std::uint32_t>& glyph_ranges();

}  // namespace marivelle_settings::fonts
