// How the window looks: where text could run out of its place (a long
// configuration path in the status bar and the tabs, long values in the import
// preview), and the palette's colours for each kind of widget in each state.
// Measured on what the toolkit drew in the headless host.
#include <gtest/gtest.h>
#include <mvl_unicode/unicode.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/widgets.h"
#include "fonts/fonts.h"
#include "theme/theme.h"
#include "window_fixture.h"

namespace marivelle_settings::app {
namespace {

// How far right the content of a window reached in the last frame: text
// counts with its whole width, whether it shows or not.
float content_right(const ImGuiWindow& window) { return window.DC.CursorMaxPos.x; }

float text_width(std::string_view s, fonts::Style style) {
  const ImFont* font = fonts::get(style);
  return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
}

float line_height(fonts::Style style) { return fonts::get(style)->FontSize; }

// A path of exactly `length` characters under `base`, through folders with
// Vietnamese names, to a file of the name `file`.
fs::path long_path(const fs::path& base, std::size_t length, std::u32string_view file = U"/config.json") {
  static const std::u32string NAMES[] = {U"Tài liệu cá nhân của tôi", U"Cấu hình bộ gõ tiếng Việt",
                                         U"Những thiết lập quan trọng nhất", U"Thư mục đồng bộ dự phòng"};
  std::u32string path = unicode::decode_utf8(base.string());
  for (std::size_t i = 0; path.size() + 1 + NAMES[i % 4].size() + file.size() < length; ++i) {
    path += U"/" + NAMES[i % 4];
  }
  path += U"/" + std::u32string(length - path.size() - 1 - file.size(), U'ư');
  path += file;
  EXPECT_EQ(path.size(), length);
  return fs::path(unicode::encode_utf8(path));
}

// The same as a configuration path whose folders are made.
fs::path long_config_path(const fs::path& base, std::size_t length) {
  const fs::path result = long_path(base, length);
  fs::create_directories(result.parent_path());
  return result;
}

// Errors (an unknown method, blank macro keys) and warnings (macros that
// expand to nothing).
constexpr std::string_view ERRORS_AND_WARNINGS =
    R"({"input_method":"foo","macros":{" ":"x","  ":"x","   ":"x","a":"","b":"","c":"","d":"","e":""}})";

class LookTest : public ScratchTest {
 protected:
  std::unique_ptr<WindowHost> open_at(const fs::path& path, Tab tab = Tab::Overview) {
    auto host = std::make_unique<WindowHost>(path.string());
    host->app->tray_enabled = false;
    host->app->tab = tab;
    // The panels that fit their content settle in a few frames.
    for (int i = 0; i < 3; ++i) host->frame();
    return host;
  }
};

// ---- The configuration path.

TEST_F(LookTest, StatusBarKeepsTheCountsWholeBesideA300CharacterPath) {
  const fs::path path = long_config_path(dir_, 300);
  spit(path, ERRORS_AND_WARNINGS);
  auto host = open_at(path);
  const ImGuiWindow* bar = window_named("##bottom");
  ASSERT_TRUE(bar);
  const float right = bar->ContentRegionRect.Max.x;

  const ImRect errors = ink(*bar, theme::RED), warnings = ink(*bar, theme::AMBER);
  const ImRect grey = ink(*bar, theme::MUTED);  // the path and the schema
  ASSERT_TRUE(errors.Min.x < errors.Max.x && warnings.Min.x < warnings.Max.x);
  // Whole: every glyph of each count is drawn, and inside the bar.
  auto count = [&](config_document::Severity severity) {
    return std::to_string(std::count_if(host->app->issues.begin(), host->app->issues.end(),
                                        [&](const Issue& issue) { return issue.severity == severity; }));
  };
  EXPECT_GE(errors.GetWidth(),
            text_width(count(config_document::Severity::Error) + " lỗi", fonts::Style::Body) - 2);
  EXPECT_GE(warnings.GetWidth(),
            text_width(count(config_document::Severity::Warning) + " cảnh báo", fonts::Style::Body) - 2);
  EXPECT_LE(errors.Max.x, right + 1);
  EXPECT_LT(warnings.Max.x, errors.Min.x);
  // Readable: nothing of the path or the schema runs under them.
  EXPECT_LT(grey.Max.x, warnings.Min.x);
  EXPECT_GE(errors.Min.y, bar->Pos.y);
  EXPECT_LE(errors.Max.y, bar->Pos.y + bar->Size.y);

  // The shortened path shows all of itself in its tooltip, wrapped on screen.
  ImGui::GetIO().MousePos = ImVec2(grey.Min.x + 20, (grey.Min.y + grey.Max.y) / 2);
  host->frame();
  host->frame();
  const ImGuiWindow* tip = window_named("##Tooltip");
  ASSERT_TRUE(tip) << "hovering the path shows a tooltip";
  EXPECT_LE(tip->Size.x, DEFAULT_WIDTH);
  EXPECT_GT(tip->Size.y, 3 * line_height(fonts::Style::Body)) << "the full path wraps over several lines";
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

TEST_F(LookTest, ShortPathInTheStatusBarIsWholeWithoutTooltip) {
  spit(config(), ERRORS_AND_WARNINGS);
  auto host = open_at(config());
  const ImGuiWindow* bar = window_named("##bottom");
  ASSERT_TRUE(bar);
  const ImRect grey = ink(*bar, theme::MUTED);
  ImGui::GetIO().MousePos = ImVec2(grey.Min.x + 5, (grey.Min.y + grey.Max.y) / 2);
  host->frame();
  EXPECT_FALSE(window_named("##Tooltip"));
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

struct PathCase {
  Tab tab;
  const char* next_button;  // the first button under the path
};

class PathTabTest : public LookTest, public testing::WithParamInterface<PathCase> {};

// The path wraps inside the tab: nothing reaches past the tab's right edge,
// and the widgets under it move down by the extra lines.
TEST_P(PathTabTest, LongPathWrapsInsideTheTab) {
  const fs::path path = long_config_path(dir_, 300);
  const std::string name = "scroll-" + std::string(canonical_name(GetParam().tab));
  float short_y = 0;
  {
    auto host = open_at(config(), GetParam().tab);
    ASSERT_TRUE(host->item(GetParam().next_button));
    short_y = host->item(GetParam().next_button)->y0;
  }
  auto host = open_at(path, GetParam().tab);
  const ImGuiWindow* body = window_named(name);
  ASSERT_TRUE(body);
  EXPECT_LE(content_right(*body), body->ContentRegionRect.Max.x + 1);
  ASSERT_TRUE(host->item(GetParam().next_button));
  EXPECT_GE(host->item(GetParam().next_button)->y0 - short_y, 2 * line_height(fonts::Style::Monospace))
      << "300 characters take three lines";
}

const PathCase PATH_CASES[] = {
    {Tab::Overview, "Mở thư mục"},
    {Tab::Advanced, "Mở thư mục"},
    {Tab::Diagnostics, "Kiểm tra lại"},
};

INSTANTIATE_TEST_SUITE_P(Look, PathTabTest, testing::ValuesIn(PATH_CASES),
                         [](const auto& info) { return std::string(canonical_name(info.param.tab)); });

// ---- The banners under the header, at the smallest window.

struct BannerCase {
  const char* name;
  std::string file;  // the configuration at a 300-character path
  void (*raise)(SettingsApp& app);
  std::vector<const char*> buttons;
};

const BannerCase BANNER_CASES[] = {
    {"load_notice_and_read_only", R"({"a":)", [](SettingsApp&) {}, {"Dùng mặc định và cho phép lưu", "Đóng"}},
    {"not_utf8",
     "{\"input_method\":\"\xff\xfe\"}",
     [](SettingsApp&) {},
     {"Dùng mặc định và cho phép lưu", "Đóng"}},
    {"nested_200_deep",
     std::string(200, '['),
     [](SettingsApp&) {},
     {"Dùng mặc định và cho phép lưu", "Đóng"}},
    {"notice",
     "{}",
     [](SettingsApp& app) {
       app.notice = "Không mở được thư mục: " + app.doc.path() + ": No such file or directory";
     },
     {"Đóng"}},
    {"changed_on_disk", "{}", [](SettingsApp& app) { app.changed_on_disk = true; }, {"Tải lại", "Bỏ qua"}},
    {"conflict",
     "{}",
     [](SettingsApp& app) {
       std::vector<std::string> keys;
       for (const char* key : {"input_method", "tone_style", "spell_check", "w_as_u", "bracket_keys",
                               "quick_telex", "allow_coda_k", "macro_enabled", "macro_digits", "macro_undo",
                               "auto_capitalize", "default_vietnamese", "edit_previous_word", "smart_caps"}) {
         keys.push_back(key);
       }
       const config_document::Error conflict(config_document::Error::Conflict{keys});
       app.notice = "Không lưu được: " + conflict.display() + " (" + app.doc.path() + ")";
       app.changed_on_disk = true;
     },
     {"Tải lại", "Bỏ qua", "Đóng"}},
};

class BannerTest : public LookTest, public testing::WithParamInterface<BannerCase> {};

// At 900 × 600 every banner's text wraps inside the window, and its buttons
// show whole inside it, below nothing but the header.
TEST_P(BannerTest, WrapsAndKeepsItsButtonsInTheWindow) {
  const fs::path path = long_config_path(dir_, 300);
  spit(path, GetParam().file);
  WindowHost host(path.string());
  host.width = MIN_WIDTH;
  host.height = MIN_HEIGHT;
  host.app->tray_enabled = false;
  GetParam().raise(*host.app);
  for (int i = 0; i < 3; ++i) host.frame();
  const ImGuiWindow* top = window_named("##top");
  ASSERT_TRUE(top);
  EXPECT_LE(content_right(*top), MIN_WIDTH - ImGui::GetStyle().WindowPadding.x + 1)
      << "text runs past the window's edge";
  EXPECT_LE(top->Size.y, MIN_HEIGHT);
  for (const char* label : GetParam().buttons) {
    const ProbedItem* button = host.item(label);
    ASSERT_TRUE(button) << label;
    EXPECT_GE(button->x0, 0) << label;
    EXPECT_LE(button->x1, MIN_WIDTH) << label;
    EXPECT_LE(button->y1, top->Pos.y + top->Size.y) << label << " is cut off below";
    EXPECT_EQ(button->window, top->ID) << label;
  }
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

INSTANTIATE_TEST_SUITE_P(Look, BannerTest, testing::ValuesIn(BANNER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Toasts: inside the window at its smallest, over neither the header nor
// the status bar's counts, however long the path they name.

struct ToastCase {
  const char* name;
  float width, height;
  std::size_t path_length;
  bool import;  // the import's toast, else the export's
  bool whole;   // the text fits whole
};

const ToastCase TOAST_CASES[] = {
    {"short_import_900x600", MIN_WIDTH, MIN_HEIGHT, 45, true, true},
    {"export_300_900x600", MIN_WIDTH, MIN_HEIGHT, 300, false, true},
    {"import_300_900x600", MIN_WIDTH, MIN_HEIGHT, 300, true, true},
    {"export_300_1040x720", DEFAULT_WIDTH, DEFAULT_HEIGHT, 300, false, true},
    {"import_4000_900x600", MIN_WIDTH, MIN_HEIGHT, 4000, true, false},
};

class ToastTest : public LookTest, public testing::WithParamInterface<ToastCase> {};

TEST_P(ToastTest, WrapsInsideTheWindowAboveTheCounts) {
  const ToastCase& c = GetParam();
  spit(config(), ERRORS_AND_WARNINGS);
  auto host = open_at(config());
  host->width = c.width;
  host->height = c.height;
  const std::string path = long_path("/home/người dùng", c.path_length, U"/marivelle-config.json").string();
  const std::string text = c.import ? "Đã nạp " + path + " — bấm Lưu để ghi" : "Đã xuất cấu hình ra " + path;
  host->app->toast(text);
  for (int i = 0; i < 3; ++i) host->frame();
  const ImGuiWindow* top = window_named("##top");
  const ImGuiWindow* bar = window_named("##bottom");
  const ImGuiWindow* toast = window_named("toast");
  ASSERT_TRUE(top && bar && toast);
  EXPECT_GE(toast->Pos.x, SIDE_WIDTH) << "right of the tab buttons";
  EXPECT_LE(toast->Pos.x + toast->Size.x, c.width);
  EXPECT_GE(toast->Pos.y, top->Pos.y + top->Size.y) << "under the header";
  EXPECT_LE(toast->Pos.y + toast->Size.y, bar->Pos.y) << "over the status bar";
  // The window fits its text: nothing of it is cut off.
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  EXPECT_LE(toast->ContentSize.x + 2 * padding.x, toast->Size.x + 1);
  EXPECT_LE(toast->ContentSize.y + 2 * padding.y, toast->Size.y + 1);
  const float wrap = toast->ContentSize.x + 1;
  const float full = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap).y;
  if (c.whole) {
    EXPECT_GE(toast->ContentSize.y, full - 1) << "every line of the text";
  } else {
    EXPECT_LT(toast->ContentSize.y, full) << "shortened to the room there is";
  }
}

INSTANTIATE_TEST_SUITE_P(Look, ToastTest, testing::ValuesIn(TOAST_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ui::space changes the gap between two rows by its amount beyond one item
// spacing, a negative amount making it smaller.
TEST_F(LookTest, SpaceChangesTheGapByItsAmount) {
  auto host = open_at(config());
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  auto gap = [&](float pixels) {
    float above = 0, below = 0;
    host->panel = [&](SettingsApp&) {
      ui::button("A");
      above = ImGui::GetItemRectMax().y;
      ui::space(pixels);
      ui::button("B");
      below = ImGui::GetItemRectMin().y;
    };
    host->frame();
    return below - above;
  };
  for (float pixels : {-6.0f, -4.0f, 0.0f, 2.0f, 10.0f}) {
    SCOPED_TRACE(pixels);
    EXPECT_EQ(gap(pixels), 2 * spacing + pixels);
  }
}

TEST(ShortenMiddle, KeepsBothEndsAndWholeLetters) {
  GuiContext gui(true);
  ImGui::GetIO().DisplaySize = ImVec2(800, 600);
  ImGui::NewFrame();
  const std::string path = "/home/người dùng/Tài liệu/cấu hình/config.json";
  const float whole = ImGui::CalcTextSize(path.c_str()).x;
  const float ellipsis = ImGui::CalcTextSize("…").x;
  EXPECT_EQ(ui::shorten_middle(path, whole), path) << "a text that fits stays whole";
  EXPECT_EQ(ui::shorten_middle(path, ellipsis - 1), "…") << "nothing fits";
  EXPECT_EQ(ui::shorten_middle("", 0), "");
  for (const float width : {ellipsis + 10, whole / 3, whole / 2, whole - 1}) {
    const std::string shown = ui::shorten_middle(path, width);
    SCOPED_TRACE(shown);
    EXPECT_LE(ImGui::CalcTextSize(shown.c_str()).x, width);
    const auto cut = shown.find("…");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(path.compare(0, cut, shown, 0, cut), 0) << "the start is the path's";
    const std::string tail = shown.substr(cut + std::string_view("…").size());
    EXPECT_TRUE(path.ends_with(tail)) << "the end is the path's";
    EXPECT_LE(tail.size(), cut) << "the start keeps the larger half";
  }
  // A letter with combining marks (NFD) is kept or dropped whole.
  const std::string nfd = "a\u0302\u0301a\u0302\u0301a\u0302\u0301a\u0302\u0301a\u0302\u0301";
  for (float width = ellipsis; width < ImGui::CalcTextSize(nfd.c_str()).x; width += 1) {
    const std::string shown = ui::shorten_middle(nfd, width);
    EXPECT_TRUE(unicode::is_valid_utf8(shown));
    const std::u32string letters = unicode::decode_utf8(shown);
    for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
      if (letters[i] == U'…') { EXPECT_EQ(letters[i + 1], U'a') << "no mark without its letter"; }
    }
    EXPECT_NE(letters.back(), U'\u0302') << "no letter without its marks";
  }
  ImGui::EndFrame();
}

// ---- The import preview.

class ImportLookTest : public LookTest {
 protected:
  // The import dialog of a file holding `json`, settled to its size.
  std::unique_ptr<WindowHost> import(const std::string& json) {
    const std::string file = (dir_ / "in.json").string();
    spit(file, json);
    files_.answers.push_back({file, {}});
    auto host = std::make_unique<WindowHost>(config(), nullptr, &files_);
    host->app->tray_enabled = false;
    host->app->tab = Tab::Advanced;
    host->frame();
    EXPECT_TRUE(host->choose("Nhập từ file…"));
    EXPECT_TRUE(host->app->import_candidate);
    for (int i = 0; i < 3; ++i) host->frame();
    return host;
  }
  FakeFiles files_;
};

// Values of up to 88 characters, and a path too long for a row, wrap inside
// the dialog; a few rows need no scrolling.
TEST_F(ImportLookTest, PreviewWrapsLongValuesInsideTheDialog) {
  const std::string long_text(120, 'x');
  const std::string long_key = "khóa rất dài " + std::string(100, 'k');
  auto host = import(
      R"({"input_method":"dvorak","app_profiles":{"a":{"backspace_delay_ms":9999}},"macros":{"x":"",")" +
      long_key + R"(":")" + long_text + R"(","vn":")" + long_text + R"("}})");
  ASSERT_TRUE(host->app->import_candidate);
  const ImGuiWindow* dialog = window_named("###confirm");
  const ImGuiWindow* list = window_named("/import-changes_");
  ASSERT_TRUE(dialog && list);
  EXPECT_LE(dialog->Size.x, 760);
  EXPECT_LE(content_right(*list), list->ContentRegionRect.Max.x + 1) << "no row runs past the list";
  EXPECT_LE(list->Pos.x + list->Size.x, dialog->Pos.x + dialog->Size.x);
  const std::size_t rows = host->app->import_candidate->second.changes.size();
  EXPECT_GT(list->ContentSize.y, static_cast<float>(rows) * (line_height(fonts::Style::Body) + 8))
      << "long rows take more than a line";
  EXPECT_EQ(list->ScrollMax.y, 0) << "the list is as high as its rows";
}

TEST_F(ImportLookTest, ManyChangesScrollWithinTheLimit) {
  std::string macros;
  for (int i = 0; i < 205; ++i)
    macros += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":\"" + std::string(80, 'v') + "\"";
  auto host = import("{\"macros\":{" + macros + "}}");
  const ImGuiWindow* list = window_named("/import-changes_");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Size.y, 260);
  EXPECT_GT(list->ScrollMax.y, 0);
  EXPECT_LE(content_right(*list), list->ContentRegionRect.Max.x + 1);
}

// ---- Widgets in the palette's look of their state.

// The colours (alpha aside) of what any window drew within `rect`, grown by
// two points for outlines and smoothed edges.
std::set<ImU32> colors_in(const ProbedItem& item) {
  const ImRect rect(item.x0 - 2, item.y0 - 2, item.x1 + 2, item.y1 + 2);
  std::set<ImU32> colors;
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (!window->Active) continue;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
      if ((v.col & IM_COL32_A_MASK) != 0 && rect.Contains(v.pos)) colors.insert(v.col & ~IM_COL32_A_MASK);
    }
  }
  return colors;
}

ImU32 rgb(theme::Rgba color) { return color.packed() & ~IM_COL32_A_MASK; }

enum class Mouse { Away, Over, Down };

// A window that draws one widget alone, labelled "w". The mouse and the
// palette belong to the host's toolkit context, which ends with it.
class WidgetTest : public LookTest {
 protected:
  std::unique_ptr<WindowHost> open_widget(std::function<void()> draw) {
    auto host = open_at(config());
    host->panel = [draw = std::move(draw)](SettingsApp&) {
      ImGui::SetCursorPos(ImVec2(40, 40));
      draw();
    };
    host->frame();
    return host;
  }
  static void point_at(const ProbedItem& item, float share = 0.5f) {
    ImGui::GetIO().MousePos = ImVec2(item.x0 + (item.x1 - item.x0) * share, (item.y0 + item.y1) / 2);
  }
};

using LookColor = theme::Rgba (*)(const theme::Palette&, const theme::WidgetLook&);

theme::Rgba state_fill(const theme::Palette&, const theme::WidgetLook& look) { return look.bg_fill; }
theme::Rgba weak_fill(const theme::Palette&, const theme::WidgetLook& look) { return look.weak_bg_fill; }
theme::Rgba field_fill(const theme::Palette& p, const theme::WidgetLook&) { return p.extreme_bg; }
theme::Rgba state_text(const theme::Palette&, const theme::WidgetLook& look) { return look.fg_stroke.color; }
// A field's content is the user's text: it keeps the colour of text at rest.
theme::Rgba field_text(const theme::Palette& p, const theme::WidgetLook&) { return p.inactive.fg_stroke.color; }

struct LookCase {
  const char* name;
  // Draws one widget whose label or id is "w".
  std::function<void()> draw;
  // The fill it shows in a state.
  LookColor fill;
  // Outlined at rest too (rows show a frame only while hovered or pressed).
  bool outline_at_rest = true;
  // The colour of its text in a state.
  LookColor text = state_text;
};

const LookCase LOOK_CASES[] = {
    {"button", [] { ui::button("w"); }, weak_fill},
    {"check_box",
     [] {
       static bool on = true;
       ui::check_box("w", on);
     },
     state_fill},
    {"text_field",
     [] {
       static std::string text = "chữ";
       ui::input_text("w", text, "", 200);
     },
     field_fill, true, field_text},
    {"text_view", [] { ui::text_view("w", "{\n  \"a\": 1\n}", 3); }, field_fill, true, field_text},
    {"combo_box",
     [] {
       if (ui::begin_combo("w", "giá trị", 200)) ImGui::EndCombo();
     },
     state_fill},
    {"drag_value",
     [] {
       static std::uint32_t value = 5;
       ui::drag_value("w", value, 100, "%u ms", 200);
     },
     state_fill},
    {"collapsing_header", [] { ui::collapsing_header("w"); }, weak_fill},
    {"row", [] { ui::selectable("w", false, ImVec2(200, 0)); }, state_fill, false},
};

class WidgetLookTest : public WidgetTest, public testing::WithParamInterface<LookCase> {};

// At rest, hovered and pressed, in both palettes: the state's fill, its text
// colour and its outline (grown by the state's expansion, so still within
// two points of the widget), and no colour of another state's text.
TEST_P(WidgetLookTest, DrawsTheStatesColoursAndOutline) {
  auto host = open_widget(GetParam().draw);
  ImGuiIO& io = ImGui::GetIO();
  for (const bool dark : {true, false}) {
    theme::apply(dark);
    const theme::Palette& p = theme::current();
    for (const Mouse mouse : {Mouse::Away, Mouse::Over, Mouse::Down}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (mouse == Mouse::Away   ? "at rest"
                                                             : mouse == Mouse::Over ? "hovered"
                                                                                    : "pressed"));
      // A text field stays in use after its click until another widget is.
      io.MouseDown[0] = false;
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      ImGui::ClearActiveID();
      host->frame();
      host->frame();
      const ProbedItem* item = host->item("w");
      ASSERT_TRUE(item);
      // Right of the middle: a check box's box is at its left end.
      if (mouse != Mouse::Away) point_at(*item, 2.0f / 3);
      io.MouseDown[0] = mouse == Mouse::Down;
      host->frame();
      host->frame();
      item = host->item("w");
      ASSERT_TRUE(item);
      const theme::WidgetLook& look = mouse == Mouse::Away   ? p.inactive
                                      : mouse == Mouse::Over ? p.hovered
                                                             : p.active;
      const std::set<ImU32> colors = colors_in(*item);
      const bool row_at_rest = !GetParam().outline_at_rest && mouse == Mouse::Away;
      if (!row_at_rest) { EXPECT_TRUE(colors.contains(rgb(GetParam().fill(p, look)))) << "fill"; }
      const theme::Rgba text = GetParam().text(p, look);
      EXPECT_TRUE(colors.contains(rgb(text))) << "text";
      for (const theme::WidgetLook* other : {&p.inactive, &p.hovered, &p.active}) {
        if (other->fg_stroke.color != text) {
          EXPECT_FALSE(colors.contains(rgb(other->fg_stroke.color))) << "another state's text";
        }
      }
      const bool outlined = look.bg_stroke.width > 0 && !row_at_rest;
      EXPECT_EQ(colors.contains(rgb(look.bg_stroke.color)), outlined) << "outline";
      for (const ImU32 color : colors) EXPECT_NE(color & 0x00F0F0F0, 0u) << "a stand-in colour is left";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Look, WidgetLookTest, testing::ValuesIn(LOOK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks that are not a plain state of the mouse: an open list, widgets that
// are disabled, a selected row, a button of its own colours.
struct StateCase {
  const char* name;
  std::function<void()> draw;  // one widget whose label or id is "w"
  Mouse mouse;
  bool click;  // pressed and released before looking
  std::vector<theme::Rgba> (*shown)(const theme::Palette&);
  std::vector<theme::Rgba> (*not_shown)(const theme::Palette&);
};

std::vector<theme::Rgba> nothing(const theme::Palette&) { return {}; }

const StateCase STATE_CASES[] = {
    {"open_combo_box",
     [] {
       if (ui::begin_combo("w", "giá trị", 200)) ImGui::EndCombo();
     },
     Mouse::Away, true,
     [](const theme::Palette& p) {
       return std::vector{p.open.bg_fill, p.open.weak_bg_fill, p.open.fg_stroke.color,
                          p.open.bg_stroke.color};
     },
     [](const theme::Palette& p) { return std::vector{p.inactive.fg_stroke.color}; }},
    {"disabled_check_box",
     [] {
       static bool on = true;
       ui::check_box("w", on, false);
     },
     Mouse::Over, false,
     [](const theme::Palette& p) {
       return std::vector{p.noninteractive.bg_fill, p.noninteractive.fg_stroke.color,
                          p.noninteractive.bg_stroke.color};
     },
     [](const theme::Palette& p) { return std::vector{p.hovered.bg_stroke.color}; }},
    {"disabled_button", [] { ui::button("w", false); }, Mouse::Over, false,
     [](const theme::Palette& p) {
       return std::vector{p.noninteractive.weak_bg_fill, p.noninteractive.fg_stroke.color,
                          p.noninteractive.bg_stroke.color};
     },
     [](const theme::Palette& p) { return std::vector{p.hovered.bg_stroke.color}; }},
    {"selected_row", [] { ui::selectable("w", true, ImVec2(200, 0)); }, Mouse::Away, false,
     [](const theme::Palette& p) {
       return std::vector{p.selection_bg, p.selection_stroke.color, p.inactive.fg_stroke.color};
     },
     nothing},
    {"own_colours_at_rest", [] { ui::filled_button("w", theme::RED, theme::WHITE); }, Mouse::Away, false,
     [](const theme::Palette&) {
       return std::vector{theme::RED, theme::WHITE};
     },
     [](const theme::Palette& p) { return std::vector{p.hovered.bg_stroke.color}; }},
    {"own_colours_hovered", [] { ui::filled_button("w", theme::RED, theme::WHITE); }, Mouse::Over, false,
     [](const theme::Palette& p) {
       return std::vector{theme::RED, theme::WHITE, p.hovered.bg_stroke.color};
     },
     nothing},
};

class StateLookTest : public WidgetTest, public testing::WithParamInterface<StateCase> {};

TEST_P(StateLookTest, DrawsItsColours) {
  auto host = open_widget(GetParam().draw);
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    theme::apply(dark);
    host->frame();
    ASSERT_TRUE(host->item("w"));
    if (GetParam().click) { ASSERT_TRUE(host->click("w")); }
    if (GetParam().mouse == Mouse::Over) point_at(*host->item("w"));
    host->frame();
    host->frame();
    const std::set<ImU32> colors = colors_in(*host->item("w"));
    for (const theme::Rgba color : GetParam().shown(theme::current())) {
      EXPECT_TRUE(colors.contains(rgb(color))) << std::hex << rgb(color);
    }
    for (const theme::Rgba color : GetParam().not_shown(theme::current())) {
      EXPECT_FALSE(colors.contains(rgb(color))) << std::hex << rgb(color);
    }
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::ClosePopupsExceptModals();
  }
}

INSTANTIATE_TEST_SUITE_P(Look, StateLookTest, testing::ValuesIn(STATE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marivelle_settings::app
