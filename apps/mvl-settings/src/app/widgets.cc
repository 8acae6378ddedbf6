#include "app/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/fonts.h"

namespace marivelle_settings::app::ui {
namespace {

constexpr float TOOLTIP_WIDTH = 480;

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

void monospace_wrapped(std::string_view s) {
  ImGui::PushFont(fonts::get(fonts::Style::Monospace));
  ImGui::PushTextWrapPos(0.0f);
  unformatted(s);
  ImGui::PopTextWrapPos();
  ImGui::PopFont();
}

void space(float pixels) { ImGui::Dummy(ImVec2(0.0f, pixels)); }

std::string shorten_middle(std::string_view text, float max_width) {
  auto width = [](std::string_view s) { return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x; };
  if (width(text) <= max_width) return std::string(text);
  // Where each letter starts, its combining marks counted with it; the text's
  // end closes the last one.
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    if (!unicode::is_mark(unicode::decode_next(text, pos)) || starts.empty()) starts.push_back(at);
  }
  const std::size_t letters = starts.size();
  starts.push_back(text.size());
  // `kept` letters: the larger half from the start, the rest from the end.
  auto shortened = [&](std::size_t kept) {
    const std::size_t head = (kept + 1) / 2, tail = kept / 2;
    std::string out(text.substr(0, starts[head]));
    out += "…";
    out += text.substr(starts[letters - tail]);
    return out;
  };
  // Without kerning the width grows with every letter kept: the most that
  // fits is found by halving.
  std::size_t fits = 0, over = letters;
  while (over - fits > 1) {
    const std::size_t mid = fits + (over - fits) / 2;
    (width(shortened(mid)) <= max_width ? fits : over) = mid;
  }
  return shortened(fits);
}

void tooltip(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(TOOLTIP_WIDTH);
  unformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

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

theme::Rgba severity_color(config_document::Severity severity) {
  switch (severity) {
    case config_document::Severity::Error: return theme::RED;
    case config_document::Severity::Warning: return theme::AMBER;
    case config_document::Severity::Info: break;
  }
  return theme::MUTED;
}

void section(std::string_view title) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 10);
  ImGui::PushFont(fonts::get(fonts::Style::Section));
  strong(title);
  ImGui::PopFont();
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2);
}

void small_wrapped(std::string_view s, theme::Rgba color) {
  ImGui::PushFont(fonts::get(fonts::Style::Small));
  colored_wrapped(s, color);
  ImGui::PopFont();
}

void row_label(std::string_view s, float column) {
  ImGui::AlignTextToFramePadding();
  const float left = ImGui::GetCursorPosX();
  text(s);
  ImGui::SameLine();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), left + column));
}

bool check_box(std::string_view label, bool& flag, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  // A box a little smaller than a button, as tall as a line of text and some.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, (CHECK_BOX_SIZE - ImGui::GetFontSize()) / 2));
  const bool changed = ImGui::Checkbox(label_of(label).c_str(), &flag);
  ImGui::PopStyleVar();
  ImGui::EndDisabled();
  return changed && enabled;
}

bool input_text(std::string_view id, std::string& text, std::string_view hint, float width) {
  const std::string label = "##" + std::string(id);
  const std::string hint_text(hint);
  ImGui::SetNextItemWidth(width);
  return ImGui::InputTextWithHint(
      label.c_str(), hint_text.c_str(), text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
      [](ImGuiInputTextCallbackData* data) {
        auto* str = static_cast<std::string*>(data->UserData);
        if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
          str->resize(static_cast<std::size_t>(data->BufTextLen));
          data->Buf = str->data();
        }
        return 0;
      },
      &text);
}

bool begin_combo(std::string_view id, std::string_view shown, float width) {
  const std::string label = "##" + std::string(id);
  const std::string preview(shown);
  const ImGuiID item = ImGui::GetID(label.c_str());
  ImGui::SetNextItemWidth(width);
  const bool open = ImGui::BeginCombo(label.c_str(), preview.c_str());
  // The toolkit names buttons and fields to its item hooks but not combo
  // boxes; naming them here lets a test open one by its id.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  IMGUI_TEST_ENGINE_ITEM_INFO(item, label.c_str(), 0);
  (void)g;
  return open;
}

bool tri_bool(std::string_view id, std::optional<bool>& value, float width) {
  static constexpr std::pair<std::optional<bool>, std::string_view> ENTRIES[] = {
      {std::nullopt, "Theo mặc định"}, {true, "Bật"}, {false, "Tắt"}};
  const std::optional<bool> before = value;
  const std::string_view shown = value ? (*value ? "Bật" : "Tắt") : "Theo mặc định";
  if (begin_combo(id, shown, width)) {
    for (const auto& [entry, text] : ENTRIES) {
      if (ImGui::Selectable(std::string(text).c_str(), value == entry)) value = entry;
    }
    ImGui::EndCombo();
  }
  return value != before;
}

bool combo_optional_string(std::string_view id, std::optional<std::string>& value,
                           std::span<const Option> options, float width) {
  std::string working = value.value_or("");
  std::string_view shown = "Kế thừa";
  if (value) {
    shown = *value;
    for (const auto& [option, text] : options) {
      if (option == *value) {
        shown = text;
        break;
      }
    }
  }
  if (begin_combo(id, shown, width)) {
    if (ImGui::Selectable("Kế thừa", working.empty())) working.clear();
    for (const auto& [option, text] : options) {
      if (ImGui::Selectable(std::string(text).c_str(), working == option)) working = option;
    }
    ImGui::EndCombo();
  }
  // An empty text means unset: a stored empty value becomes unset at once.
  std::optional<std::string> after;
  if (!working.empty()) after = std::move(working);
  if (after == value) return false;
  value = std::move(after);
  return true;
}

GroupBox::GroupBox(float min_width) : start_(ImGui::GetCursorScreenPos()), min_width_(min_width) {
  // Full-width widgets inside (headers, wrapped text, lists) end at the margin.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  work_right_ = window->WorkRect.Max.x;
  content_right_ = window->ContentRegionRect.Max.x;
  window->WorkRect.Max.x -= MARGIN;
  window->ContentRegionRect.Max.x -= MARGIN;
  ImGui::SetCursorScreenPos(ImVec2(start_.x + MARGIN, start_.y + MARGIN));
  ImGui::BeginGroup();
  // So does any text too long for the line: it wraps there.
  ImGui::PushTextWrapPos(0.0f);
}

GroupBox::~GroupBox() {
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->WorkRect.Max.x = work_right_;
  window->ContentRegionRect.Max.x = content_right_;
  const ImVec2 inner = ImGui::GetItemRectMax();
  const ImVec2 end(std::max(inner.x + MARGIN, start_.x + min_width_), inner.y + MARGIN);
  const theme::WidgetLook& look = theme::current().noninteractive;
  ImGui::GetWindowDrawList()->AddRect(start_, end, look.bg_stroke.color.packed(), look.rounding, 0,
                                      std::max(1.0f, look.bg_stroke.width));
  ImGui::SetCursorScreenPos(start_);
  ImGui::Dummy(ImVec2(end.x - start_.x, end.y - start_.y));
}

}  // namespace marivelle_settings::app::ui
