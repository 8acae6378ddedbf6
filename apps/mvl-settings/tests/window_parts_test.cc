// The window's parts that need no frame: preferences, tab names, palettes,
// the font atlas, the PNG writer, and the small text helpers.
#include <gtest/gtest.h>
#include <imgui.h>
#include <mvl_unicode/unicode.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/gui_context.h"
#include "app/settings_app.h"
#include "app/tab.h"
#include "fonts/fonts.h"
#include "screenshot/screenshot.h"
#include "theme/theme.h"
#include "ui_prefs/ui_prefs.h"

namespace marivelle_settings {
namespace {

namespace fs = std::filesystem;
using ui_prefs::UiPrefs;

// One row of the parse table: `name` becomes the test's name, `text` is fed to UiPrefs::parse, and
// an empty `expected` means the whole text must be refused.
struct PrefsCase {
  const char* name;
  const char* text;
  std::optional<UiPrefs> expected;
};

// An object gives fields by key and an array gives them by position in the order theme, last_tab,
// tray, close_to_tray (array_of_four puts "dark", "typing", nothing, false there). A null or
// unknown key leaves a field empty, but a fifth element, a wrongly typed known key, a repeated
// key, trailing text or a non-object refuses everything.
const PrefsCase PREFS_CASES[] = {
    {"full_object", R"({"theme":"light","last_tab":"nang-cao","tray":false,"close_to_tray":true})",
     UiPrefs{"light", "nang-cao", false, true}},
    {"nulls_and_unknown_keys", R"( {"theme":null,"x":[1,{"y":2}],"tray":true} )", UiPrefs{{}, {}, true, {}}},
    {"array_of_one", R"(["dark"])", UiPrefs{"dark", {}, {}, {}}},
    {"array_of_four", R"(["dark","typing",null,false])", UiPrefs{"dark", "typing", {}, false}},
    {"array_of_five", R"(["dark","typing",null,false,1])", std::nullopt},
    {"wrong_type_spoils_all", R"({"theme":"dark","tray":"yes"})", std::nullopt},
    {"key_twice", R"({"theme":"dark","theme":"light"})", std::nullopt},
    {"trailing_text", R"({"theme":"dark"} x)", std::nullopt},
    {"not_json", "dark", std::nullopt},
    {"number", "1", std::nullopt},
    {"empty", "", std::nullopt},
};

class PrefsTest : public testing::TestWithParam<PrefsCase> {};

// Comparing the whole optional makes a case pass only when both the acceptance and every field
// agree.
TEST_P(PrefsTest, Parses) { EXPECT_EQ(UiPrefs::parse(GetParam().text), GetParam().expected); }

// The generator turns each case's name into the test's name, which is why the names use only
// letters and underscores.
INSTANTIATE_TEST_SUITE_P(Window, PrefsTest, testing::ValuesIn(PREFS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Prefs, WritesTheFixedOrderAndReadsItBack) {
  const UiPrefs prefs{"dark", "advanced", true, false};
  // to_json writes the four keys in this fixed order with two-space indentation, and the next line
  // shows that parse reads that output back unchanged.
  EXPECT_EQ(prefs.to_json(),
            "{\n  \"theme\": \"dark\",\n  \"last_tab\": \"advanced\",\n  \"tray\": true,\n  "
            "\"close_to_tray\": false\n}");
  EXPECT_EQ(UiPrefs::parse(prefs.to_json()), prefs);
}

TEST(Prefs, DeeplyNestedUnknownMemberIsRefusedNotFollowed) {
  // The 100000 nested brackets sit under a key parse would otherwise ignore; the text must be
  // refused rather than descended into level by level.
  std::string text = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(UiPrefs::parse(text), std::nullopt);
}

TEST(Tabs, NamesAndAliases) {
  // Aliases map to the same tab as the canonical names, the match is case-sensitive ("Typing" is
  // refused), and an empty name maps to no tab.
  const std::pair<const char*, std::optional<app::Tab>> cases[] = {
      {"overview", app::Tab::Overview},
      {"tong-quan", app::Tab::Overview},
      {"kieu-go", app::Tab::Typing},
      {"macro", app::Tab::Macros},
      {"ung-dung", app::Tab::Apps},
      {"nang-cao", app::Tab::Advanced},
      {"chan-doan", app::Tab::Diagnostics},
      {"Typing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, tab] : cases) EXPECT_EQ(app::tab_from_name(name), tab) << name;
  // For every tab in ALL_TABS, canonical_name and tab_from_name must be inverse, so a name written
  // to preferences always reads back as its tab.
  for (app::Tab tab : app::ALL_TABS) EXPECT_EQ(app::tab_from_name(app::canonical_name(tab)), tab);
}

TEST(Theme, SwitchingBackRestoresTheSameStyle) {
  // theme::apply writes into ImGui's current style, so a live context must exist first.
  app::GuiContext gui(true);
  theme::apply(true);
  const ImGuiStyle dark = ImGui::GetStyle();
  theme::apply(false);
  // A byte comparison of the whole Colors array: the light palette must differ somewhere, and
  // after switching back the dark palette must match the saved copy exactly, so apply(true) leaves
  // no trace of the light one.
  EXPECT_NE(0, std::memcmp(dark.Colors, ImGui::GetStyle().Colors, sizeof dark.Colors));
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, 0xFB / 255.0f);
  theme::apply(true);
  EXPECT_EQ(0, std::memcmp(dark.Colors, ImGui::GetStyle().Colors, sizeof dark.Colors));
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 8);
  EXPECT_EQ(ImGui::GetStyle().IndentSpacing, 18);
  // An ImGui frame widget is as tall as its font plus FramePadding.y above and below, so this sum
  // is the height every control reaches.
  EXPECT_EQ(ImGui::GetStyle().FramePadding.y * 2 + theme::BODY_SIZE, theme::INTERACT_HEIGHT);
}

TEST(Fonts, EmbeddedFontIsBeVietnamPro) {
  // The byte count and the first four bytes pin the embedded data to one specific font file.
  EXPECT_EQ(fonts::be_vietnam_pro().size(), 131660u);
  EXPECT_EQ(fonts::be_vietnam_pro().substr(0, 4), std::string_view("\0\1\0\0", 4));
}

// The string literals of C++ source text (comments and character literals skipped).
std::vector<std::string> string_literals(std::string_view code) {
  // Walks the text once: a line comment jumps to its newline, a character literal is stepped over,
  // and a string literal is copied without its quotes into `out`.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code.compare(i, 2, "//") == 0) {
      // When the last line is a comment, find returns npos; breaking here is needed, since the
      // loop's ++i would otherwise wrap npos round to 0 and start over.
      i = code.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (code[i] == '\'') {
      // Adding 1 after a backslash steps over the escaped character, so a literal like '\'' does
      // not end at its middle quote.
      for (++i; i < code.size() && code[i] != '\''; ++i) i += code[i] == '\\';
    } else if (code[i] == '"') {
      std::string text;
      // At a backslash, the ++i inside the loop and the loop's own ++i together drop the backslash
      // and the character after it, so "a\nb" yields "ab".
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] == '\\')
          ++i;  // an escape is not drawn as written
        else
          text += code[i];
      }
      // A quote left open at the end of the text still yields what was read up to there.
      out.push_back(std::move(text));
    }
  }
  return out;
}

// Every string literal of the window's code, decoded.
std::vector<std::u32string> window_texts() {
  // With the variable unset the list is empty, and the caller's size check then fails with a
  // message naming the variable.
  const char* source = std::getenv("MVL_SOURCE_DIR");
  std::vector<std::u32string> texts;
  if (!source) return texts;
  // Only .cc and .h files under the window's source directory are read; other files in the walk
  // are skipped.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "apps/mvl-settings/src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cc" && ext != ".h") continue;
    std::ifstream in(entry.path());
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& text : string_literals(code)) {
      // A literal whose bytes are not valid UTF-8 is left out, not reported.
      if (unicode::is_valid_utf8(text)) texts.push_back(unicode::decode_utf8(text));
    }
  }
  return texts;
}

TEST(Fonts, EveryTextOfTheWindowHasItsGlyphs) {
  app::GuiContext gui(true);
  const auto texts = window_texts();
  // The lower bound guards against a wrong source directory passing with almost nothing checked.
  ASSERT_GT(texts.size(), 100u) << "MVL_SOURCE_DIR must point at the source tree";
  const fonts::Style styles[] = {fonts::Style::Body, fonts::Style::Small, fonts::Style::Section,
                                 fonts::Style::Heading};
  std::size_t non_ascii = 0;
  for (const auto& text : texts) {
    for (char32_t c : text) {
      if (c < 0x20) continue;  // escapes such as \n are not drawn as glyphs
      // Counting non-ASCII characters proves the check saw the window's accented text and not only
      // plain ASCII.
      non_ascii += c >= 0x80;
      for (fonts::Style style : styles) {
        // FindGlyphNoFallback returns null when the atlas lacks the glyph instead of giving the
        // fallback glyph, so each missing character fails once per style, with its code point and
        // text in the message.
        EXPECT_NE(fonts::get(style)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << "U+" << std::hex << static_cast<unsigned>(c) << " in \"" << unicode::encode_utf8(text) << "\"";
      }
    }
  }
  EXPECT_GT(non_ascii, 500u);
  // Vietnamese in the monospace font comes from the embedded font behind it.
  for (char32_t c : std::u32string(U"ạăằẵđĩơưựỹ")) {
    EXPECT_NE(fonts::get(fonts::Style::Monospace)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
  }
}

TEST(Fonts, TabIconsAreColourGlyphs) {
  app::GuiContext gui(true);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // GetTexDataAsRGBA32 builds the atlas if needed and gives 4 bytes per pixel; a plain glyph is
  // stored there as white with alpha.
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  for (app::Tab tab : {app::Tab::Overview, app::Tab::Macros, app::Tab::Advanced, app::Tab::Diagnostics}) {
    const char32_t icon = unicode::decode_utf8(app::tab_icon(tab))[0];
    const ImFontGlyph* glyph =
        fonts::get(fonts::Style::Body)->FindGlyphNoFallback(static_cast<ImWchar>(icon));
    ASSERT_NE(glyph, nullptr);
    // Some pixel of the glyph is neither white nor transparent.
    bool coloured = false;
    // The glyph's UV corners times the texture size give its pixel rectangle; U0 = 0.5 in a
    // 1024-wide atlas starts at x = 512.
    for (int y = static_cast<int>(glyph->V0 * height); y < static_cast<int>(glyph->V1 * height); ++y) {
      for (int x = static_cast<int>(glyph->U0 * width); x < static_cast<int>(glyph->U1 * width); ++x) {
        // The size_t cast keeps y * width from overflowing int in a large atlas.
        const unsigned char* px = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
        // A pixel counts as coloured when it is mostly opaque and its three channels differ, since
        // white and grey pixels have equal channels.
        coloured |= px[3] > 128 && !(px[0] == px[1] && px[1] == px[2]);
      }
    }
    EXPECT_TRUE(coloured) << app::canonical_name(tab);
  }
}

TEST(Png, RoundTripsThePixels) {
  // The file sits two directories deep under a per-process name, so write_png must create those
  // directories itself.
  const fs::path path = fs::temp_directory_path() / ("mvl-png-" + std::to_string(getpid())) / "a" / "x.png";
  std::vector<std::uint8_t> rgba(3 * 2 * 4);
  // i * 10 gives 24 distinct bytes, the largest being 230, which still fits in a byte.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 10);
  // write_png returns no message on success and an error text on failure.
  ASSERT_EQ(screenshot::write_png(path.string(), 3, 2, rgba), std::nullopt);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Asking for RGBA makes libpng convert whatever the writer stored back to 8-bit RGBA, so the
  // byte comparison does not depend on how the file was encoded.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, rgba);
  // Removes the per-process directory two levels above the file, with everything in it.
  fs::remove_all(path.parent_path().parent_path());
}

TEST(Png, FailureToFinishTheFileIsAnError) {
  // The picture fits the stream's buffer, so its bytes reach the file only when
  // it is closed; a file size limit makes that last write fail.
  const fs::path path = fs::temp_directory_path() / ("mvl-png-full-" + std::to_string(getpid()) + ".png");
  // The file size limit and the ignored signal are set only in the forked child, so the test
  // process keeps writing normally.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error that write_png can report,
    // instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto error = screenshot::write_png(path.string(), 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 7));
    // rfind(prefix, 0) == 0 tests that the error text starts with the prefix and the path.
    const bool reported = error && error->rfind("không ghi được PNG " + path.string() + ": ", 0) == 0;
    // _exit ends the child without running the test framework's exit handlers or flushing buffers
    // it shares with the parent.
    _exit(reported && !fs::exists(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the error is reported and no broken file stays";
  fs::remove(path);
}

TEST(Png, MismatchedSizeIsRefused) {
  const fs::path path = fs::temp_directory_path() / ("mvl-png-never-" + std::to_string(getpid()) + ".png");
  // A 2 by 2 picture needs 16 bytes, so 3 must be refused with an error and no file created; the
  // remove only cleans up if one appeared.
  EXPECT_TRUE(screenshot::write_png(path.string(), 2, 2, std::vector<std::uint8_t>(3)));
  EXPECT_FALSE(fs::exists(path));
  fs::remove(path);
}

TEST(Texts, CompactJsonCutsAtNinetyCharacters) {
  auto quoted = [](const std::string& s) {
    std::string q(1, '"');
    q += s;
    q += '"';
    return q;
  };
  // 88 characters plus the two quotes make exactly 90, which stays whole.
  const std::string ninety(88, 'x');  // with its quotes: 90
  EXPECT_EQ(app::compact_json(ninety), quoted(ninety));
  // One more character makes 91; the result keeps the opening quote and 86 x and ends in the
  // ellipsis.
  std::string cut(1, '"');
  cut.append(86, 'x');
  cut += "…";
  EXPECT_EQ(app::compact_json(ninety + "y"), cut);
  // Keys come out sorted, with no spaces, and non-ASCII text is kept as UTF-8, not escaped.
  EXPECT_EQ(app::compact_json(nlohmann::json{{"b", 1}, {"a", "ệ"}}), R"({"a":"ệ","b":1})");
}

TEST(Texts, RowsToMapTrimsLowerCasesAndKeepsTheLastRow) {
  const std::vector<app::MacroRow> rows = {
      {" Ko ", "không"}, {"", "x"}, {"KO", "khong"}, {"vn", " Việt Nam "}};
  // Keys are trimmed and lower-cased, the row with an empty key is dropped, "KO" overwrites " Ko "
  // because it comes later, and values keep their spaces.
  EXPECT_EQ(app::rows_to_map(rows),
            (std::map<std::string, std::string>{{"ko", "khong"}, {"vn", " Việt Nam "}}));
}

}  // namespace
}  // namespace marivelle_settings
