#include "app/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fonts/fonts.h"

namespace marivelle_settings::app::ui {
namespace {

constexpr float TOOLTIP_WIDTH = 480;

void unformatted(std::string_view s) { ImGui::TextUnformatted(s.data(), s.data() + s.size()); }

// Toolkit ids end at "##"; labels are passed as they are.
std::string label_of(std::string_view s) { return std::string(s); }

// ---- Widgets in the palette's look of their state.
//
// The toolkit learns a widget's state (hovered, pressed) while it draws it, and
// takes its colours from one set shared by many kinds of widget. So a helper
// lets the toolkit draw the widget in stand-in colours and, once the state is
// known, gives the vertices the widget added the colours of its kind and
// state, then outlines its shape with the state's outline, grown by the
// state's expansion.

enum class State : std::uint8_t { NonInteractive, Inactive, Hovered, Active, Open };

// What a widget is filled with.
enum class Surface : std::uint8_t {
  Frame,  // check boxes, combo boxes, drag values: the state's fill (a combo box's arrow: the weak fill)
  Weak,   // buttons and collapsing headers: the state's weak fill
  Field,  // text fields: the extreme background whatever the state
  Row,    // selectable rows: filled only while selected, hovered or pressed
  Own,    // a button of its own colours: only the outline follows the state
};

// No palette colour comes near these.
constexpr ImU32 FILL_STAND_IN = IM_COL32(1, 2, 3, 255), WEAK_STAND_IN = IM_COL32(1, 2, 4, 255),
                TEXT_STAND_IN = IM_COL32(1, 2, 5, 255);

const theme::WidgetLook& look_of(State state) {
  const theme::Palette& p = theme::current();
  switch (state) {
    case State::NonInteractive: return p.noninteractive;
    case State::Hovered: return p.hovered;
    case State::Active: return p.active;
    case State::Open: return p.open;
    case State::Inactive: break;
  }
  return p.inactive;
}

// The state of the item just drawn.
State item_state(bool enabled) {
  if (!enabled) return State::NonInteractive;
  if (ImGui::IsItemActive()) return State::Active;
  return ImGui::IsItemHovered() ? State::Hovered : State::Inactive;
}

ImRect item_rect() { return ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }

// Replaces the stand-ins among the vertices of `draw` from `from` on; a
// vertex keeps the share of alpha it was drawn with (smoothed edges, the
// fading of disabled widgets).
void replace_stand_ins(ImDrawList& draw, int from, theme::Rgba fill, theme::Rgba weak, theme::Rgba text) {
  for (int i = from; i < draw.VtxBuffer.Size; ++i) {
    ImU32& col = draw.VtxBuffer[i].col;
    const ImU32 rgb = col & ~IM_COL32_A_MASK;
    theme::Rgba to;
    if (rgb == (FILL_STAND_IN & ~IM_COL32_A_MASK)) {
      to = fill;
    } else if (rgb == (WEAK_STAND_IN & ~IM_COL32_A_MASK)) {
      to = weak;
    } else if (rgb == (TEXT_STAND_IN & ~IM_COL32_A_MASK)) {
      to = text;
    } else {
      continue;
    }
    to.a = static_cast<std::uint8_t>(to.a * ((col >> IM_COL32_A_SHIFT) & 0xFF) / 255);
    col = to.packed();
  }
}

// One widget drawn in its state's look: construct it before the toolkit call,
// finish it after.
class Painted {
 public:
  explicit Painted(Surface surface, bool enabled = true)
      : surface_(surface),
        enabled_(enabled),
        draw_(ImGui::GetWindowDrawList()),
        start_(draw_->VtxBuffer.Size) {
    // Only a disabled widget opens a disabled scope: a combo box's list
    // begins inside the call and must not end inside one.
    if (!enabled_) ImGui::BeginDisabled();
    auto stand_in = [&](std::initializer_list<ImGuiCol> slots, ImU32 color) {
      for (ImGuiCol slot : slots) ImGui::PushStyleColor(slot, color);
      pushed_ += static_cast<int>(slots.size());
    };
    switch (surface_) {
      case Surface::Frame:
        stand_in({ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}, FILL_STAND_IN);
        stand_in({ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive}, WEAK_STAND_IN);
        stand_in({ImGuiCol_Text, ImGuiCol_CheckMark}, TEXT_STAND_IN);
        break;
      case Surface::Weak:
        stand_in({ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_Header,
                  ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive},
                 WEAK_STAND_IN);
        stand_in({ImGuiCol_Text}, TEXT_STAND_IN);
        break;
      case Surface::Field:
        stand_in({ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}, FILL_STAND_IN);
        stand_in({ImGuiCol_Text}, TEXT_STAND_IN);
        break;
      case Surface::Row:
        stand_in({ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive}, FILL_STAND_IN);
        stand_in({ImGuiCol_Text}, TEXT_STAND_IN);
        break;
      case Surface::Own: break;
    }
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;

  // Gives the widget its state's colours and outline. `inner`: a child
  // window the widget drew its inside into (a multi-line field).
  void finish(State state, const ImRect& shape, bool selected = false, ImDrawList* inner = nullptr) {
    ImGui::PopStyleColor(pushed_);
    const theme::Palette& p = theme::current();
    const theme::WidgetLook& look = look_of(state);
    const bool at_rest = state == State::Inactive || state == State::NonInteractive;
    theme::Rgba fill = surface_ == Surface::Weak ? look.weak_bg_fill : look.bg_fill;
    if (surface_ == Surface::Field) fill = p.extreme_bg;
    if (surface_ == Surface::Row && at_rest) fill = p.selection_bg;  // drawn only when selected
    // What a text field holds is the user's text, not a label: it keeps the
    // colour of text at rest while the field is hovered or edited.
    theme::Rgba text = look.fg_stroke.color;
    if (surface_ == Surface::Field && state != State::NonInteractive) text = p.inactive.fg_stroke.color;
    replace_stand_ins(*draw_, start_, fill, look.weak_bg_fill, text);
    if (inner) replace_stand_ins(*inner, 0, fill, look.weak_bg_fill, text);

    // Rows and buttons of their own colours show a frame only when it means
    // something: hovered, pressed, or a selected row.
    theme::Stroke outline = look.bg_stroke;
    if ((surface_ == Surface::Row || surface_ == Surface::Own) && at_rest) outline = {};
    if (surface_ == Surface::Row && selected && state == State::Inactive) outline = p.selection_stroke;
    if (outline.width > 0 && outline.color.a > 0) {
      ImRect grown = shape;
      grown.Expand(look.expansion);
      draw_->AddRect(grown.Min, grown.Max, ImGui::GetColorU32(outline.color.vec()), look.rounding, 0,
                     outline.width);
    }
    if (!enabled_) ImGui::EndDisabled();
  }

 private:
  Surface surface_;
  bool enabled_;
  ImDrawList* draw_;
  int start_;
  int pushed_ = 0;
};

int grow_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

bool plain_button(std::string_view label, bool enabled, Surface surface) {
  Painted painted(surface, enabled);
  const bool clicked = ImGui::Button(label_of(label).c_str());
  painted.finish(item_state(enabled), item_rect());
  return clicked && enabled;
}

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

void space(float pixels) {
  // An empty line adds one item spacing and its height; a negative height
  // counts as none, so the cursor goes back up by it.
  ImGui::Dummy(ImVec2(0.0f, std::max(pixels, 0.0f)));
  if (pixels < 0) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pixels);
}

namespace {

// `text` whole when `fits` takes it, else its start and end around "…", as
// much of each as `fits` takes; "…" alone when nothing does. A letter keeps
// its combining marks.
template <typename Fits>
std::string shorten_middle_to(std::string_view text, Fits fits) {
  if (fits(text)) return std::string(text);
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
  // Without kerning the text grows with every letter kept: the most that
  // fits is found by halving.
  std::size_t kept = 0, over = letters;
  while (over - kept > 1) {
    const std::size_t mid = kept + (over - kept) / 2;
    (fits(shortened(mid)) ? kept : over) = mid;
  }
  return shortened(kept);
}

}  // namespace

std::string shorten_middle(std::string_view text, float max_width) {
  return shorten_middle_to(text, [&](std::string_view s) {
    return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x <= max_width;
  });
}

std::string shorten_middle_wrapped(std::string_view text, float wrap_width, float max_height) {
  return shorten_middle_to(text, [&](std::string_view s) {
    return ImGui::CalcTextSize(s.data(), s.data() + s.size(), false, wrap_width).y <= max_height;
  });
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

bool button(std::string_view label, bool enabled) { return plain_button(label, enabled, Surface::Weak); }

bool small_button(std::string_view label) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
  const bool clicked = button(label);
  ImGui::PopStyleVar();
  return clicked;
}

bool filled_button(std::string_view label, theme::Rgba fill, theme::Rgba text, bool enabled) {
  ImGui::PushStyleColor(ImGuiCol_Text, text.vec());
  ImGui::PushStyleColor(ImGuiCol_Button, fill.vec());
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill.vec());
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill.vec());
  const bool clicked = plain_button(label, enabled, Surface::Own);
  ImGui::PopStyleColor(4);
  return clicked;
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
  // A box a little smaller than a button, as tall as a line of text and some.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, (CHECK_BOX_SIZE - ImGui::GetFontSize()) / 2));
  Painted painted(Surface::Frame, enabled);
  const bool changed = ImGui::Checkbox(label_of(label).c_str(), &flag);
  // The outline goes round the box, not the label.
  const ImVec2 box = ImGui::GetItemRectMin();
  painted.finish(item_state(enabled), ImRect(box.x, box.y, box.x + CHECK_BOX_SIZE, box.y + CHECK_BOX_SIZE));
  ImGui::PopStyleVar();
  return changed && enabled;
}

namespace {

// The text field asked to take its text again, until it is next drawn.
ImGuiID retaking = 0;

// The field being edited holds `text` from now on, and Escape returns it
// there. When that is another text, the caret goes to its end, and the
// toolkit's undo steps, which belong to the text it held, go.
void retake(ImGuiInputTextState& state, const std::string& text) {
  state.InitialTextA.resize(static_cast<int>(text.size()) + 1);
  std::memcpy(state.InitialTextA.Data, text.c_str(), text.size() + 1);
  ImVector<ImWchar> wide;
  wide.resize(static_cast<int>(text.size()) + 1);
  const char* end = nullptr;
  const int length = ImTextStrFromUtf8(wide.Data, wide.Size, text.c_str(), nullptr, &end);
  if (length == state.CurLenW &&
      std::equal(wide.Data, wide.Data + length, state.TextW.Data, state.TextW.Data + length)) {
    return;
  }
  state.TextW.swap(wide);
  state.CurLenW = length;
  state.CurLenA = static_cast<int>(end - text.c_str());
  state.TextAIsValid = false;
  state.Stb.cursor = state.Stb.select_start = state.Stb.select_end = length;
  ImStb::StbUndoState& undo = state.Stb.undostate;
  undo.undo_point = 0;
  undo.undo_char_point = 0;
  undo.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
  undo.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

bool text_field(std::string_view id, std::string& text, std::string_view hint, float width,
                ImGuiInputTextFlags flags) {
  const std::string label = "##" + std::string(id);
  const std::string hint_text(hint);
  if (retaking != 0 && ImGui::GetID(label.c_str()) == retaking) {
    ImGuiInputTextState* state = ImGui::GetInputTextState(std::exchange(retaking, 0));
    if (state && ImGui::GetActiveID() == state->ID) retake(*state, text);
  }
  ImGui::SetNextItemWidth(width);
  Painted painted(Surface::Field);
  // The field writes into the string's own buffer, which holds its terminator.
  const bool result =
      ImGui::InputTextWithHint(label.c_str(), hint_text.c_str(), text.data(), text.capacity() + 1,
                               flags | ImGuiInputTextFlags_CallbackResize, grow_string, &text);
  painted.finish(item_state(true), item_rect());
  return result;
}

}  // namespace

bool input_text(std::string_view id, std::string& text, std::string_view hint, float width) {
  return text_field(id, text, hint, width, ImGuiInputTextFlags_None);
}

bool input_text_entered(std::string_view id, std::string& text, std::string_view hint, float width) {
  return text_field(id, text, hint, width, ImGuiInputTextFlags_EnterReturnsTrue);
}

void retake_edited_text() {
  const ImGuiID active = ImGui::GetActiveID();
  if (ImGui::GetInputTextState(active)) retaking = active;
}

void let_go() {
  if (ImGui::GetActiveID() != 0) ImGui::ClearActiveID();
}

void text_view(std::string_view id, std::string text, float rows) {
  const std::string label = "##" + std::string(id);
  ImGui::PushFont(fonts::get(fonts::Style::Monospace));
  const float height = ImGui::GetTextLineHeight() * rows + ImGui::GetStyle().FramePadding.y * 2;
  const ImVector<ImGuiWindow*>& children = ImGui::GetCurrentWindow()->DC.ChildWindows;
  const int before = children.Size;
  Painted painted(Surface::Field);
  ImGui::InputTextMultiline(label.c_str(), text.data(), text.size() + 1, ImVec2(-FLT_MIN, height),
                            ImGuiInputTextFlags_ReadOnly);
  // The text lives in a child window of its own, begun here unless the box
  // is out of sight; the mouse over it is over that window.
  ImGuiWindow* box = children.Size > before ? children.back() : nullptr;
  State state = item_state(true);
  if (state == State::Inactive && box && ImGui::GetCurrentContext()->HoveredWindow == box) {
    state = State::Hovered;
  }
  painted.finish(state, item_rect(), false, box ? box->DrawList : nullptr);
  ImGui::PopFont();
}

bool begin_combo(std::string_view id, std::string_view shown, float width) {
  const std::string label = "##" + std::string(id);
  const std::string preview(shown);
  const ImGuiID item = ImGui::GetID(label.c_str());
  // Once open, the toolkit is inside the list's window, so the box's frame
  // is known beforehand.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImRect shape(at.x, at.y, at.x + width, at.y + ImGui::GetFrameHeight());
  ImGui::SetNextItemWidth(width);
  Painted painted(Surface::Frame);
  const bool open = ImGui::BeginCombo(label.c_str(), preview.c_str());
  painted.finish(open ? State::Open : item_state(true), shape);
  // The toolkit names buttons and fields to its item hooks but not combo
  // boxes; naming them here lets a test open one by its id.
  [[maybe_unused]] ImGuiContext& g = *ImGui::GetCurrentContext();
  IMGUI_TEST_ENGINE_ITEM_INFO(item, label.c_str(), 0);
  return open;
}

bool selectable(std::string_view label, bool selected, ImVec2 size, std::string_view shown) {
  Painted painted(Surface::Row);
  const float x = ImGui::GetCursorPosX();
  const bool clicked = ImGui::Selectable(label_of(label).c_str(), selected, 0, size);
  const State state = item_state(true);
  const ImRect shape = item_rect();
  if (!shown.empty()) {
    ImGui::SameLine(x);
    unformatted(shown);
  }
  painted.finish(state, shape, selected);
  return clicked;
}

bool collapsing_header(std::string_view label) {
  Painted painted(Surface::Weak);
  const bool open = ImGui::CollapsingHeader(label_of(label).c_str());
  painted.finish(item_state(true), item_rect());
  return open;
}

bool drag_value(std::string_view id, std::uint32_t& value, std::uint32_t max, const char* format,
                float width) {
  const std::string label = "##" + std::string(id);
  const std::uint32_t min = 0;
  ImGui::SetNextItemWidth(width);
  Painted painted(Surface::Frame);
  const bool changed = ImGui::DragScalar(label.c_str(), ImGuiDataType_U32, &value, 0.25f, &min, &max, format,
                                         ImGuiSliderFlags_AlwaysClamp);
  painted.finish(item_state(true), item_rect());
  return changed;
}

bool tri_bool(std::string_view id, std::optional<bool>& value, float width) {
  static constexpr std::pair<std::optional<bool>, std::string_view> ENTRIES[] = {
      {std::nullopt, "Theo mặc định"}, {true, "Bật"}, {false, "Tắt"}};
  const std::optional<bool> before = value;
  const std::string_view shown = value ? (*value ? "Bật" : "Tắt") : "Theo mặc định";
  if (begin_combo(id, shown, width)) {
    for (const auto& [entry, text] : ENTRIES) {
      if (selectable(text, value == entry)) value = entry;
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
    if (selectable("Kế thừa", working.empty())) working.clear();
    for (const auto& [option, text] : options) {
      if (selectable(text, working == option)) working = option;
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
