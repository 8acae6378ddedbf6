// The command line's say over the window: screenshot plans and the overrides
// applied once the window state exists.
#include "main/launch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "window_host.h"

namespace marivelle_settings {
namespace {

namespace fs = std::filesystem;

// Puts the program name in front as argv[0]. The check is EXPECT, because ASSERT cannot be used in
// a function that returns a value. A failed parse then makes std::get throw.
Args parsed(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "marivelle-settings");
  auto result = parse_args(argv);
  EXPECT_TRUE(std::holds_alternative<Args>(result));
  return std::get<Args>(result);
}

// One command line and the window state it must leave, along with the size and first tab of any
// screenshot plan.
struct LaunchCase {
  const char* name;
  std::vector<std::string> argv;
  app::Tab tab;
  bool tray, close_to_tray, minimized;
  std::size_t shots;  // in the plan
  app::Tab first_shot;
};

// The rows cover these cases. A tab alias is accepted and an empty or unknown tab is ignored. The
// last of --tray and --no-tray wins. --hidden turns the tray back on and starts minimized. Any
// screenshot plan turns the tray off. --screenshots plans 6 shots from Overview, and --screenshot
// plans one of the chosen tab, or of Overview when the tab is unknown.
const LaunchCase LAUNCH_CASES[] = {
    {"defaults", {}, app::Tab::Overview, true, true, false, 0, app::Tab::Overview},
    {"tab_alias", {"--tab", "nang-cao"}, app::Tab::Advanced, true, true, false, 0, app::Tab::Overview},
    {"unknown_tab_ignored", {"--tab="}, app::Tab::Overview, true, true, false, 0, app::Tab::Overview},
    {"last_tray_option_wins",
     {"--tray", "--no-tray"},
     app::Tab::Overview,
     false,
     true,
     false,
     0,
     app::Tab::Overview},
    {"hidden_wins_over_no_tray",
     {"--no-tray", "--hidden"},
     app::Tab::Overview,
     true,
     true,
     true,
     0,
     app::Tab::Overview},
    {"plan_wins_over_tray",
     {"--tray", "--screenshots", "shots"},
     app::Tab::Overview,
     false,
     true,
     false,
     6,
     app::Tab::Overview},
    {"single_shot_of_the_tab",
     {"--tab", "macro", "--screenshot", "m.png"},
     app::Tab::Macros,
     false,
     true,
     false,
     1,
     app::Tab::Macros},
    {"single_shot_of_no_tab",
     {"--tab", "nowhere", "--screenshot", "m.png"},
     app::Tab::Overview,
     false,
     true,
     false,
     1,
     app::Tab::Overview},
};

class LaunchTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchTest, AppliesTheCommandLine) {
  const LaunchCase& c = GetParam();
  // The pid keeps the directory name apart from other test runs. The config inside it is never
  // created, and the check after the block holds the window to that.
  const fs::path dir = fs::temp_directory_path() / ("mvl-launch-" + std::to_string(getpid()));
  {
    app::WindowHost host((dir / "none.json").string());
    const Args args = parsed(c.argv);
    auto plan = screenshot_plan(args);
    // A missing plan counts as zero shots.
    ASSERT_EQ(plan ? plan->shots.size() : 0u, c.shots);
    if (plan) {
      EXPECT_EQ(plan->shots.front().first, c.first_shot);
    }
    // The plan is moved into the window, which holds screenshots only when shots were planned.
    apply_launch_options(*host.app, args, std::move(plan));
    EXPECT_EQ(host.app->tab, c.tab);
    EXPECT_EQ(host.app->tray_enabled, c.tray);
    EXPECT_EQ(host.app->close_to_tray, c.close_to_tray);
    EXPECT_EQ(host.app->start_minimized, c.minimized);
    EXPECT_EQ(host.app->screenshots.has_value(), c.shots > 0);
  }
  EXPECT_FALSE(fs::exists(dir)) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Window, LaunchTest, testing::ValuesIn(LAUNCH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Launch, PlanOfAllTabsNamesTheFilesAfterTheTabs) {
  // Files are named after each tab as "<tab>.png" under the directory, and the plan waits 8
  // frames.
  const auto plan = screenshot::Plan::all("out/dir");
  ASSERT_EQ(plan.shots.size(), 6u);
  EXPECT_EQ(plan.shots[0].second, "out/dir/overview.png");
  EXPECT_EQ(plan.shots[5].second, "out/dir/diagnostics.png");
  EXPECT_EQ(plan.wait_frames, 8u);
}

}  // namespace
}  // namespace marivelle_settings
