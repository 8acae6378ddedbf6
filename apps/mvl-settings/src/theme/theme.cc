#include "theme/theme.h"

#include <imgui.h>

namespace marivelle_settings::theme {
namespace {

constexpr Stroke stroke(float width, std::uint32_t rgb) { return {width, hex(rgb)}; }

Palette make_dark() {
  Palette p;
  p.panel_fill = hex(0x1A1D24);
  p.window_fill = hex(0x22262F);
  p.window_stroke = stroke(1.0f, 0x3C3C3C);
  p.window_shadow = {hex(0x000000, 96), 10, 20, 15, 0};
  p.popup_shadow = {hex(0x000000, 96), 6, 10, 8, 0};
  p.noninteractive = {hex(0x22262F), hex(0x1B1B1B), stroke(1.0f, 0x3A404C), stroke(1.0f, 0x8C8C8C), 2, 0};
  p.inactive = {hex(0x2A2F3A), hex(0x2A2F3A), {0.0f, hex(0x000000, 0)}, stroke(1.0f, 0xB4B4B4), 2, 0};
  p.hovered = {hex(0x333946), hex(0x333946), stroke(1.0f, 0xD42A22), stroke(1.5f, 0xF0F0F0), 3, 1};
  p.active = {hex(0x3A404C), hex(0x3A404C), stroke(1.0f, 0xD42A22), stroke(2.0f, 0xFFFFFF), 2, 1};
  p.open = {hex(0x1B1B1B), hex(0x2D2D2D), stroke(1.0f, 0x3C3C3C), stroke(1.0f, 0xD2D2D2), 2, 0};
  p.selection_bg = hex(0xD42A22, 89);
  p.selection_stroke = stroke(1.0f, 0xD42A22);
  p.hyperlink = hex(0xFFB800);
  p.faint_bg = hex(0x22262F);
  p.extreme_bg = hex(0x15181E);
  p.code_bg = hex(0x404040);
  p.warn_text = hex(0xFFB800);
  p.error_text = hex(0xF87171);
  p.text_cursor = stroke(2.0f, 0xC0DEFF);
  return p;
}

Palette make_light() {
  Palette p;
  p.panel_fill = hex(0xFBF6EE);
  p.window_fill = hex(0xFFFFFF);
  p.window_stroke = stroke(1.0f, 0xBEBEBE);
  p.window_shadow = {hex(0x000000, 25), 10, 20, 15, 0};
  p.popup_shadow = {hex(0x000000, 25), 6, 10, 8, 0};
  p.noninteractive = {hex(0xFFFFFF), hex(0xF8F8F8), stroke(1.0f, 0xE8DDD0), stroke(1.0f, 0x1F2430), 2, 0};
  p.inactive = {hex(0xFFF8EC), hex(0xFFFFFF), stroke(1.0f, 0xE8DDD0), stroke(1.0f, 0x1F2430), 2, 0};
  p.hovered = {hex(0xFFF8EC), hex(0xFFF8EC), stroke(1.0f, 0xD42A22), stroke(1.0f, 0xB3140F), 3, 1};
  p.active = {hex(0xFFF8EC), hex(0xFFF8EC), stroke(1.0f, 0xD42A22), stroke(1.0f, 0xB3140F), 2, 1};
  p.open = {hex(0xDCDCDC), hex(0xDCDCDC), stroke(1.0f, 0xA0A0A0), stroke(1.0f, 0x000000), 2, 0};
  p.selection_bg = hex(0xD42A22, 56);
  p.selection_stroke = stroke(1.0f, 0xD42A22);
  p.hyperlink = hex(0xD42A22);
  p.faint_bg = hex(0xFFF8EC);
  p.extreme_bg = hex(0xFFF8EC);
  p.code_bg = hex(0xE6E6E6);
  p.warn_text = hex(0xB45309);
  p.error_text = hex(0xB91C1C);
  p.text_cursor = stroke(2.0f, 0x00537D);
  return p;
}

bool applied_dark = true;

}  // namespace

ImVec4 Rgba::vec() const { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
std::uint32_t Rgba::packed() const { return IM_COL32(r, g, b, a); }

const Palette& dark_palette() {
  static const Palette p = make_dark();
  return p;
}
const Palette& light_palette() {
  static const Palette p = make_light();
  return p;
}

const Palette& current() { return palette(applied_dark); }
bool current_is_dark() { return applied_dark; }

void apply(bool dark) {
  applied_dark = dark;
  const Palette& p = palette(dark);
  ImGuiStyle style;  // stock sizes
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }

  style.ItemSpacing = ImVec2(ITEM_SPACING_X, ITEM_SPACING_Y);
  style.ItemInnerSpacing = ImVec2(ITEM_SPACING_X, ITEM_SPACING_Y / 2);
  // A frame is the text height plus twice the vertical padding: 14 + 2 * 8 = 30.
  style.FramePadding = ImVec2(BUTTON_PADDING_X, (INTERACT_HEIGHT - BODY_SIZE) / 2);
  style.IndentSpacing = INDENT;
  style.WindowPadding = ImVec2(8, 8);
  style.WindowRounding = p.window_rounding;
  style.PopupRounding = p.menu_rounding;
  style.ChildRounding = p.noninteractive.rounding;
  style.FrameRounding = p.inactive.rounding;
  style.GrabRounding = p.inactive.rounding;
  style.ScrollbarRounding = p.inactive.rounding;
  style.WindowBorderSize = p.window_stroke.width;
  style.PopupBorderSize = p.window_stroke.width;
  // The toolkit outlines every frame alike, in the windows' outline colour;
  // the widget helpers outline each widget in its state's stroke instead.
  style.FrameBorderSize = 0;
  style.WindowTitleAlign = ImVec2(0.5f, 0.5f);

  // The toolkit's own colour slots take the values it can draw for any
  // widget. What differs by kind of widget or by state (the fill of text
  // fields, each state's text colour and outline, the open combo box, the
  // look of disabled widgets) the widget helpers draw (app/widgets.h).
  // Beyond the toolkit: soft shadows under windows and popups; a text cursor
  // of its own colour, width or blinking (it is drawn in the text's colour,
  // one point wide, on the toolkit's fixed blink); the stroke width of text;
  // hyperlinks, code text and warning or error text, which it has no style
  // for (the window's own warnings and errors keep their fixed colours).
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = p.noninteractive.fg_stroke.color.vec();
  c[ImGuiCol_WindowBg] = p.panel_fill.vec();
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = p.window_fill.vec();
  c[ImGuiCol_Border] = p.window_stroke.color.vec();
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = p.inactive.bg_fill.vec();
  c[ImGuiCol_FrameBgHovered] = p.hovered.bg_fill.vec();
  c[ImGuiCol_FrameBgActive] = p.active.bg_fill.vec();
  c[ImGuiCol_TitleBg] = p.window_fill.vec();
  c[ImGuiCol_TitleBgActive] = p.window_fill.vec();
  c[ImGuiCol_TitleBgCollapsed] = p.window_fill.vec();
  c[ImGuiCol_ScrollbarBg] = p.extreme_bg.vec();
  c[ImGuiCol_CheckMark] = p.inactive.fg_stroke.color.vec();
  c[ImGuiCol_Button] = p.inactive.weak_bg_fill.vec();
  c[ImGuiCol_ButtonHovered] = p.hovered.weak_bg_fill.vec();
  c[ImGuiCol_ButtonActive] = p.active.weak_bg_fill.vec();
  c[ImGuiCol_Header] = p.selection_bg.vec();
  c[ImGuiCol_HeaderHovered] = p.hovered.bg_fill.vec();
  c[ImGuiCol_HeaderActive] = p.active.bg_fill.vec();
  c[ImGuiCol_Separator] = p.noninteractive.bg_stroke.color.vec();
  c[ImGuiCol_TextSelectedBg] = p.selection_bg.vec();
  c[ImGuiCol_NavHighlight] = ACCENT.vec();
  c[ImGuiCol_TableRowBgAlt] = p.faint_bg.vec();
  ImGui::GetStyle() = style;
}

}  // namespace marivelle_settings::theme
