/*
 * Tests parse_args. A table of refused argument lists each expects one message, which pins down
 * which check wins when several apply. Accepted lists check joined and separate values and that a
 * later option overrides an earlier one. Window-size bounds and the shape of the help text are
 * checked last.
 */
#include "main/args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marivelle_settings {
namespace {

struct ErrorCase {
  // The test puts the program name in front.
  std::vector<std::string> argv;  // after the program name
  std::string error;
};

// Each case expects the first error reported: --help does not skip the conflict check, --hook wins
// over an earlier unknown option, and the --import/--export conflict wins over the screenshot
// rule. Sizes split at the first "x", so "0x400x600" gives the height "400x600". A leading space
// is refused, "nan" parses but is out of range, and a byte that is not UTF-8 is refused even as a
// value, shown as the replacement character.
const ErrorCase ERROR_CASES[] = {
    {{"--help", "--check", "--self-test"}, "--check và --self-test không dùng cùng lúc"},
    {{"--help", "--bogus"}, "tham số không hỗ trợ: --bogus"},
    {{"--config"}, "--config cần đường dẫn"},
    {{"--tab"}, "--tab cần tên tab"},
    {{"--import"}, "--import cần đường dẫn"},
    {{"--export"}, "--export cần đường dẫn"},
    {{"--screenshot"}, "--screenshot cần đường dẫn PNG"},
    {{"--screenshots"}, "--screenshots cần thư mục"},
    {{"--window-size"}, "--window-size cần dạng WxH"},
    {{"--window-size", "899x600"}, "--window-size ngoài khoảng 900..4096 x 600..2160"},
    {{"--window-size", "1280x800x2"}, "chiều cao không hợp lệ: 800x2"},
    {{"--window-size="}, "--window-size phải có dạng WxH, nhận \u201C\u201D"},
    {{"--window-size", "abcx600"}, "chiều rộng không hợp lệ: abc"},
    {{"--window-size", " 1000x600"}, "chiều rộng không hợp lệ:  1000"},
    {{"--window-size", "0x400x600"}, "chiều cao không hợp lệ: 400x600"},
    {{"--window-size", "nanx600"}, "--window-size ngoài khoảng 900..4096 x 600..2160"},
    {{"--check", "--tray"}, "--tray chỉ dùng khi mở UI"},
    {{"--export", "x.json", "--no-tray"}, "--tray chỉ dùng khi mở UI"},
    {{"--import", "a", "--screenshot", "b.png"},
     "--screenshot/--screenshots không dùng cùng chế độ headless"},
    {{"--import", "a", "--export", "b", "--screenshot", "c.png"}, "--import và --export không dùng cùng lúc"},
    {{"--screenshot", "a.png", "--screenshots", "d"}, "--screenshot và --screenshots không dùng cùng lúc"},
    {{"--bogus", "--hook"}, "--hook chỉ dùng trên Windows"},
    {{"--hook=1"}, "tham số không hỗ trợ: --hook=1"},
    {{""}, "tham số không hỗ trợ: "},
    {{"-x"}, "tham số không hỗ trợ: -x"},
    {{"check"}, "tham số không hỗ trợ: check"},
    {{"--configx"}, "tham số không hỗ trợ: --configx"},
    {{"--config", "\xFF"}, "tham số không hỗ trợ: \uFFFD"},
};

TEST(ParseArgs, ErrorsInTheirOrder) {
  for (const auto& c : ERROR_CASES) {
    std::vector<std::string> argv = {"marivelle-settings"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    // Prints the failing case's arguments, since the assertions alone do not name it.
    SCOPED_TRACE(testing::PrintToString(c.argv));
    auto result = parse_args(argv);
    ASSERT_TRUE(std::holds_alternative<ArgError>(result));
    EXPECT_EQ(std::get<ArgError>(result).text, c.error);
  }
}

TEST(ParseArgs, HookAsProgramNameIsRefused) {
  // The list has no program name here, so "--hook" sits in its slot and is still refused.
  auto result = parse_args({"--hook"});
  ASSERT_TRUE(std::holds_alternative<ArgError>(result));
  EXPECT_EQ(std::get<ArgError>(result).text, "--hook chỉ dùng trên Windows");
}

Args parse_ok(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "marivelle-settings");
  auto result = parse_args(argv);
  // The error is reported first; std::get then throws bad_variant_access, which ends the test.
  if (auto* error = std::get_if<ArgError>(&result)) ADD_FAILURE() << error->text;
  return std::get<Args>(result);
}

TEST(ParseArgs, ValuesJoinedOrSeparateAndLaterWins) {
  auto args = parse_ok({"--config", "--check"});
  // The word after --config is taken as its value even when it looks like an option.
  EXPECT_EQ(args.config, "--check");
  EXPECT_FALSE(args.check);

  args = parse_ok({"--config=", "--tab=typing", "--tab", "macros", "--tray", "--no-tray", "--hidden"});
  EXPECT_EQ(args.config, "");
  EXPECT_EQ(args.tab, "macros");
  EXPECT_EQ(args.tray, TrayChoice::Off);
  EXPECT_TRUE(args.hidden);

  args = parse_ok({"--help", "--tray"});
  EXPECT_TRUE(args.help);
  EXPECT_EQ(args.tray, TrayChoice::On);

  // An upper-case X is accepted, and numbers may be written with exponents; the second size,
  // 1e3x6.5e2, overrides the first and gives 1000 by 650.
  args = parse_ok({"--window-size", "1280X800", "--window-size=1e3x6.5e2"});
  ASSERT_TRUE(args.window_size);
  EXPECT_EQ(args.window_size->first, 1000.0f);
  EXPECT_EQ(args.window_size->second, 650.0f);

  // "--import=" gives an empty value, and the later --import wins even with a value starting with
  // a dash.
  args = parse_ok({"--import=", "--import", "-in.json"});
  EXPECT_EQ(args.import, "-in.json");
  EXPECT_TRUE(args.headless());
}

TEST(WindowSize, Bounds) {
  // Both bounds are inclusive: 900x600 and 4096x2160 pass, 4097 is refused.
  auto inside = parse_window_size("4096x2160");
  ASSERT_TRUE((std::holds_alternative<std::pair<float, float>>(inside)));
  auto low = parse_window_size("900x600");
  ASSERT_TRUE((std::holds_alternative<std::pair<float, float>>(low)));
  EXPECT_TRUE(std::holds_alternative<ArgError>(parse_window_size("4097x600")));
  EXPECT_TRUE(std::holds_alternative<ArgError>(parse_window_size("0x10x600")));
}

TEST(Help, EighteenLines) {
  // 18 line feeds, counting the final one the text must end with.
  EXPECT_EQ(std::count(HELP_TEXT.begin(), HELP_TEXT.end(), '\n'), 18);
  EXPECT_TRUE(HELP_TEXT.starts_with("marivelle-settings — UI cấu hình Marivelle\n\n"));
  EXPECT_TRUE(HELP_TEXT.ends_with("\n\nMặc định: $MARIVELLE_CONFIG hoặc path theo nền tảng.\n"));
}

}  // namespace
}  // namespace marivelle_settings
