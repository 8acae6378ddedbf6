// The fixed frame of the window: header, tab buttons, status bar and the
// scrolled body of the current tab.
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/settings_app.h"
#include "app/widgets.h"
#include "fonts/fonts.h"

namespace marivelle_settings::app {
namespace {

using config_document::Severity;

// The box of each tab button; the icon and label are centred inside it by hand in side_panel.
constexpr float TAB_BUTTON_WIDTH = 176, TAB_BUTTON_HEIGHT = 32;
// Every panel is fixed and undecorated; focusing one never raises it over other toolkit windows,
// and the wheel does not scroll the panel itself.
constexpr ImGuiWindowFlags PANEL = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoScrollWithMouse;

// A panel: a borderless toolkit window fixed at a place, in the panel colour.
bool begin_panel(const char* id, ImVec2 pos, ImVec2 size, ImGuiWindowFlags extra = 0) {
  ImGui::SetNextWindowPos(pos);
  // With auto-resize the width is pinned by equal minimum and maximum and the height follows the
  // content, at least 20; callers pass height 0 in that case.
  if (extra & ImGuiWindowFlags_AlwaysAutoResize) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 20), ImVec2(size.x, FLT_MAX));
  } else {
    ImGui::SetNextWindowSize(size);
  }
  // The style is pushed only around Begin, so the panel's contents draw with the normal style;
  // callers call End whatever Begin returns.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::current().panel_fill.vec());
  const bool open = ImGui::Begin(id, nullptr, PANEL | extra);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  return open;
}

void separator_line(ImVec2 a, ImVec2 b) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // A full-screen clip lets the line sit on the window's edge, where the window's own clip
  // rectangle could cut it.
  draw->PushClipRectFullScreen();
  draw->AddLine(a, b, theme::current().noninteractive.bg_stroke.color.packed(), 1.0f);
  draw->PopClipRect();
}

// Counts issues of exactly that severity.
std::size_t count(const std::vector<Issue>& issues, Severity severity) {
  return static_cast<std::size_t>(
      std::count_if(issues.begin(), issues.end(), [&](const Issue& i) { return i.severity == severity; }));
}

}  // namespace

// Order matters: top_panel sets top_height_, which side_panel and central use in this frame;
// bottom_panel places itself by the bottom_height_ of the previous frame and then updates it for
// central.
void SettingsApp::draw_panels() {
  top_panel();
  side_panel();
  bottom_panel();
  central();
}

void SettingsApp::top_panel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  if (begin_panel("##top", ImVec2(0, 0), ImVec2(display.x, 0), ImGuiWindowFlags_AlwaysAutoResize)) {
    // Subtracting the item spacing that the next item adds leaves a gap of exactly 6.
    ui::space(6 - ImGui::GetStyle().ItemSpacing.y);
    // Header row, vertically centred on the buttons' frame height.
    const float row_y = ImGui::GetCursorPosY();
    const float frame_h = ImGui::GetFrameHeight();
    ImGui::PushFont(fonts::get(fonts::Style::Heading));
    ImGui::SetCursorPosY(row_y + (frame_h - ImGui::GetTextLineHeight()) / 2);
    ui::strong("Marivelle");
    ImGui::PopFont();
    auto same_line_centred = [&] {
      ImGui::SameLine();
      ImGui::SetCursorPosY(row_y + (frame_h - ImGui::GetTextLineHeight()) / 2);
    };
    same_line_centred();
    ui::colored("Cấu hình", theme::MUTED);
    if (doc.is_dirty()) {
      same_line_centred();
      ui::colored("● Chưa lưu", theme::AMBER);
    }
    // Right-aligned buttons, Save at the right edge.
    const std::string_view theme_label = dark ? "Giao diện sáng" : "Giao diện tối";
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float buttons =
        ui::button_width(theme_label) + ui::button_width("Tải lại") + ui::button_width("Lưu") + 2 * spacing;
    // buttons is the width of the three buttons plus their two gaps; the group sits flush right
    // unless the header texts already reach past that point, then it follows them.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - buttons));
    // Buttons start at the row's top; only the texts were moved down.
    ImGui::SetCursorPosY(row_y);
    if (ui::button(theme_label)) {
      dark = !dark;
      theme::apply(dark);
      persist_prefs();
    }
    ImGui::SameLine();
    if (ui::button("Tải lại")) request_reload();
    ImGui::SameLine();
    // Save only records the request in pending.
    if (ui::filled_button("Lưu", theme::ACCENT, theme::WHITE, save_enabled())) pending = PendingAction::Save;
    ui::space(4 - ImGui::GetStyle().ItemSpacing.y);
    banners();
    if (info) ui::small_wrapped(*info);
    // Read after the content so it is the auto-sized height; the side, bottom and central panels
    // and the toast place themselves by it.
    top_height_ = ImGui::GetWindowHeight();
    // Half a pixel inside the bottom edge, so the one-pixel line lands on a pixel row.
    separator_line(ImVec2(0, top_height_ - 0.5f), ImVec2(display.x, top_height_ - 0.5f));
  }
  ImGui::End();
}

void SettingsApp::side_panel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Clamped at zero when the header is taller than the display.
  const float height = std::max(0.0f, display.y - top_height_);
  if (begin_panel("##side", ImVec2(0, top_height_), ImVec2(SIDE_WIDTH, height))) {
    ui::space(10 - ImGui::GetStyle().ItemSpacing.y);
    for (Tab each : ALL_TABS) {
      const bool current = each == tab;
      // In the dark theme the current tab is white and the others light grey; the light theme uses
      // one dark colour for every tab.
      const theme::Rgba color = dark ? (current ? theme::WHITE : theme::hex(0xD8DCE4)) : theme::hex(0x1F2430);
      // The toolkit tints glyphs with the text colour; the colour icon is drawn
      // untinted beside the label, so the button's own label is only its id.
      const std::string icon(tab_icon(each)), text = "  " + std::string(tab_label(each));
      // Everything after "##" is hidden, so the selectable draws no label but each tab keeps its
      // own id.
      const std::string id = "##" + icon + text;
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (ui::selectable(id, current, ImVec2(TAB_BUTTON_WIDTH, TAB_BUTTON_HEIGHT))) {
        tab = each;
        persist_prefs();
      }
      ImFont* font = ImGui::GetFont();
      const float icon_w = ImGui::CalcTextSize(icon.c_str()).x, text_w = ImGui::CalcTextSize(text.c_str()).x;
      // Centres icon and text together, rounded to whole pixels: width 176, icon 16 and text 80
      // give an x offset of 40.
      const ImVec2 pos(std::round(at.x + (TAB_BUTTON_WIDTH - icon_w - text_w) / 2),
                       std::round(at.y + (TAB_BUTTON_HEIGHT - ImGui::GetFontSize()) / 2));
      ImDrawList* draw = ImGui::GetWindowDrawList();
      // Only a glyph the font has, at code point U+1F000 or above, is drawn in white so its own
      // colours show; any other icon takes the label colour.
      const bool coloured_icon =
          font->FindGlyphNoFallback(static_cast<ImWchar>(unicode::decode_utf8(icon)[0])) &&
          unicode::decode_utf8(icon)[0] >= 0x1F000;
      draw->AddText(pos, coloured_icon ? IM_COL32_WHITE : color.packed(), icon.c_str());
      draw->AddText(ImVec2(pos.x + icon_w, pos.y), color.packed(), text.c_str());
    }
    // Bottom-up: the version at the bottom edge, the status above it.
    ImGui::PushFont(fonts::get(fonts::Style::Small));
    const float line = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    const float bottom = ImGui::GetWindowHeight() - ImGui::GetStyle().WindowPadding.y;
    // Two small lines and one gap above the bottom padding, but never above where the tab buttons
    // ended.
    ImGui::SetCursorPosY(
        std::max(ImGui::GetCursorPosY(), bottom - 2 * line - ImGui::GetStyle().ItemSpacing.y));
    if (read_only) {
      ui::small("Chỉ đọc", theme::RED);
    } else {
      ui::small("Sẵn sàng", theme::GREEN);
    }
    std::string version = "v";
    version += VERSION_TEXT;
    ui::small(version);
    // Vertical rule half a pixel inside the side panel's right edge, from the header down to the
    // display's bottom.
    separator_line(ImVec2(SIDE_WIDTH - 0.5f, top_height_), ImVec2(SIDE_WIDTH - 0.5f, display.y));
  }
  ImGui::End();
}

void SettingsApp::bottom_panel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = std::max(0.0f, display.x - SIDE_WIDTH);
  // Nothing in the status bar takes the keyboard: Ctrl+Tab passes it by.
  if (begin_panel("##bottom", ImVec2(SIDE_WIDTH, display.y - bottom_height_), ImVec2(width, 0),
                  ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoNavFocus)) {
    ui::space(2 - ImGui::GetStyle().ItemSpacing.y);
    const float row_y = ImGui::GetCursorPosY();
    // Right to left: errors at the edge, then warnings, then the schema.
    const std::size_t errors = count(issues, Severity::Error), warnings = count(issues, Severity::Warning);
    const std::string error_text = std::to_string(errors) + " lỗi";
    const std::string warning_text = std::to_string(warnings) + " cảnh báo";
    const std::string schema_text = "schema " + std::to_string(doc.draft().config.schema_version);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushFont(fonts::get(fonts::Style::Small));
    float total = ImGui::CalcTextSize(schema_text.c_str()).x;
    ImGui::PopFont();
    // total is the width of the right-hand group: the schema text in the small font, plus each
    // non-zero count and its gap in the current font the counts are drawn in.
    if (errors) total += spacing + ImGui::CalcTextSize(error_text.c_str()).x;
    if (warnings) total += spacing + ImGui::CalcTextSize(warning_text.c_str()).x;
    // The counts decide whether the draft can be saved, so they always show
    // whole: a path too long for the rest of the row gives up its middle, and
    // its tooltip shows it all.
    const float counts_x = ImGui::GetWindowContentRegionMax().x - total;
    // The sanitised path is both measured and shown, and the tooltip test compares against it.
    const std::string path = unicode::sanitize_utf8(doc.path());
    ImGui::PushFont(fonts::get(fonts::Style::Small));
    // Room for the path runs from the cursor to one gap before the counts, measured in the small
    // font it is drawn in.
    const std::string shown = ui::shorten_middle(path, counts_x - spacing - ImGui::GetCursorPosX());
    ImGui::PopFont();
    ui::small(shown);
    if (shown != path) ui::tooltip(path);
    // If the path still reaches past counts_x the counts follow it rather than overlap it.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), counts_x));
    // The small schema text sits one pixel lower than the coloured counts at row_y.
    ImGui::SetCursorPosY(row_y + 1);
    ui::small(schema_text);
    if (warnings) {
      ImGui::SameLine();
      ImGui::SetCursorPosY(row_y);
      ui::colored(warning_text, theme::AMBER);
    }
    if (errors) {
      ImGui::SameLine();
      ImGui::SetCursorPosY(row_y);
      ui::colored(error_text, theme::RED);
    }
    // Kept for next frame's placement of this panel and for central and the toast.
    bottom_height_ = ImGui::GetWindowHeight();
    const float top = display.y - bottom_height_;
    separator_line(ImVec2(SIDE_WIDTH, top + 0.5f), ImVec2(display.x, top + 0.5f));
  }
  ImGui::End();
}

void SettingsApp::central() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImVec2 size(std::max(0.0f, display.x - SIDE_WIDTH),
                    std::max(0.0f, display.y - top_height_ - bottom_height_));
  // Told whether the tab changed since the previous frame, before central_tab_ records the new
  // one.
  navigate_from_top("##central", central_tab_ != tab);
  central_tab_ = tab;
  if (begin_panel("##central", ImVec2(SIDE_WIDTH, top_height_), size)) {
    // Each tab keeps its own scroll offset.
    const std::string id = "scroll-" + std::string(canonical_name(tab));
    // Flattened: the arrow keys move from the panel into the tab's controls.
    ImGui::BeginChild(id.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_NavFlattened);
    switch (tab) {
      case Tab::Overview: overview_tab(); break;
      case Tab::Typing: typing_tab(); break;
      case Tab::Macros: macro_tab(); break;
      case Tab::Apps: apps_tab(); break;
      case Tab::Advanced: advanced_tab(); break;
      case Tab::Diagnostics: diagnostics_tab(); break;
    }
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace marivelle_settings::app
