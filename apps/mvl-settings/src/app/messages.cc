// Confirmations, the toast and the banners of the top panel.
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <cfloat>
#include <initializer_list>

#include "app/settings_app.h"
#include "app/widgets.h"
#include "fonts/fonts.h"

namespace marivelle_settings::app {
namespace {

using Kind = Confirm::Kind;
using config_document::Severity;

// The dialog's title and the label of its confirm button for one kind.
struct ConfirmText {
  std::string_view title, button;
};

ConfirmText texts(Kind kind) {
  switch (kind) {
    case Kind::Reload: return {"Tải lại cấu hình?", "Tải lại"};
    case Kind::ResetAll: return {"Khôi phục mặc định?", "Khôi phục"};
    case Kind::ResetGroup: return {"Khôi phục nhóm?", "Khôi phục nhóm"};
    case Kind::CloseWithoutSave: return {"Đóng mà không lưu?", "Đóng không lưu"};
    case Kind::Quit: return {"Thoát Marivelle?", "Thoát"};
    // Import ends the switch and takes the return below, which also covers any value not listed.
    case Kind::Import: break;
  }
  return {"Nhập cấu hình?", "Nhập"};
}

// The body text of a group reset.
std::string_view group_text(OptionGroup group) {
  switch (group) {
    case OptionGroup::Typing:
      return "Đưa kiểu gõ, đặt dấu, chính tả và các tùy chọn Telex về mặc định. Bảng macro và app profile "
             "không "
             "đổi.";
    case OptionGroup::Macro: return "Đưa các tùy chọn macro về mặc định. Bảng macro hiện có được giữ nguyên.";
    case OptionGroup::Apps:
      return "Xoá toàn bộ app profile ghi đè và danh sách app loại trừ. Trạng thái Việt/Anh do adapter ghi "
             "nhớ vẫn "
             "được giữ.";
    // Output takes the return below, like Import above.
    case OptionGroup::Output: break;
  }
  return "Đưa các tùy chọn đầu ra, viết hoa, sửa từ và Unicode về mặc định.";
}

// True if any issue is an error; an import with one cannot be confirmed.
bool has_error(const std::vector<Issue>& issues) {
  return std::any_of(issues.begin(), issues.end(),
                     [](const Issue& i) { return i.severity == Severity::Error; });
}

// The dialog's text wraps at DIALOG_WIDTH less padding; the window may grow up to
// DIALOG_MAX_WIDTH.
constexpr float DIALOG_WIDTH = 620, DIALOG_MAX_WIDTH = 760;
// Above this height the import change list scrolls.
constexpr float CHANGES_MAX_HEIGHT = 260;

// One line of the import preview's change list laid out for a width: the path
// (monospace, strong), "->", then the values, which wrap in their own column
// after the arrow. A path that leaves that column too narrow, or that wraps
// itself, puts the values on the lines under it, indented.
class ChangeRow {
 public:
  // Measures with the current context's fonts, so it can only be built inside a frame; an absent
  // before or after value shows as a placeholder, as in "(không có) -> 3".
  ChangeRow(const config_document::Change& change, float width)
      : path_(change.path),
        values_((change.before ? compact_json(*change.before) : "(không có)") + " -> " +
                (change.after ? compact_json(*change.after) : "(xoá)")) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushFont(fonts::get(fonts::Style::Monospace));
    // Wrapped at the full width, so a height above one line means the path wraps.
    const ImVec2 path = ImGui::CalcTextSize(path_.c_str(), nullptr, false, width);
    const float path_line = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    const float arrow = ImGui::CalcTextSize("->").x;
    // The values column starts after path, gap, arrow and gap, the same gaps SameLine leaves in
    // draw.
    values_x_ = path.x + style.ItemSpacing.x + arrow + style.ItemSpacing.x;
    // Values go below when the path wraps or leaves less than a third: width 600 and values_x_ 450
    // leave 150, under 200, so below.
    below_ = path.y > path_line || width - values_x_ < width / 3;
    if (below_) {
      // Below, the values are indented and carry their own arrow, since draw then draws no
      // separate one.
      values_x_ = style.IndentSpacing;
      values_ = "-> " + values_;
    }
    const float values = ImGui::CalcTextSize(values_.c_str(), nullptr, false, width - values_x_).y;
    // Stacked rows are path, gap and values; side by side, the taller of the two. Only used to
    // size the list.
    height_ = below_ ? path.y + style.ItemSpacing.y + values : std::max(path.y, values);
  }

  float height() const { return height_; }

  void draw() const {
    // Wrap position 0 wraps at the window's content edge, which matches the width measured when
    // the row is built with that window's width.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushFont(fonts::get(fonts::Style::Monospace));
    ui::strong(path_);
    ImGui::PopFont();
    if (below_) {
      ImGui::Indent(values_x_);
      ui::text(values_);
      ImGui::Unindent(values_x_);
    } else {
      ImGui::SameLine();
      ui::text("->");
      ImGui::SameLine();
      ui::text(values_);
    }
    ImGui::PopTextWrapPos();
  }

 private:
  std::string path_, values_;
  float values_x_ = 0, height_ = 0;
  bool below_ = false;
};

}  // namespace

// Drawn every frame while confirm holds a value; it is copied first because answering resets
// confirm.
void SettingsApp::draw_confirm() {
  if (!confirm) return;
  const Confirm what = *confirm;
  const ConfirmText t = texts(what.kind);
  const ImGuiViewport* view = ImGui::GetMainViewport();
  // Centred on the main viewport by a 0.5 pivot, every frame.
  ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x / 2, view->Pos.y + view->Size.y / 2),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(DIALOG_WIDTH, 0), ImVec2(DIALOG_MAX_WIDTH, FLT_MAX));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::current().window_fill.vec());
  // "###confirm" gives every kind the same window id, so a new title does not make a new window.
  const std::string title = std::string(t.title) + "###confirm";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  // Wrapping at DIALOG_WIDTH less padding keeps long texts from widening the dialog past its
  // minimum.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + DIALOG_WIDTH - 2 * ImGui::GetStyle().WindowPadding.x);
  const theme::Rgba text_color = theme::current().noninteractive.fg_stroke.color;
  switch (what.kind) {
    case Kind::Reload: ui::colored_wrapped("Các thay đổi chưa lưu sẽ bị bỏ.", text_color); break;
    case Kind::ResetAll:
      ui::colored_wrapped("Toàn bộ cấu hình người dùng sẽ bị xoá. File hiện tại được sao lưu trước khi ghi.",
                          text_color);
      break;
    case Kind::ResetGroup: ui::colored_wrapped(group_text(what.group), text_color); break;
    case Kind::CloseWithoutSave:
      ui::colored_wrapped("Bạn có thay đổi chưa lưu. Đóng bây giờ sẽ bỏ các thay đổi đó.", text_color);
      break;
    case Kind::Quit:
      ui::colored_wrapped("Thoát ứng dụng cấu hình? Bộ gõ vẫn tiếp tục chạy.", text_color);
      if (doc.is_dirty()) ui::colored_wrapped("Có thay đổi chưa lưu sẽ bị bỏ.", theme::AMBER);
      break;
    case Kind::Import: import_preview(what); break;
  }
  ImGui::PopTextWrapPos();
  ui::space(8 - ImGui::GetStyle().ItemSpacing.y);
  // Import can be confirmed only while a candidate exists and has no error; other kinds always
  // can.
  const bool can_confirm =
      what.kind != Kind::Import || (import_candidate && !has_error(import_candidate->second.issues));
  const bool yes = ui::button(t.button, can_confirm);
  ImGui::SameLine();
  bool no = ui::button("Huỷ");
  // The keyboard starts on the harmless choice.
  ImGui::SetItemDefaultFocus();
  ImGui::End();
  ImGui::PopStyleColor();
  // Escape answers as "Huỷ" does, unless it closed a popup or ended the
  // editing of a text field (the toolkit's state as the last frame left it).
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) && settle_marks_.open_popups == 0 &&
      settle_marks_.active_item == 0) {
    no = true;
  }

  // When both are set in one frame, yes wins; confirm is cleared before confirmed runs.
  if (yes) {
    confirm.reset();
    confirmed(what);
  } else if (no) {
    confirm.reset();
    // Cancelling an import drops its candidate; other kinds leave nothing to drop.
    if (what.kind == Kind::Import) import_candidate.reset();
  }
}

void SettingsApp::confirmed(const Confirm& what) {
  switch (what.kind) {
    // Reload, like the save after ResetAll, is only recorded in pending.
    case Kind::Reload: pending = PendingAction::Reload; break;
    case Kind::ResetAll:
      // The rows, selected app and editor are cleared with the document, draft_replaced runs, and
      // a save is queued.
      doc.reset();
      macro_rows.clear();
      selected_app.reset();
      editor.reset();
      draft_replaced();
      pending = PendingAction::Save;
      break;
    case Kind::ResetGroup: {
      const std::size_t changed = doc.reset_group(what.group);
      draft_replaced();
      // The selected app is selected again against the reset draft.
      if (selected_app) select_app(*selected_app);
      toast("Đã khôi phục nhóm (" + std::to_string(changed) + " thay đổi)");
      break;
    }
    case Kind::CloseWithoutSave:
    case Kind::Quit:
      // Both kinds persist preferences, set quitting and then close the frame.
      persist_prefs();
      quitting = true;
      frame().close();
      break;
    case Kind::Import: {
      // exchange empties import_candidate whatever follows; without a candidate nothing happens.
      auto candidate = std::exchange(import_candidate, std::nullopt);
      if (!candidate) break;
      doc.apply_import(std::move(candidate->second));
      // The imported draft leaves read-only mode and clears the load notice and the on-disk change
      // flag.
      read_only = false;
      load_notice.reset();
      changed_on_disk = false;
      draft_replaced();
      // candidate->first is still valid after second was moved out.
      toast("Đã nạp " + unicode::sanitize_utf8(candidate->first) + " — bấm Lưu để ghi");
      break;
    }
  }
}

void SettingsApp::import_preview(const Confirm& what) {
  if (!import_candidate) {
    ui::colored_wrapped("Không có preview để hiển thị.", theme::RED);
    return;
  }
  const config_document::ImportPreview& preview = import_candidate->second;
  ui::colored_wrapped(
      "Nạp " + unicode::sanitize_utf8(what.path) +
          " sẽ thay thế bản nháp hiện tại. File hiện tại chỉ bị ghi khi bấm Lưu; key lạ của file "
          "nhập được giữ.",
      theme::current().noninteractive.fg_stroke.color);
  // Each comparison adds 0 or 1.
  std::size_t errors = 0, warnings = 0;
  for (const Issue& issue : preview.issues) {
    errors += issue.severity == Severity::Error;
    warnings += issue.severity == Severity::Warning;
  }
  ui::small(std::to_string(preview.changes.size()) + " thay đổi · " + std::to_string(errors) + " lỗi · " +
            std::to_string(warnings) + " cảnh báo · " + std::to_string(preview.bytes) + " bytes");
  ui::space(4 - ImGui::GetStyle().ItemSpacing.y);
  // At most 200 change rows and 40 issue lines are drawn; a line counts the rest.
  constexpr std::size_t MAX_CHANGES = 200, MAX_ISSUES = 40;
  if (preview.changes.empty()) {
    ui::text("Giá trị hiệu lực không đổi.");
  } else {
    const std::size_t shown = std::min(preview.changes.size(), MAX_CHANGES);
    const std::string more = shown < preview.changes.size()
                                 ? "… và " + std::to_string(preview.changes.size() - shown) + " thay đổi nữa"
                                 : std::string();
    // The list is as high as its wrapped rows, up to its limit; beyond that it
    // scrolls, and its rows wrap a scroll bar's width earlier.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // Starting at minus one gap makes n rows sum to n heights and n-1 gaps; the loop stops once
    // past the limit, since the list is capped there anyway.
    float height = -spacing;
    const float width = ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < shown && height < CHANGES_MAX_HEIGHT; ++i) {
      height += ChangeRow(preview.changes[i], width).height() + spacing;
    }
    if (!more.empty()) {
      ImGui::PushFont(fonts::get(fonts::Style::Small));
      height += ImGui::GetTextLineHeight() + spacing;
      ImGui::PopFont();
    }
    // Rows are drawn at the child's inner width, narrower when a scroll bar shows, so they are
    // measured again for drawing.
    ImGui::BeginChild("import-changes", ImVec2(0, std::min(CHANGES_MAX_HEIGHT, height)), false);
    const float inner = ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < shown; ++i) ChangeRow(preview.changes[i], inner).draw();
    if (!more.empty()) ui::small(more);
    ImGui::EndChild();
  }
  // Info issues are not listed; the pointers point into preview.issues for this call only.
  std::vector<const Issue*> listed;
  for (const Issue& issue : preview.issues) {
    if (issue.severity != Severity::Info) listed.push_back(&issue);
  }
  if (!listed.empty()) {
    ui::space(4 - ImGui::GetStyle().ItemSpacing.y);
    ui::strong("Kiểm tra cấu hình nhập");
    for (std::size_t i = 0; i < listed.size() && i < MAX_ISSUES; ++i) {
      ui::colored_wrapped("• " + listed[i]->message, ui::severity_color(listed[i]->severity));
    }
    if (listed.size() > MAX_ISSUES)
      ui::small("… và " + std::to_string(listed.size() - MAX_ISSUES) + " cảnh báo nữa");
  }
}

// Expects toast_state to hold a value, whose first member is the text.
void SettingsApp::draw_toast_window() {
  // Above the status bar, whose counts say whether the draft can be saved,
  // below the header and right of the tab buttons. A long text (a path) wraps
  // there; one too long even for that gives up its middle.
  constexpr float MARGIN = 16;
  const ImGuiViewport* view = ImGui::GetMainViewport();
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  // The toast's bottom edge lies MARGIN above the status bar; pivot (1, 1) pins the window's
  // bottom-right corner there.
  const float bottom = view->Pos.y + view->Size.y - bottom_height_ - MARGIN;
  // Width right of the side panel less both margins and paddings, at least 1: 1000 wide, side 200,
  // margin 16 and padding 8 give 752.
  const float wrap = std::max(1.0f, view->Size.x - SIDE_WIDTH - 2 * MARGIN - 2 * padding.x);
  // At least one line high: the room between header plus margin and the bottom, less vertical
  // padding.
  const float max_height =
      std::max(ImGui::GetTextLineHeight(), bottom - (view->Pos.y + top_height_ + MARGIN) - 2 * padding.y);
  const std::string text = ui::shorten_middle_wrapped(toast_state->first, wrap, max_height);
  ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x - MARGIN, bottom), ImGuiCond_Always,
                          ImVec2(1.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::current().window_fill.vec());
  // NoFocusOnAppearing and NoNav keep the toast from taking keyboard focus.
  ImGui::Begin("toast", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ui::text(text);
  ImGui::PopTextWrapPos();
  ImGui::End();
  ImGui::PopStyleColor();
}

// Banners stack in this order: read-only, changed on disk, notice, load notice.
void SettingsApp::banners() {
  // A banner: its text in what its buttons leave of the row, wrapped there,
  // and the buttons at the row's right end beside the text's first line, so
  // that a long path or message never pushes them out of the window. The
  // index of the button clicked, or -1.
  auto banner = [](const char* id, std::string_view text, theme::Rgba color,
                   std::initializer_list<std::string_view> buttons) {
    ImGui::PushID(id);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Starting at minus one gap makes k buttons sum to k widths and k-1 gaps.
    float buttons_width = -spacing;
    for (std::string_view label : buttons) buttons_width += ui::button_width(label) + spacing;
    const ImVec2 start = ImGui::GetCursorPos();
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Buttons go flush right, but never left of the row's start.
    const float buttons_x = std::max(start.x, right - buttons_width);
    ImGui::AlignTextToFramePadding();
    // The wrap position stays at least a pixel right of the start even when the buttons take the
    // whole row.
    ImGui::PushTextWrapPos(std::max(start.x + 1, buttons_x - spacing));
    ui::colored(text, color);
    ImGui::PopTextWrapPos();
    const float below_text = ImGui::GetCursorPosY();
    // Back to the row's top, so the buttons sit beside the text's first line.
    ImGui::SetCursorPos(ImVec2(buttons_x, start.y));
    int clicked = -1, index = 0;
    for (std::string_view label : buttons) {
      if (index > 0) ImGui::SameLine();
      if (ui::button(label)) clicked = index;
      ++index;
    }
    // The next item starts below whichever ended lower, text or buttons.
    ImGui::SetCursorPosY(std::max(below_text, ImGui::GetCursorPosY()));
    ImGui::PopID();
    return clicked;
  };
  // The banner is drawn only while read_only is set.
  if (read_only && banner("read-only", "File config hiện tại không đọc được. Đang ở chế độ chỉ đọc.",
                          theme::RED, {"Dùng mặc định và cho phép lưu"}) == 0) {
    read_only = false;
    load_notice.reset();
    // The reset also lets the save write over the unreadable file.
    doc = ConfigDocument::defaults(doc.path());
    doc.reset();
    // Run after doc is replaced, so whatever draft_replaced refreshes sees the defaults.
    draft_replaced();
  }
  if (changed_on_disk) {
    switch (banner("changed", "File config đã thay đổi trên đĩa. Bản nháp của bạn có thể bị ghi đè.",
                   theme::AMBER, {"Tải lại", "Bỏ qua"})) {
      case 0: request_reload(); break;
      // Dismissing only clears the flag.
      case 1: changed_on_disk = false; break;
      default: break;
    }
  }
  // Close clears the notice, so the banner is gone next frame.
  if (notice && banner("notice", *notice, theme::RED, {"Đóng"}) == 0) notice.reset();
  if (load_notice && banner("load-notice", *load_notice, theme::AMBER, {"Đóng"}) == 0) load_notice.reset();
}

}  // namespace marivelle_settings::app
