// The parts of the native frame that run without a display: the show commands
// kept against a window manager that minimises late, and the signals that end
// the window.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <vector>

#include "main/quit_signals.h"
#include "main/window_visibility.h"
#include "window_fixture.h"

namespace marivelle_settings {
namespace {

using namespace std::chrono_literals;
using app::TimePoint;

// A window manager that carries out a minimise only when the test lets it
// (`act`), under a native layer that, like SDL's, ignores a restore or show
// of a window it has not been told is minimised or hidden.
class LateWindowManager final : public NativeWindow {
 public:
  void minimize() override { minimize_asked = true; }
  void restore() override {
    if (minimized) minimized = false;
  }
  void show() override {
    if (hidden) hidden = false;
  }
  void hide() override { hidden = true; }
  void raise() override {}
  bool minimized_or_hidden() const override { return minimized || hidden; }

  // The window manager catches up with what it was asked.
  void act() {
    if (std::exchange(minimize_asked, false)) minimized = true;
  }

  bool minimize_asked = false, minimized = false, hidden = false;
};

// Replays the window's frame commands on the native window.
void replay(const std::vector<std::string>& commands, WindowVisibility& visibility, TimePoint at) {
  for (const std::string& c : commands) {
    if (c == "minimize") visibility.set_minimized(true, at);
    if (c == "restore") visibility.set_minimized(false, at);
    if (c == "show") visibility.set_visible(true, at);
    if (c == "hide") visibility.set_visible(false, at);
    if (c == "focus") visibility.focus();
  }
}

class NativeFrameTest : public app::ScratchTest {};

TEST_F(NativeFrameTest, HiddenStartWithTheMarkerEndsShown) {
  app::spit(dir_ / "Marivelle" / "show-ui", "");
  app::WindowHost host(config());
  host.app->tray_enabled = false;
  host.app->start_minimized = true;
  host.frame();
  ASSERT_EQ(host.commands, (std::vector<std::string>{"minimize", "restore", "show", "focus"}));

  LateWindowManager wm;
  WindowVisibility visibility(wm);
  const TimePoint start = host.now();
  replay(host.commands, visibility, start);
  wm.act();  // the minimise lands after the show
  ASSERT_TRUE(wm.minimized);
  EXPECT_TRUE(visibility.settle(start + 20ms)) << "the show is still kept";
  EXPECT_FALSE(wm.minimized_or_hidden());
}

struct KeepCase {
  const char* name;
  std::vector<std::string> commands;
  bool user_minimises;                 // with the window manager's own button
  std::chrono::milliseconds wm_after;  // when the window manager has acted
  bool ends_shown;
};

const KeepCase KEEP_CASES[] = {
    {"show_lost_to_a_late_minimise", {"minimize", "restore", "show", "focus"}, false, 50ms, true},
    {"plain_hidden_start_stays_down", {"minimize"}, false, 50ms, false},
    {"user_minimises_long_after_a_show", {"restore", "show", "focus"}, true, 2000ms, false},
    {"hide_to_the_tray_stays_hidden", {"show", "hide"}, false, 50ms, false},
};

class KeepTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepTest, ShowsAgainOnlyWhatWasJustShown) {
  const KeepCase& c = GetParam();
  LateWindowManager wm;
  WindowVisibility visibility(wm);
  const TimePoint start{};
  replay(c.commands, visibility, start);
  if (c.user_minimises) wm.minimize_asked = true;
  wm.act();
  visibility.settle(start + c.wm_after);
  EXPECT_EQ(!wm.minimized_or_hidden(), c.ends_shown);
}

INSTANTIATE_TEST_SUITE_P(NativeFrame, KeepTest, testing::ValuesIn(KEEP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuitSignalsTest, EachSignalIsNotedAndWakesTheLoop) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::atomic<int> wakes{0};
    {
      QuitSignals signals([&] { wakes.fetch_add(1); });
      EXPECT_FALSE(signals.raised());
      ASSERT_EQ(raise(sig), 0);
      EXPECT_TRUE(signals.raised());
      EXPECT_TRUE(app::eventually([&] { return wakes.load() > 0; }));
    }
    struct sigaction now = {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "given back as it was";
  }
}

// `nohup` or a shell's background job: the window keeps to the choice.
TEST(QuitSignalsTest, ASignalStartedIgnoredStaysIgnored) {
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
  {
    QuitSignals signals([] {});
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_FALSE(signals.raised());
  }
  struct sigaction now = {};
  sigaction(SIGHUP, &before, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace marivelle_settings
