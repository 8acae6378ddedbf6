// The window's two looks: a dark and a light palette over the toolkit's stock
// styles, larger text and roomier spacing. The accent red outlines hovered and
// pressed widgets and marks the selection.
#pragma once

#include <cstdint>

struct ImVec4;

namespace marivelle_settings::theme {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
  ImVec4 vec() const;
  std::uint32_t packed() const;  // the toolkit's packed colour
};

constexpr Rgba hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb), alpha};
}

// Colours the window uses whatever the palette.
inline constexpr Rgba MUTED = hex(0x6B7280);
inline constexpr Rgba AMBER = hex(0xB45309);
inline constexpr Rgba RED = hex(0xB91C1C);
inline constexpr Rgba GREEN = hex(0x15803D);
inline constexpr Rgba ACCENT = hex(0xD42A22);
inline constexpr Rgba WHITE = hex(0xFFFFFF);

struct Stroke {
  float width = 0;
  Rgba color;
  bool operator==(const Stroke&) const = default;
};

struct Shadow {
  Rgba color;
  float dx = 0, dy = 0, blur = 0, spread = 0;
  bool operator==(const Shadow&) const = default;
};

// One state of a widget: at rest, hovered, pressed, open, or not interactive.
struct WidgetLook {
  Rgba bg_fill, weak_bg_fill;
  Stroke bg_stroke, fg_stroke;
  float rounding = 0, expansion = 0;
  bool operator==(const WidgetLook&) const = default;
};

struct Palette {
  Rgba panel_fill, window_fill;
  Stroke window_stroke;
  float window_rounding = 12, menu_rounding = 12;
  Shadow window_shadow, popup_shadow;
  WidgetLook noninteractive, inactive, hovered, active, open;
  Rgba selection_bg;
  Stroke selection_stroke;
  Rgba hyperlink, faint_bg, extreme_bg, code_bg, warn_text, error_text;
  Stroke text_cursor;
  float cursor_on_s = 0.5f, cursor_off_s = 0.5f;
  bool operator==(const Palette&) const = default;
};

const Palette& dark_palette();
const Palette& light_palette();
inline const Palette& palette(bool dark) { return dark ? dark_palette() : light_palette(); }

// Text sizes in pixels.
inline constexpr float SMALL_SIZE = 12, BODY_SIZE = 14, BUTTON_SIZE = 14, HEADING_SIZE = 20,
                       SECTION_SIZE = 16, MONOSPACE_SIZE = 13, MONOSPACE_LARGE_SIZE = 16;
// Spacing in pixels.
inline constexpr float ITEM_SPACING_X = 8, ITEM_SPACING_Y = 8, BUTTON_PADDING_X = 12, BUTTON_PADDING_Y = 6,
                       INTERACT_HEIGHT = 30, INDENT = 18;

// Replaces the current toolkit context's style by the stock dark or light style
// with this palette, sizes and spacing. Each call starts again from the stock
// style, so switching back and forth always gives the same values.
void apply(bool dark);
// The palette of the last apply (dark before any).
const Palette& current();
bool current_is_dark();

}  // namespace marivelle_settings::theme
