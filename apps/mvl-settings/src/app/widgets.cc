#include "app/widgets.h"

#include <imgui.h>

#include <string>

#include "fonts/fonts.h"

namespace marivelle_settings::app::ui {
namespace {

void unformatted(std::string_view s) { ImGui::TextUnformatted(s.data(), s.data() + s.size()); }

// Toolkit ids end at "##"; labels are passed as they are.
std::string label_of(std::string_view s) { return std::string(s); }

}  // namespace

void text(std::string_view s) { unformatted(s); }

void colored(std::string_view s, theme::Rgba color) {
  ImGui::PushStyleColor(ImGuiCol_Text, color.vec());
  unformatted(s);
  ImGui::PopStyleColor();
}

void colored_wrapped(std::string_view s, theme::Rgba color) {
  ImGui::PushStyleColor(ImGuiCol_Text, color.vec());
  ImGui::PushTextWrapPos(0.0f);
  unformatted(s);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void small(std::string_view s, theme::Rgba color) {
  ImGui::PushFont(fonts::get(fonts::Style::Small));
  colored(s, color);
  ImGui::PopFont();
}

void strong(std::string_view s) { colored(s, theme::current().active.fg_stroke.color); }

void heading(std::string_view s) {
  ImGui::PushFont(fonts::get(fonts::Style::Heading));
  strong(s);
  ImGui::PopFont();
}

void monospace(std::string_view s) {
  ImGui::PushFont(fonts::get(fonts::Style::Monospace));
  unformatted(s);
  ImGui::PopFont();
}

void space(float pixels) { ImGui::Dummy(ImVec2(0.0f, pixels)); }

float button_width(std::string_view label) {
  std::string text(label);
  const auto end = text.find("##");
  return ImGui::CalcTextSize(text.c_str(), end == std::string::npos ? nullptr : text.c_str() + end).x +
         ImGui::GetStyle().FramePadding.x * 2;
}

bool button(std::string_view label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::current().inactive.fg_stroke.color.vec());
  const bool clicked = ImGui::Button(label_of(label).c_str());
  ImGui::PopStyleColor();
  ImGui::EndDisabled();
  return clicked && enabled;
}

bool filled_button(std::string_view label, theme::Rgba fill, theme::Rgba text, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  ImGui::PushStyleColor(ImGuiCol_Text, text.vec());
  ImGui::PushStyleColor(ImGuiCol_Button, fill.vec());
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill.vec());
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill.vec());
  ImGui::PushStyleColor(ImGuiCol_Border, theme::current().hovered.bg_stroke.color.vec());
  const bool clicked = ImGui::Button(label_of(label).c_str());
  ImGui::PopStyleColor(5);
  ImGui::EndDisabled();
  return clicked && enabled;
}

}  // namespace marivelle_settings::app::ui
