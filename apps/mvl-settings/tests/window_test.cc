// The settings window's logic, driven whole in the headless host: frame order,
// closing, the title mark, saving through the merge, outside changes, toasts,
// screenshots, tray actions and the hook state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "window_fixture.h"

namespace marivelle_settings::app {
namespace {

using namespace std::chrono_literals;

// A frame in which the native window reports that the user asked to close it.
FrameInput closing() {
  FrameInput input;
  input.close_requested = true;
  return input;
}

// A frame carrying `presses` save shortcuts that arrived since the previous frame.
FrameInput saving(int presses) {
  FrameInput input;
  input.save_shortcuts = presses;
  return input;
}

// A frame carrying the picture the native side hands over after a "screenshot" command.
FrameInput with_shot(RgbaImage image) {
  FrameInput input;
  input.screenshot = std::move(image);
  return input;
}

class WindowTest : public ScratchTest {
 protected:
  // While this file exists, a frame brings the window forward and deletes the file.
  fs::path marker() const { return dir_ / "Marivelle" / "show-ui"; }
  // The hook state file that the window polls for the mode and the input source.
  fs::path hook_file() const { return dir_ / "Marivelle" / "hook-state.json"; }

  // An edit as a control makes it: the value and its mark in the same frame.
  static void edit_spell_check(SettingsApp& app) {
    // Going through the document flips the draft's value and marks it dirty, as a check box does.
    app.doc.set_flag(config_document::FieldId::SpellCheck, !app.doc.draft().config.spell_check);
  }
};

TEST_F(WindowTest, HiddenStartMinimisesOnceThenTheMarkerShowsTheWindow) {
  spit(marker(), "");
  WindowHost host(config());
  host.app->tray_enabled = false;
  host.app->start_minimized = true;
  // One frame sends the minimise for the hidden start and then, because the marker is there,
  // brings the window back.
  host.frame();
  EXPECT_EQ(host.commands, (std::vector<std::string>{"minimize", "restore", "show", "focus"}));
  EXPECT_FALSE(fs::exists(marker()));
  host.frame();
  EXPECT_TRUE(host.commands.empty()) << "a clean window sends no title and no second minimise";
}

TEST_F(WindowTest, MarkerThatCannotBeDeletedBringsTheWindowForwardOnce) {
  // A non-empty directory under the marker's name cannot be removed.
  fs::create_directories(marker() / "stuck");
  auto host = open();
  EXPECT_TRUE(host->has_command("show"));
  // The marker cannot be removed, yet it is acted on only once; the window remembers that it
  // already answered it.
  for (int i = 0; i < 3; ++i) {
    host->frame();
    EXPECT_FALSE(host->has_command("show"));
  }
  fs::remove_all(marker());
  // A frame must see the marker gone before a new marker counts as a new request.
  host->frame();
  spit(marker(), "");
  host->frame();
  EXPECT_TRUE(host->has_command("show")) << "a new marker after the old one went away asks again";
  EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(WindowTest, TitleCarriesTheUnsavedMarkOnlyWhenItChanges) {
  auto host = open();
  edit_spell_check(*host->app);
  host->frame();
  // Only the frame in which the unsaved state changes sends a title; the frame after sends
  // nothing.
  EXPECT_EQ(host->commands, (std::vector<std::string>{"title Marivelle Settings *"}));
  host->frame();
  EXPECT_TRUE(host->commands.empty());
  host->frame(saving(1));
  // The clean title arrives in the frame after the save.
  host->frame();
  EXPECT_EQ(host->commands, (std::vector<std::string>{"title Marivelle Settings"}));
}

TEST_F(WindowTest, NothingBecomesDirtyWithoutTheUser) {
  // A profile whose input method is an empty text, and every tab drawn many times.
  spit(config(), R"({"app_profiles":{"zed":{"input_method":"","charset":""}},"macros":{" Ko ":"không"}})");
  auto host = open();
  for (Tab tab : ALL_TABS) {
    host->app->tab = tab;
    for (int i = 0; i < 5; ++i) {
      // The clock moves between frames so timed steps such as polls run too.
      host->advance(300ms);
      host->frame();
      EXPECT_FALSE(host->app->doc.is_dirty()) << canonical_name(tab);
      EXPECT_FALSE(host->has_command("title Marivelle Settings *"));
    }
  }
}

TEST_F(WindowTest, CloseWithoutChangesCloses) {
  auto host = open();
  host->frame(closing());
  // An empty command list means the native close goes ahead.
  EXPECT_TRUE(host->commands.empty()) << "nothing refuses the close";
}

TEST_F(WindowTest, CloseWithUnsavedChangesAsksAndCancelKeepsEverything) {
  auto host = open();
  edit_spell_check(*host->app);
  host->frame(closing());
  // "cancel-close" refuses the native close so the dialog can ask first.
  EXPECT_TRUE(host->has_command("cancel-close"));
  ASSERT_TRUE(host->app->confirm);
  EXPECT_EQ(host->app->confirm->kind, Confirm::Kind::CloseWithoutSave);
  // The dialog is drawn in the next frame, and only a drawn button can be clicked.
  host->frame();
  ASSERT_TRUE(host->click("Huỷ"));
  EXPECT_FALSE(host->app->confirm);
  EXPECT_FALSE(host->app->quitting);
  EXPECT_TRUE(host->app->doc.is_dirty());
  // settings-ui.json is the preferences file; cancelling writes nothing to it.
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json"));
}

// A logout, kill or Ctrl+C ends the window whatever it holds: no question, no
// write, the tray dropped at once.
struct SignalCase {
  // Whether there are unsaved edits, whether a tray runs, and which dialog is open when the signal
  // comes.
  const char* name;
  bool dirty;
  bool tray;
  std::optional<Confirm> open;
};

const SignalCase SIGNAL_CASES[] = {
    {"unsaved_edits", true, false, std::nullopt},
    {"tray_to_hide_into", false, true, std::nullopt},
    {"unsaved_edits_tray_and_dialog", true, true, Confirm::of(Confirm::Kind::Reload)},
};

class SignalTest : public WindowTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, EndsAtOnceWithoutQuestionOrWrite) {
  const SignalCase& c = GetParam();
  // The exact starting text lets the test prove the file stays byte for byte the same.
  spit(config(), R"({"spell_check":true})");
  FakeTray tray;
  auto host = open(c.tray ? &tray : nullptr);
  ASSERT_EQ(host->app->tray != nullptr, c.tray);
  // Closing to the tray is on, so an ordinary close would hide; the signal must close anyway.
  host->app->close_to_tray = true;
  if (c.dirty) edit_spell_check(*host->app);
  host->app->confirm = c.open;
  host->frame();

  FrameInput signal;
  // `terminate` marks a frame in which the process received an ending signal.
  signal.terminate = true;
  host->frame(signal);
  EXPECT_EQ(host->commands, std::vector<std::string>{"close"});
  EXPECT_FALSE(host->app->confirm);
  EXPECT_TRUE(host->app->quitting);
  // `alive` counts the fake tray handles still held; zero means the tray was released within this
  // frame.
  EXPECT_EQ(tray.alive, 0) << "the tray leaves the bus now";
  EXPECT_EQ(slurp(config()), R"({"spell_check":true})");
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json"));
  // The native close that follows the signal is no longer refused.
  host->frame(closing());
  EXPECT_TRUE(host->commands.empty()) << "the close passes";
}

INSTANTIATE_TEST_SUITE_P(Window, SignalTest, testing::ValuesIn(SIGNAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ConfirmedCloseWritesPreferencesAndClosesForGood) {
  auto host = open();
  edit_spell_check(*host->app);
  host->frame(closing());
  host->frame();
  // "Đóng không lưu" writes the preferences, sets quitting, and leaves the configuration file
  // uncreated.
  ASSERT_TRUE(host->click("Đóng không lưu"));
  EXPECT_TRUE(host->app->quitting);
  EXPECT_TRUE(fs::exists(dir_ / "settings-ui.json"));
  host->frame(closing());
  EXPECT_FALSE(host->has_command("cancel-close")) << "the close that follows passes";
  EXPECT_FALSE(fs::exists(config())) << "nothing was saved";
}

TEST_F(WindowTest, CloseReplacesAnOpenConfirmation) {
  auto host = open();
  edit_spell_check(*host->app);
  host->app->confirm = Confirm::import("a.json");
  host->frame(closing());
  // A close with unsaved edits replaces the open import dialog rather than waiting behind it.
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::CloseWithoutSave));
}

TEST_F(WindowTest, CloseHidesIntoARunningTrayButAsksFirstWhenDirty) {
  FakeTray tray;
  auto host = open(&tray);
  ASSERT_TRUE(host->app->tray);
  host->frame(closing());
  // With a tray running and nothing unsaved, the close is refused and the window hides into the
  // tray.
  EXPECT_EQ(host->commands, (std::vector<std::string>{"cancel-close", "hide"}));
  edit_spell_check(*host->app);
  host->frame(closing());
  EXPECT_FALSE(host->has_command("hide"));
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::CloseWithoutSave));
}

// What the tray's clicks do, each with the document clean or edited, while an
// import dialog is open.
struct TrayDrain {
  // The clicks queued on the tray, the document's state, and what the frame must produce: its
  // commands, the dialog left open, whether the file was read again, and whether the window quits.
  const char* name;
  std::vector<TrayAction> actions;
  bool dirty;
  std::vector<std::string> commands;
  std::optional<Confirm> confirm;  // the dialog the clicks open in place of the import's
  bool reloaded;                   // the file was read again in the frame
  bool quitting;
};

// Every click first brings the window forward. Reload and quit act at once on a clean document but
// open their own dialog over the import on a dirty one, toggle only shows, and two queued clicks
// are both handled, in order, in the same frame.
const TrayDrain TRAY_DRAINS[] = {
    {"open_settings", {TrayAction::OpenSettings}, false, {"restore", "show", "focus"}, {}, false, false},
    {"toggle_only_shows",
     {TrayAction::ToggleVietnamese},
     true,
     {"restore", "show", "focus"},
     {},
     false,
     false},
    {"reload_clean", {TrayAction::ReloadConfig}, false, {"restore", "show", "focus"}, {}, true, false},
    {"reload_dirty_asks",
     {TrayAction::ReloadConfig},
     true,
     {"restore", "show", "focus"},
     Confirm::of(Confirm::Kind::Reload),
     false,
     false},
    {"quit_clean", {TrayAction::Quit}, false, {"restore", "show", "focus", "close"}, {}, false, true},
    {"quit_dirty_asks",
     {TrayAction::Quit},
     true,
     {"restore", "show", "focus"},
     Confirm::of(Confirm::Kind::Quit),
     false,
     false},
    {"reload_then_quit",
     {TrayAction::ReloadConfig, TrayAction::Quit},
     false,
     {"restore", "show", "focus", "restore", "show", "focus", "close"},
     {},
     true,
     true},
};

class TrayDrainTest : public WindowTest, public testing::WithParamInterface<TrayDrain> {};

TEST_P(TrayDrainTest, ActsOnEveryQueuedClickInOneFrame) {
  const TrayDrain& c = GetParam();
  spit(config(), R"({"w_as_u":false})");
  FakeTray tray;
  auto host = open(&tray);
  if (c.dirty) {
    edit_spell_check(*host->app);
    // The frame after the edit carries the title change, leaving the checked frame's commands to
    // the clicks alone.
    host->frame();
  }
  const Confirm import = Confirm::import("a.json");
  host->app->confirm = import;
  spit(config(), R"({"w_as_u":true})");
  tray.queued = c.actions;
  host->frame();
  EXPECT_EQ(host->commands, c.commands);
  // With no expected dialog, the import dialog must still be the one open.
  EXPECT_EQ(host->app->confirm, c.confirm.value_or(import));
  EXPECT_EQ(host->app->doc.draft().config.w_as_u, c.reloaded);
  EXPECT_EQ(host->app->quitting, c.quitting);
  EXPECT_EQ(host->app->doc.is_dirty(), c.dirty) << "no click changes a setting";
  EXPECT_TRUE(tray.queued.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, TrayDrainTest, testing::ValuesIn(TRAY_DRAINS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ClicksWaitForATray) {
  FakeTray tray;
  // The host is built directly, not through open, so the tray can be off from the first frame.
  auto host = std::make_unique<WindowHost>(config(), &tray);
  host->app->tray_enabled = false;
  tray.queued = {TrayAction::Quit};
  host->frame();
  EXPECT_FALSE(host->has_command("close"));
  // With the tray off, the queued click is not taken and stays in the fake's queue.
  EXPECT_EQ(tray.queued.size(), 1u) << "left on the channel";
  // The user ticks the tray option.
  host->app->tray_enabled = true;
  // Clearing tray_tried lets the next frame attempt a start again.
  host->app->tray_tried = false;
  host->frame();
  EXPECT_EQ(tray.starts, 1);
  EXPECT_TRUE(host->has_command("close")) << "taken in the first frame with a tray";
}

TEST_F(WindowTest, TrayThatFailsToStartIsShownOff) {
  FakeTray tray;
  tray.fail = true;
  auto host = open(&tray);
  host->frame();
  EXPECT_EQ(tray.starts, 1) << "no automatic retry";
  // START_ERROR is the fake's failure text, kept for the Advanced tab's status line.
  EXPECT_EQ(host->app->tray_error, FakeTray::START_ERROR);
  EXPECT_FALSE(host->app->tray);
  EXPECT_FALSE(host->app->tray_enabled) << "the option shows what is there: no tray";
  EXPECT_FALSE(host->app->toast_state) << "the Advanced tab's status line says why";
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json")) << "nothing written at the failure itself";
  // A tab click writes the preferences, which shows what the next write records for the tray.
  ASSERT_TRUE(host->click("📋  Macro"));
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["tray"], false)
      << "the next write records the tray as off";
  host->frame(closing());
  EXPECT_TRUE(host->commands.empty()) << "no tray to hide into: the window closes";

  // One tick of the option tries once more.
  host->app->tray_enabled = true;
  // A start that failed is tried again only after the flag is reset, as a fresh tick of the option
  // does.
  host->app->tray_tried = false;
  tray.fail = false;
  host->frame();
  EXPECT_EQ(tray.starts, 2);
  EXPECT_TRUE(host->app->tray);
  EXPECT_FALSE(host->app->tray_error);
}

// A tray host that never answers: the window draws and answers input while
// the start waits, and the start's timeout ends it as a failed start.
TEST_F(WindowTest, TrayStartThatDoesNotEndLeavesTheWindowRunning) {
  FakeTray tray;
  // `hold` keeps the fake's start pending until finish is called.
  tray.hold = true;
  auto host = open(&tray);
  EXPECT_TRUE(host->app->tray_starting);
  EXPECT_TRUE(host->app->tray_enabled);
  ASSERT_TRUE(host->click("🔧  Nâng cao")) << "frames run and take clicks";
  EXPECT_EQ(host->app->tab, Tab::Advanced);
  // Frames go on while the start is pending, and none of them starts a second one.
  for (int i = 0; i < 5; ++i) host->frame();
  EXPECT_EQ(tray.starts, 1);
  EXPECT_FALSE(host->app->tray);

  const std::string timed_out =
      "không mở được tray: failed to register to the StatusNotifierWatcher: Connection timed out";
  // finish ends the pending start with this error, as a timeout would.
  tray.finish(timed_out);
  host->frame();
  EXPECT_FALSE(host->app->tray_starting);
  EXPECT_FALSE(host->app->tray);
  EXPECT_EQ(host->app->tray_error, timed_out);
  EXPECT_FALSE(host->app->tray_enabled) << "unticked, as after any failed start";
  ASSERT_TRUE(host->click("Giao diện tối")) << "frames go on after the failure";
  // The theme control on the Advanced tab still answers after the failure: dark goes off.
  EXPECT_FALSE(host->app->dark);

  // Without `hold`, the next start completes within its frame.
  tray.hold = false;
  ASSERT_TRUE(host->click("Hiện biểu tượng Marivelle trong khay hệ thống"));
  host->frame();
  EXPECT_EQ(tray.starts, 2) << "one tick retries";
  EXPECT_TRUE(host->app->tray);
  EXPECT_FALSE(host->app->tray_error);
}

// A start under way is given up when the tray is no longer wanted; its
// outcome, coming late, changes nothing.
struct GiveUp {
  // `how` withdraws the wish for a tray while the start is pending; `closes` says whether a
  // "close" command must follow.
  const char* name;
  void (*how)(WindowHost& host);
  bool closes;
};

const GiveUp GIVE_UPS[] = {
    {"unticked",
     [](WindowHost& host) { ASSERT_TRUE(host.click("Hiện biểu tượng Marivelle trong khay hệ thống")); },
     false},
    {"signal",
     [](WindowHost& host) {
       FrameInput input;
       input.terminate = true;
       host.frame(input);
     },
     true},
};

class GiveUpTest : public WindowTest, public testing::WithParamInterface<GiveUp> {};

TEST_P(GiveUpTest, StartUnderWayIsGivenUp) {
  FakeTray tray;
  tray.hold = true;
  auto host = open(&tray);
  // The Advanced tab draws the tray check box the unticked case clicks.
  host->app->tab = Tab::Advanced;
  host->frame();
  GetParam().how(*host);
  // `cancelled` counts the pending starts the window gave up.
  EXPECT_EQ(tray.cancelled, 1);
  EXPECT_FALSE(host->app->tray_starting);
  EXPECT_EQ(host->has_command("close"), GetParam().closes);
  // The late end of the given-up start must not give the window a tray, keep a handle, or leave an
  // error.
  tray.finish();
  host->frame();
  EXPECT_FALSE(host->app->tray);
  EXPECT_EQ(tray.alive, 0);
  EXPECT_FALSE(host->app->tray_error);
}

INSTANTIATE_TEST_SUITE_P(Window, GiveUpTest, testing::ValuesIn(GIVE_UPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TrayThatEndsByItselfIsDroppedLikeAFailedStart) {
  FakeTray tray;
  auto host = open(&tray);
  ASSERT_TRUE(host->app->tray);
  host->frame(closing());
  ASSERT_TRUE(host->has_command("hide"));

  const std::string error = "không mở được tray: D-Bus connection error: Connection reset by peer";
  // Setting `ended` makes the running fake tray report that it stopped, with this error.
  tray.ended = error;
  host->frame();
  EXPECT_EQ(tray.alive, 0) << "the handle is dropped";
  EXPECT_FALSE(host->app->tray);
  EXPECT_EQ(host->app->tray_error, error);
  EXPECT_FALSE(host->app->tray_enabled);
  // The window had hidden into the tray, so it is shown again when the tray disappears.
  EXPECT_TRUE(host->has_command("show")) << "hidden into a tray that is gone";
  EXPECT_FALSE(host->app->toast_state);
  host->frame();
  // The tray is not restarted by itself; only a new tick of the option retries.
  EXPECT_EQ(tray.starts, 1) << "no automatic retry";
  host->frame(closing());
  EXPECT_FALSE(host->has_command("hide")) << "no tray to hide into: the window closes";
}

TEST_F(WindowTest, TrayStartShowsTheModeAlreadyRead) {
  FakeTray tray;
  spit(hook_file(), R"({"pid":1,"mode":"english","input":"en_us","updated_ms":0})");
  auto host = std::make_unique<WindowHost>(config(), &tray);
  host->app->tray_enabled = false;
  // The hook file is polled at most every 200 ms, so advancing 200 ms makes the next frame read
  // it.
  host->advance(200ms);
  host->frame();
  EXPECT_TRUE(tray.states.empty());
  host->app->tray_enabled = true;
  host->frame();
  // The mode read while the tray was off is sent to the tray right after it starts.
  EXPECT_EQ(tray.states, std::vector<HookMode>{HookMode::English}) << "pushed right after the start";
  EXPECT_FALSE(host->app->toast_state);
}

TEST_F(WindowTest, HookStateSetsTheTrayAndToastsLaterChanges) {
  FakeTray tray;
  spit(hook_file(), R"({"pid":1,"mode":"english","input":"en_us","updated_ms":0})");
  auto host = open(&tray);
  host->advance(200ms);
  host->frame();
  EXPECT_EQ(tray.states, std::vector<HookMode>{HookMode::English});
  EXPECT_FALSE(host->app->toast_state) << "the first reading shows no toast";
  EXPECT_TRUE(host->app->hook_seen);
  // While the hook state is followed, each frame asks for another in 250 ms.
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 250ms));
  host->advance(200ms);
  host->frame();
  EXPECT_EQ(tray.states.size(), 1u) << "the same reading changes nothing";
  // A string where the pid should be makes the reading invalid: hook_seen clears and the last good
  // mode stays.
  spit(hook_file(), R"(["1","vietnamese","en_us",0])");
  host->advance(200ms);
  host->frame();
  EXPECT_FALSE(host->app->hook_seen) << "a bad file only clears the fresh flag";
  EXPECT_EQ(host->app->hook_mode->first, HookMode::English);
  spit(hook_file(), R"([1,"vietnamese","en_us",0])");
  // Only 100 ms after the last poll, the file is not read yet; 100 ms more makes it due.
  host->advance(100ms);
  host->frame();
  EXPECT_EQ(tray.states.size(), 1u) << "no poll within 200 ms";
  host->advance(100ms);
  host->frame();
  EXPECT_EQ(tray.states.back(), HookMode::Vietnamese);
  ASSERT_TRUE(host->app->toast_state);
  EXPECT_EQ(host->app->toast_state->first, "Marivelle · Tiếng Việt — Alt+, để chuyển sang English");
  // A missing file clears hook_seen like a bad one and keeps the last mode.
  fs::remove(hook_file());
  host->advance(200ms);
  host->frame();
  EXPECT_FALSE(host->app->hook_seen);
  EXPECT_EQ(host->app->hook_mode->first, HookMode::Vietnamese) << "a missing file keeps the last mode";
}

// ---- A window beside the tray all day: frames nobody sees draw nothing, and
// a picture already on screen is not presented again.

bool draws_nothing() { return ImGui::GetDrawData()->TotalVtxCount == 0; }

TEST_F(WindowTest, HiddenWindowRunsTheStepsAtTheTraysCadenceAndDrawsNothing) {
  FakeTray tray;
  auto host = open(&tray);
  // `hidden` tells the host the window is not on screen.
  host->hidden = true;
  spit(hook_file(), R"({"pid":1,"mode":"english","input":"en_us","updated_ms":0})");
  host->app->toast("Đã lưu cấu hình");
  for (int i = 0; i < 4; ++i) {
    host->advance(250ms);
    host->frame();
    EXPECT_TRUE(draws_nothing());
    EXPECT_FALSE(host->presented);
    // The smallest repaint request is 250 ms, so a hidden window never asks for a frame at once.
    EXPECT_EQ(*std::min_element(host->repaints.begin(), host->repaints.end()), 250ms)
        << "the tray's cadence, nothing at once";
  }
  EXPECT_EQ(tray.states, std::vector<HookMode>{HookMode::English}) << "the hook is polled";
  // The toast was shown at the start, so 4000 ms more on the clock is past its end.
  host->advance(4000ms);
  host->frame();
  EXPECT_FALSE(host->app->toast_state) << "the toast ends on time";

  // A tray click still runs while hidden and produces its commands.
  tray.queued = {TrayAction::OpenSettings};
  host->frame();
  EXPECT_EQ(host->commands, (std::vector<std::string>{"restore", "show", "focus"}))
      << "tray actions are taken";
  host->hidden = false;
  host->frame();
  EXPECT_FALSE(draws_nothing());
  EXPECT_TRUE(host->presented) << "shown again, the window is drawn at once";
}

// A later reading and the toast it shows; the tray is asked for its mode each time.
struct HookChange {
  // The hook file before and after, the mode the tray must get, and the toast the change must
  // show.
  const char* name;
  const char* before;
  const char* after;
  HookMode mode;
  const char* toast;
};

// input_source_only keeps the mode External but changes the input source; that alone counts as a
// change, pushes the mode again and shows the toast.
const HookChange HOOK_CHANGES[] = {
    {"to_english", R"([1,"vietnamese","en_us",0])", R"([1,"english","en_us",0])", HookMode::English,
     "Marivelle · English — Alt+, để chuyển sang Tiếng Việt"},
    {"to_external", R"([1,"vietnamese","en_us",0])", R"([1,"external","japanese",0])", HookMode::External,
     "Đang dùng bộ gõ Windows — Marivelle đang nhường. Chọn English US để dùng Marivelle."},
    {"input_source_only", R"([1,"external","en_us",0])", R"([1,"external","japanese",0])", HookMode::External,
     "Đang dùng bộ gõ Windows — Marivelle đang nhường. Chọn English US để dùng Marivelle."},
};

class HookChangeTest : public WindowTest, public testing::WithParamInterface<HookChange> {};

TEST_P(HookChangeTest, ShowsTheModesToast) {
  FakeTray tray;
  spit(hook_file(), GetParam().before);
  auto host = open(&tray);
  // Each 200 ms advance makes the following frame poll, so the tray gets one state per reading.
  host->advance(200ms);
  host->frame();
  spit(hook_file(), GetParam().after);
  host->advance(200ms);
  host->frame();
  ASSERT_EQ(tray.states.size(), 2u);
  EXPECT_EQ(tray.states.back(), GetParam().mode);
  ASSERT_TRUE(host->app->toast_state);
  EXPECT_EQ(host->app->toast_state->first, GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Window, HookChangeTest, testing::ValuesIn(HOOK_CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SaveMergesIntoWhatASecondWriterWrote) {
  spit(config(), R"({"macros":{"a":"1"}})");
  auto host = open();
  edit_spell_check(*host->app);
  // Another program rewrites the file meanwhile.
  spit(config(), R"({"macros":{"a":"1","b":"2"},"w_as_u":true,"extra":7})");
  // Two presses in one frame still make one save.
  host->frame(saving(2));
  const auto saved = nlohmann::json::parse(slurp(config()));
  // The draft's edit is written, while w_as_u, the new macro and the unknown "extra" come from the
  // rewritten file.
  EXPECT_EQ(saved["spell_check"], false);
  EXPECT_EQ(saved["w_as_u"], true);
  EXPECT_EQ(saved["macros"], (nlohmann::json{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(saved["extra"], 7);
  EXPECT_FALSE(host->app->doc.is_dirty());
  ASSERT_TRUE(host->app->info);
  // rfind(..., 0) == 0 tests that the info line starts with the saved path.
  EXPECT_EQ(host->app->info->rfind("Đã lưu " + config() + " (", 0), 0u);
  EXPECT_NE(host->app->info->find(" · backup: "), std::string::npos);
  ASSERT_TRUE(host->app->toast_state);
  EXPECT_EQ(host->app->toast_state->first, "Đã lưu cấu hình");
  // After the save the draft holds the merged file, macro "b" included.
  EXPECT_EQ(host->app->doc.draft().config.macros.count("b"), 1u) << "the window shows the merged file";
  // A 0 ms request asks for a frame at once so the save's effect shows without more input.
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 0ms))
      << "a frame at once after the save";
}

TEST_F(WindowTest, SaveConflictWritesNothingAndRaisesTheBanner) {
  spit(config(), R"({"input_method":"telex"})");
  auto host = open();
  // The draft sets input_method to "vni" and the file then changes the same key to "viqr": both
  // sides changed one key.
  host->app->doc.set_choice(config_document::FieldId::InputMethod, "vni");
  spit(config(), R"({"input_method":"viqr"})");
  const std::string before = slurp(config());
  host->frame(saving(1));
  EXPECT_EQ(slurp(config()), before);
  // The same Conflict error is built here so its display text is compared instead of copied.
  const config_document::Error conflict(config_document::Error::Conflict{{"input_method"}});
  EXPECT_EQ(host->app->notice, "Không lưu được: " + conflict.display());
  EXPECT_TRUE(host->app->changed_on_disk);
  host->frame();
  // The banners are drawn one frame after the conflict, and the panel fits them a frame later.
  host->frame();  // the top panel grows to its new banners
  EXPECT_TRUE(host->item("Bỏ qua"));
  EXPECT_TRUE(host->item("Đóng"));
}

struct SaveRefusal {
  // The starting file text, whether a macro row with an empty key is added, and the notice the
  // refused save must show.
  const char* name;
  const char* file;  // configuration at start, none for a corrupt one
  bool bad_macro_row;
  const char* notice;
};

// "[]" is not an object, so the window loads read-only; "{}" loads, but the added empty-key macro
// row is an error issue.
const SaveRefusal SAVE_REFUSALS[] = {
    {"read_only", "[]", false, "Đang ở chế độ chỉ đọc; chưa thể lưu."},
    {"error_issue", "{}", true, "Còn lỗi cấu hình; sửa trước khi lưu."},
};

class SaveRefusalTest : public WindowTest, public testing::WithParamInterface<SaveRefusal> {};

TEST_P(SaveRefusalTest, LeavesTheFileAlone) {
  spit(config(), GetParam().file);
  auto host = open();
  edit_spell_check(*host->app);
  if (GetParam().bad_macro_row) host->app->macro_rows.push_back({"", "x"});
  host->frame(saving(1));
  EXPECT_EQ(host->app->notice, GetParam().notice);
  // The file stays byte for byte what it was.
  EXPECT_EQ(slurp(config()), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Window, SaveRefusalTest, testing::ValuesIn(SAVE_REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, NothingToSaveShowsAToastAndWritesNothing) {
  spit(config(), "{}");
  auto host = open();
  host->frame(saving(1));
  ASSERT_TRUE(host->app->toast_state);
  EXPECT_EQ(host->app->toast_state->first, "Không có thay đổi để lưu");
  EXPECT_EQ(slurp(config()), "{}");
  // No save ran, so no info line is set.
  EXPECT_FALSE(host->app->info);
}

TEST_F(WindowTest, SaveButtonFollowsTheFileAndTheIssues) {
  auto host = open();
  // With no file yet, Save stays enabled with no edits, and its click creates the file.
  EXPECT_TRUE(host->app->save_enabled()) << "a missing file can be written with no edits";
  ASSERT_TRUE(host->click("Lưu"));
  EXPECT_TRUE(fs::exists(config()));
  host->frame();
  EXPECT_FALSE(host->app->save_enabled());
  edit_spell_check(*host->app);
  // A macro row whose key is only spaces is an error issue.
  host->app->macro_rows.push_back({"  ", "x"});
  host->frame();
  EXPECT_FALSE(host->app->save_enabled()) << "an error issue disables Save";
}

TEST_F(WindowTest, ReadOnlyStartCanTakeTheDefaultsAndReplaceTheFile) {
  spit(config(), "[]");
  auto host = open();
  // A file that is not an object loads read-only, with a notice that names its backup.
  ASSERT_TRUE(host->app->read_only);
  ASSERT_TRUE(host->app->load_notice);
  EXPECT_NE(host->app->load_notice->find("\nĐang hiển thị giá trị mặc định; chưa ghi đè file."),
            std::string::npos);
  EXPECT_NE(host->app->load_notice->find(" (đã sao lưu: "), std::string::npos);
  host->frame();
  ASSERT_TRUE(host->click("Dùng mặc định và cho phép lưu"));
  EXPECT_FALSE(host->app->read_only);
  EXPECT_FALSE(host->app->load_notice);
  // Taking the defaults changes only the window; the file keeps its text until a save.
  EXPECT_EQ(slurp(config()), "[]") << "nothing is written before a save";
  host->frame(saving(1));
  EXPECT_TRUE(nlohmann::json::parse(slurp(config())).is_object());
}

TEST_F(WindowTest, OutsideChangesAreNoticedByFingerprintOnceASecond) {
  spit(config(), R"({"w_as_u":false})");
  auto host = open();
  // Right after the start the check is not due, so the frame asks to be woken in 1000 ms.
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 1000ms)) << "poll not due: come back";
  // Writing the same bytes again must not count as a change.
  spit(config(), R"({"w_as_u":false})");
  host->advance(1000ms);
  host->frame();
  EXPECT_FALSE(host->app->changed_on_disk) << "same bytes";
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 1000ms))
      << "the polling frame asks for the next poll's";
  spit(config(), R"({"w_as_u":true})");
  // 999 ms is short of the second, so the frame asks for one more in 1 ms.
  host->advance(999ms);
  host->frame();
  EXPECT_FALSE(host->app->changed_on_disk) << "not yet a second";
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 1ms)) << "the poll's frame";
  host->advance(1ms);
  host->frame();
  EXPECT_TRUE(host->app->changed_on_disk);
  // The changed state keeps frames coming every 250 ms.
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 250ms));
  host->frame();
  ASSERT_TRUE(host->click("Bỏ qua"));
  EXPECT_FALSE(host->app->changed_on_disk);
  // "Bỏ qua" only hides the banner; the next poll finds the same difference and raises it again.
  host->advance(1000ms);
  host->frame();
  EXPECT_TRUE(host->app->changed_on_disk) << "dismissing does not settle a difference";
  host->frame();
  // "Tải lại" reads the file, clears the state and toasts.
  ASSERT_TRUE(host->click("Tải lại"));
  EXPECT_FALSE(host->app->changed_on_disk);
  EXPECT_TRUE(host->app->doc.draft().config.w_as_u);
  EXPECT_EQ(host->app->toast_state->first, "Đã tải lại cấu hình");
}

// Lets a window that nobody touches run as the native loop runs it: each
// frame comes when the frames before it asked for one, and none comes when
// they asked for none. Stops when `done` holds after a frame or when `span`
// of the clock has passed; false when the window stopped asking for frames.
bool idle(WindowHost& host, milliseconds span, const std::function<bool()>& done = nullptr) {
  // Each step advances the clock by the smallest repaint request and then draws, as a native loop
  // that sleeps until the earliest wake-up would; `done` is checked after every frame.
  for (milliseconds passed{0}; passed < span;) {
    // No request left means a native loop would wait forever, so this returns false.
    if (host.repaints.empty()) return false;
    const milliseconds next = *std::min_element(host.repaints.begin(), host.repaints.end());
    host.advance(next);
    passed += next;
    host.frame();
    if (done && done()) break;
  }
  return true;
}

class IdlePollTest : public WindowTest, public testing::WithParamInterface<bool> {};

TEST_P(IdlePollTest, LooksAtTheFileEverySecondAndShowsAnOutsideChangeAtOnce) {
  spit(config(), R"({"w_as_u":false})");
  auto host = open();
  host->hidden = GetParam();
  // Idles for 10 seconds, counting frames and the frames in which change_polled_at moved.
  int polls = 0, frames = 0;
  TimePoint polled = host->app->change_polled_at;
  ASSERT_TRUE(idle(*host, 10s, [&] {
    ++frames;
    // std::exchange stores the new time and returns the old one, so a poll is counted only when
    // the time moved.
    polls += std::exchange(polled, host->app->change_polled_at) != host->app->change_polled_at;
    return false;
  })) << "the window fell asleep";
  EXPECT_GE(polls, 9);
  EXPECT_LE(polls, 10);
  // At about one poll a second, at most three frames beyond the polls may run.
  EXPECT_LE(frames, polls + 3) << "an idle window wakes for the poll and little else";
  EXPECT_FALSE(host->app->changed_on_disk);

  spit(config(), R"({"w_as_u":true})");
  // The outside change must be seen within one second with no input at all.
  ASSERT_TRUE(idle(*host, 1000ms, [&] { return host->app->changed_on_disk; }));
  EXPECT_TRUE(host->app->changed_on_disk) << "seen within a second, without any input";
  // A hidden window draws no banner, so only the visible case checks it.
  if (GetParam()) return;
  idle(*host, 100ms);
  EXPECT_TRUE(host->item("Bỏ qua")) << "the banner is drawn";
}

INSTANTIATE_TEST_SUITE_P(Window, IdlePollTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "hidden" : "visible"; });

// A configuration the window could not load stays what it was: the poll
// compares it with what the load found, so it raises no banner until the file
// really changes.
struct Unreadable {
  // `make` puts something at the configuration path that the window cannot load as a
  // configuration.
  const char* name;
  void (*make)(const fs::path& path);
};

std::string pseudo_random_bytes(std::size_t size) {
  // A 32-bit xorshift run from a fixed seed, so the same bytes come out on every run; each
  // character takes the low byte of the state.
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

// Each case fails the load in its own way: JSON cut short, bytes that are not UTF-8, 200 levels of
// nesting, random bytes, a FIFO that must not block the read, a directory, and a file one byte
// over 64 MiB.
const Unreadable UNREADABLE[] = {
    {"invalid_json", [](const fs::path& path) { spit(path, R"({"w_as_u":)"); }},
    {"invalid_utf8", [](const fs::path& path) { spit(path, "{\"macros\":{\"a\":\"\xff\xfe\"}}"); }},
    {"nested_200_deep",
     [](const fs::path& path) {
       spit(path, "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}");
     }},
    {"random_bytes", [](const fs::path& path) { spit(path, pseudo_random_bytes(4096)); }},
    {"fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"directory", [](const fs::path& path) { fs::create_directories(path / "inside"); }},
    {"larger_than_64_mib",
     [](const fs::path& path) {
       spit(path, "{}");
       // 64 << 20 is 67108864 bytes, 64 MiB, and the extra byte puts the file just over it;
       // resize_file pads with zero bytes.
       fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);
     }},
};

class UnreadableTest : public WindowTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableTest, RaisesNoBannerUntilTheFileReallyChanges) {
  GetParam().make(config());
  auto host = open();
  ASSERT_TRUE(host->app->read_only);
  // Five seconds of polls against what the failed load found raise no banner.
  ASSERT_TRUE(idle(*host, 5s, [&] { return host->app->changed_on_disk; }));
  EXPECT_FALSE(host->app->changed_on_disk);

  // The issue list of the defaults shown in its place does not say that the
  // configuration has no error.
  host->panel = [](SettingsApp& app) { app.issues_panel(); };
  host->frame();
  const ImGuiWindow* panel = window_named("panel");
  ASSERT_TRUE(panel);
  // Nothing drawn in green leaves the rectangle's Min.x at FLT_MAX; red must be drawn.
  EXPECT_EQ(ink(*panel, theme::GREEN).Min.x, FLT_MAX) << "no green all-clear";
  EXPECT_NE(ink(*panel, theme::RED).Min.x, FLT_MAX);
  host->panel = nullptr;

  // Taking the defaults changes nothing on disk, so nothing is reported.
  ASSERT_TRUE(host->click("Dùng mặc định và cho phép lưu"));
  ASSERT_FALSE(host->app->read_only);
  // Taking the defaults does not write the file, so it still matches what the load found.
  ASSERT_TRUE(idle(*host, 3s, [&] { return host->app->changed_on_disk; }));
  EXPECT_FALSE(host->app->changed_on_disk);

  // Another program puts a configuration in its place.
  fs::remove_all(config());
  spit(config(), R"({"w_as_u":true})");
  ASSERT_TRUE(idle(*host, 1000ms, [&] { return host->app->changed_on_disk; }));
  EXPECT_TRUE(host->app->changed_on_disk);
}

INSTANTIATE_TEST_SUITE_P(Window, UnreadableTest, testing::ValuesIn(UNREADABLE),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that was unreadable and is rewritten with other unreadable bytes must still count as a
// change.
TEST_F(WindowTest, UnreadableFileRewrittenUnreadableIsAChangeToo) {
  spit(config(), R"({"w_as_u":)");
  auto host = open();
  ASSERT_TRUE(host->app->read_only);
  spit(config(), R"({"w_as_u":tru)");
  ASSERT_TRUE(idle(*host, 1000ms, [&] { return host->app->changed_on_disk; }));
  EXPECT_TRUE(host->app->changed_on_disk);
}

// A click shows its effect without waiting for more input or for the next
// poll: the frames after it follow at once until the toolkit has settled
// (popups measured, the edit reflected in the title), and then the window idles.
bool asks_at_once(const WindowHost& host) {
  // A 0 ms repaint request means the last frame asked for the next one at once.
  return std::count(host.repaints.begin(), host.repaints.end(), 0ms) > 0;
}

// Whether the last frame drew the widget in a window that showed.
bool shown(const WindowHost& host, std::string_view label) {
  const ProbedItem* it = host.item(label);
  if (!it) return false;
  // A window found but Hidden, as a popup is in the frame that measures it, does not count as
  // shown.
  const ImGuiWindow* window = ImGui::FindWindowByID(it->window);
  return window && !window->Hidden;
}

struct SettleCase {
  // Which tab to show, the label to click, and a check that the settled window shows the click's
  // effect.
  const char* name;
  Tab tab;
  const char* click;
  // The effect, as the settled window shows it; `commands` holds the frame
  // commands sent after the click.
  bool (*done)(const WindowHost& host, const std::vector<std::string>& commands);
};

// A check box marks the title, a combo box shows its list (with "VNI"), and a button opens a
// dialog with "Khôi phục".
const SettleCase SETTLE_CASES[] = {
    {"check_box_marks_the_title", Tab::Typing, "Viết hoa đầu câu",
     [](const WindowHost&, const std::vector<std::string>& commands) {
       return std::count(commands.begin(), commands.end(), "title Marivelle Settings *") == 1;
     }},
    {"combo_box_opens", Tab::Typing, "input-method",
     [](const WindowHost& host, const std::vector<std::string>&) { return shown(host, "VNI"); }},
    {"dialog_opens", Tab::Advanced, "Khôi phục mặc định",
     [](const WindowHost& host, const std::vector<std::string>&) { return shown(host, "Khôi phục"); }},
};

class SettleTest : public WindowTest, public testing::WithParamInterface<SettleCase> {};

TEST_P(SettleTest, ClickShowsItsEffectThenTheWindowIdles) {
  const SettleCase& c = GetParam();
  auto host = open();
  host->app->tab = c.tab;
  // Three frames let the panels fit their content, so nothing asks for a frame at once before the
  // click.
  for (int i = 0; i < 3; ++i) host->frame();
  ASSERT_FALSE(asks_at_once(*host)) << "settled before the click";

  ASSERT_TRUE(host->click(c.click));
  EXPECT_TRUE(asks_at_once(*host)) << "the click's frame asks for the next at once";
  std::vector<std::string> commands = host->commands;
  int frames = 0;
  // Frames run as long as one asks for another at once, up to 10, collecting the commands each
  // sends.
  while (asks_at_once(*host) && frames < 10) {
    host->frame();
    commands.insert(commands.end(), host->commands.begin(), host->commands.end());
    ++frames;
  }
  EXPECT_LE(frames, 2) << "settled within two frames of the click";
  EXPECT_TRUE(c.done(*host, commands));
  host->frame();
  EXPECT_FALSE(asks_at_once(*host)) << "idle stays idle";
}

INSTANTIATE_TEST_SUITE_P(Window, SettleTest, testing::ValuesIn(SETTLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture on screen changes only with what the user sees change: each of
// these presents a frame as soon as the window draws the next ones it asks
// for at once, and the idle frames after it present nothing.
struct PictureScene {
  // The host and tray of the test, the hook file's path, and a pointer position that prepare can
  // fill in.
  WindowHost& host;
  FakeTray& tray;
  fs::path hook_file;
  ImVec2 at;  // where the pointer goes
};

struct PictureChange {
  // `prepare` sets the scene and may run frames; `change` runs none, so the next frame is the
  // first to see it.
  const char* name;
  void (*prepare)(PictureScene& scene);  // may draw frames
  void (*change)(PictureScene& scene);   // draws none
};

// Each change is visible: a toast appears, a toast ends after its 4000 ms, a banner appears, the
// hook mode changes, a tray click reloads, the pointer moves onto a button, or the presenter loses
// what it showed.
const PictureChange PICTURE_CHANGES[] = {
    {"toast", [](PictureScene&) {}, [](PictureScene& s) { s.host.app->toast("Đã sao chép JSON"); }},
    {"toast_ends",
     [](PictureScene& s) {
       s.host.app->toast("Đã sao chép JSON");
       s.host.frame();
     },
     [](PictureScene& s) { s.host.advance(4001ms); }},
    {"banner", [](PictureScene&) {}, [](PictureScene& s) { s.host.app->changed_on_disk = true; }},
    {"hook_state",
     [](PictureScene& s) {
       spit(s.hook_file, R"({"pid":1,"mode":"english","input":"en_us","updated_ms":0})");
       s.host.advance(250ms);
       s.host.frame();
     },
     [](PictureScene& s) {
       spit(s.hook_file, R"({"pid":1,"mode":"vietnamese","input":"en_us","updated_ms":0})");
       s.host.advance(250ms);
     }},
    {"tray_action", [](PictureScene&) {},
     [](PictureScene& s) { s.tray.queued = {TrayAction::ReloadConfig}; }},
    {"pointer",
     [](PictureScene& s) {
       s.host.frame();
       const ProbedItem* it = s.host.item("Tải lại");
       ASSERT_TRUE(it);
       s.at = ImVec2((it->x0 + it->x1) / 2, (it->y0 + it->y1) / 2);
     },
     [](PictureScene& s) { ImGui::GetIO().MousePos = s.at; }},
    {"screen_lost", [](PictureScene&) {}, [](PictureScene& s) { s.host.presenter.invalidate(); }},
};

class PictureTest : public WindowTest, public testing::WithParamInterface<PictureChange> {};

TEST_P(PictureTest, IdleWindowWithTheTrayPresentsOnlyAChangedPicture) {
  FakeTray tray;
  auto host = open(&tray);
  // `at` starts empty; the pointer case fills it in its prepare step.
  PictureScene scene{*host, tray, hook_file(), {}};
  GetParam().prepare(scene);
  for (int i = 0; i < 3; ++i) host->frame();  // the panels fit their content
  // Eight idle frames at the tray's 250 ms cadence must present nothing.
  for (int i = 0; i < 8; ++i) {
    host->advance(250ms);
    host->frame();
    ASSERT_FALSE(host->presented) << "idle frame " << i << " presented the picture on screen";
  }
  const int before = host->presents;
  GetParam().change(scene);
  host->frame();
  // Follows the frames the change asks for at once, up to 10.
  for (int i = 0; i < 10 && asks_at_once(*host); ++i) host->frame();
  EXPECT_GT(host->presents, before) << "the change shows at once";
  for (int i = 0; i < 4; ++i) {
    host->advance(250ms);
    host->frame();
    EXPECT_FALSE(host->presented) << "then idle again";
  }
  // Puts the pointer back at the value ImGui takes as no mouse, so no hover is left behind.
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

INSTANTIATE_TEST_SUITE_P(Window, PictureTest, testing::ValuesIn(PICTURE_CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Without a mouse.

ImGuiID nav_id() { return ImGui::GetCurrentContext()->NavId; }

// Shows the Typing tab and moves the keyboard's mark onto the check box
// "Viết hoa đầu câu" with the arrow keys; where the box is, or none when the
// arrows never reached it.
std::optional<ProbedItem> reach_auto_capitalize(WindowHost& host) {
  // Draws the Typing tab once so the check box's id and place are known before steering to it.
  host.app->tab = Tab::Typing;
  host.frame();
  const ProbedItem* box = host.item("Viết hoa đầu câu");
  if (!box) return std::nullopt;
  const ProbedItem found = *box;
  // Presses Down up to 40 times, stopping once the navigation mark is on the box.
  for (int i = 0; i < 40 && nav_id() != found.id; ++i) host.press(ImGuiKey_DownArrow);
  if (nav_id() != found.id) return std::nullopt;
  return found;
}

TEST_F(WindowTest, ArrowKeysReachACheckBoxAndSpaceOrEnterToggleIt) {
  auto host = open();
  ASSERT_TRUE(reach_auto_capitalize(*host)) << "the arrow keys never reached the check box";
  const bool before = host->app->doc.draft().config.auto_capitalize;
  // Space on the marked box flips the value and marks the draft dirty, and Enter then flips it
  // back.
  host->press(ImGuiKey_Space);
  EXPECT_NE(host->app->doc.draft().config.auto_capitalize, before);
  EXPECT_TRUE(host->app->doc.is_dirty()) << "marked as a click marks it";
  host->press(ImGuiKey_Enter);
  EXPECT_EQ(host->app->doc.draft().config.auto_capitalize, before);
}

// Input that arrives between two frames takes effect whole and in order,
// however quick: a press and its release in one frame's input still press.
struct QuickInput {
  // `send` queues input between two frames at the check box's middle; `toggles` is how often the
  // value must flip.
  const char* name;
  void (*send)(InputQueue& queue, ImVec2 box);
  int toggles;
};

void tap(InputQueue& queue, ImGuiKey key) {
  // Press and release go in with no frame between them.
  queue.key(key, true, {});
  queue.key(key, false, {});
}

// A letter key as a keyboard sends it: its press, its text, its release. The
// toolkit knows no key of its own for most letters; each gets a place of its
// own in the key array.
void type_letter(InputQueue& queue, char letter) {
  // 'a' is 97, so it takes slot ImGuiKey_COUNT + 97.
  const int key = ImGuiKey_COUNT + letter;
  queue.key(key, true, {});
  queue.text(std::string(1, letter));
  queue.key(key, false, {});
}

void click_at(InputQueue& queue, ImVec2 at) {
  queue.mouse_move(at);
  // Move, press and release all at one point, so the release lands on the pressed item.
  queue.mouse_button(0, true, at);
  queue.mouse_button(0, false, at);
}

// Three taps flip three times and two clicks twice; a move away after a click does not undo it.
const QuickInput QUICK_INPUTS[] = {
    {"space_tap", [](InputQueue& q, ImVec2) { tap(q, ImGuiKey_Space); }, 1},
    {"three_space_taps",
     [](InputQueue& q, ImVec2) {
       for (int i = 0; i < 3; ++i) tap(q, ImGuiKey_Space);
     },
     3},
    {"enter_tap", [](InputQueue& q, ImVec2) { tap(q, ImGuiKey_Enter); }, 1},
    {"click", [](InputQueue& q, ImVec2 box) { click_at(q, box); }, 1},
    {"two_clicks",
     [](InputQueue& q, ImVec2 box) {
       click_at(q, box);
       click_at(q, box);
     },
     2},
    {"click_then_away",
     [](InputQueue& q, ImVec2 box) {
       click_at(q, box);
       q.mouse_move(ImVec2(5, 5));
     },
     1},
};

class QuickInputTest : public WindowTest, public testing::WithParamInterface<QuickInput> {};

TEST_P(QuickInputTest, EveryPressBetweenTwoFramesTakesEffect) {
  auto host = open();
  const std::optional<ProbedItem> box = reach_auto_capitalize(*host);
  ASSERT_TRUE(box) << "the arrow keys never reached the check box";
  const ImVec2 middle((box->x0 + box->x1) / 2, (box->y0 + box->y1) / 2);

  GetParam().send(host->queue, middle);
  int toggles = 0, frames = 0;
  bool value = host->app->doc.draft().config.auto_capitalize;
  // Frames run while input waits, at least two, at most 20; the value is compared after each frame
  // so several flips are all counted.
  for (; frames < 20 && (host->queue.waiting() || frames < 2); ++frames) {
    host->frame();
    toggles += std::exchange(value, host->app->doc.draft().config.auto_capitalize) != value;
  }
  host->frame();
  // One extra frame catches a flip that lands after the queue has drained.
  toggles += value != host->app->doc.draft().config.auto_capitalize;
  EXPECT_EQ(toggles, GetParam().toggles);
  EXPECT_FALSE(host->queue.waiting());
}

INSTANTIATE_TEST_SUITE_P(Window, QuickInputTest, testing::ValuesIn(QUICK_INPUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, QuickTypingKeepsTheOrderOfKeysAndText) {
  spit(config(), R"({"macros":{"a":"x"}})");
  auto host = open();
  host->app->tab = Tab::Macros;
  // The field now holds "x" with the cursor after it.
  ASSERT_TRUE(host->type("macro-value-0", "x"));
  // "a", Backspace, "b" typed faster than a frame: the Backspace takes the a.
  type_letter(host->queue, 'a');
  tap(host->queue, ImGuiKey_Backspace);
  type_letter(host->queue, 'b');
  for (int i = 0; i < 10 && host->queue.waiting(); ++i) host->frame();
  host->frame();
  // The Backspace removed the "a" typed just before it, leaving "x" then "b".
  EXPECT_EQ(host->app->doc.draft().config.macros.at("a"), "xb");
}

// A save shortcut pressed after typing saves what was typed before it.
TEST_F(WindowTest, SaveShortcutWaitsForTheTypingBeforeIt) {
  spit(config(), R"({"macros":{"a":"x"}})");
  auto host = open();
  host->app->tab = Tab::Macros;
  ASSERT_TRUE(host->type("macro-value-0", "x"));
  tap(host->queue, ImGuiKey_Backspace);
  type_letter(host->queue, 'y');
  // The shortcut is queued after the keys and must be taken only after them, so the saved value is
  // "y": the Backspace removed the "x".
  host->queue.save_shortcut();
  for (int i = 0; i < 10 && host->queue.waiting(); ++i) host->frame();
  EXPECT_EQ(nlohmann::json::parse(slurp(config()))["macros"]["a"], "y");
}

// Ctrl+Tab into the tab's panel marks nothing there; the first Down marks the
// tab's first control, whatever tab was shown before.
struct PanelEntry {
  // The tab, and the label of the control the first Down must mark in its panel.
  Tab tab;
  const char* first;  // the tab's first control
};

const PanelEntry PANEL_ENTRIES[] = {
    {Tab::Overview, "Mở thư mục"}, {Tab::Typing, "Khôi phục nhóm"},   {Tab::Macros, "Khôi phục tùy chọn"},
    {Tab::Apps, "Khôi phục nhóm"}, {Tab::Advanced, "Khôi phục nhóm"}, {Tab::Diagnostics, "Kiểm tra lại"},
};

class PanelEntryTest : public WindowTest, public testing::WithParamInterface<PanelEntry> {};

TEST_P(PanelEntryTest, FirstDownAfterCtrlTabMarksTheFirstControl) {
  auto host = open();
  // Marking the running list as loaded keeps the Apps tab from scanning this machine.
  host->app->running_loaded = true;  // no scan of this machine's applications
  ImGuiContext& g = *ImGui::GetCurrentContext();
  auto enter_panel = [&] {
    auto in_panel = [&] {
      // The panel counts as entered when the navigation window's root is "##central".
      return g.NavWindow && std::string_view(g.NavWindow->RootWindow->Name) == "##central";
    };
    // Up to four Ctrl+Tab presses, each followed by a frame, to move navigation into the panel.
    for (int i = 0; i < 4 && !in_panel(); ++i) {
      host->press(ImGuiKey_Tab, true);
      host->frame();
    }
    return in_panel();
  };
  // Keyboard work in another tab's panel first, then the tab switched with a click.
  host->app->tab = GetParam().tab == Tab::Overview ? Tab::Typing : Tab::Overview;
  host->frame();
  ASSERT_TRUE(enter_panel());
  host->press(ImGuiKey_DownArrow);
  host->press(ImGuiKey_DownArrow);
  ASSERT_TRUE(
      host->click(std::string(tab_icon(GetParam().tab)) + "  " + std::string(tab_label(GetParam().tab))));
  ASSERT_TRUE(enter_panel()) << "Ctrl+Tab never reached the panel";
  // Entering the panel clears the mark instead of carrying it over from the other tab.
  EXPECT_EQ(nav_id(), 0u) << "nothing marked on entering";
  host->press(ImGuiKey_DownArrow);
  const ProbedItem* first = host->item(GetParam().first);
  ASSERT_TRUE(first);
  EXPECT_EQ(nav_id(), first->id);
}

INSTANTIATE_TEST_SUITE_P(Window, PanelEntryTest, testing::ValuesIn(PANEL_ENTRIES),
                         [](const auto& info) { return std::string(canonical_name(info.param.tab)); });

TEST_F(WindowTest, EscapeClosesAnOpenComboBox) {
  auto host = open();
  host->app->tab = Tab::Typing;
  host->frame();
  ASSERT_TRUE(host->click("input-method"));
  host->frame();
  ASSERT_TRUE(shown(*host, "VNI"));
  host->press(ImGuiKey_Escape);
  host->frame();
  EXPECT_FALSE(shown(*host, "VNI"));
  // Escape closes the list without picking anything, so the draft stays untouched and clean.
  EXPECT_EQ(host->app->doc.draft().config.input_method, "telex");
  EXPECT_FALSE(host->app->doc.is_dirty());
}

// Escape in each confirmation does what its "Huỷ" does: the dialog closes and
// nothing else happens, except that a cancelled import drops its candidate.
const Confirm CONFIRMS[] = {
    Confirm::of(Confirm::Kind::Reload),       Confirm::of(Confirm::Kind::ResetAll),
    Confirm::reset_group(OptionGroup::Macro), Confirm::of(Confirm::Kind::CloseWithoutSave),
    Confirm::of(Confirm::Kind::Quit),         Confirm::import("a.json"),
};

// The cases are one of each confirmation kind, built by CONFIRMS.
class EscapeTest : public WindowTest, public testing::WithParamInterface<Confirm> {};

TEST_P(EscapeTest, CancelsTheConfirmation) {
  auto host = open();
  edit_spell_check(*host->app);
  host->app->confirm = GetParam();
  // An import candidate is set for every kind, so only Import's cancel must drop it.
  host->app->import_candidate.emplace("a.json", config_document::ImportPreview{});
  host->frame();
  // Two frames: the first draws the dialog, the second lets it take keyboard focus.
  host->frame();
  ASSERT_TRUE(shown(*host, "Huỷ"));
  const std::uint64_t revision = host->app->doc.revision();
  host->press(ImGuiKey_Escape);
  EXPECT_FALSE(host->app->confirm);
  EXPECT_EQ(host->app->import_candidate.has_value(), GetParam().kind != Confirm::Kind::Import);
  EXPECT_EQ(host->app->doc.revision(), revision) << "the draft is left as it was";
  EXPECT_EQ(host->app->pending, PendingAction::None);
  EXPECT_FALSE(host->app->quitting);
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json"));
  EXPECT_FALSE(fs::exists(config()));
}

INSTANTIATE_TEST_SUITE_P(Window, EscapeTest, testing::ValuesIn(CONFIRMS), [](const auto& info) {
  // Kinds have no printable names here, so each case is named by its enum value.
  return "kind_" + std::to_string(static_cast<int>(info.param.kind));
});

TEST_F(WindowTest, EscapeThatClosesAComboLeavesTheConfirmationOpen) {
  auto host = open();
  host->app->tab = Tab::Typing;
  host->app->confirm = Confirm::of(Confirm::Kind::ResetAll);
  host->frame();
  ASSERT_TRUE(host->click("input-method"));
  host->frame();
  ASSERT_TRUE(shown(*host, "VNI"));
  host->press(ImGuiKey_Escape);
  // The first Escape goes to the open list; only the second reaches the dialog.
  EXPECT_TRUE(host->app->confirm) << "the first Escape closes the list only";
  host->press(ImGuiKey_Escape);
  EXPECT_FALSE(host->app->confirm);
}

TEST_F(WindowTest, KeyboardStartsOnHuyAndEnterActivatesTheFocusedButton) {
  auto host = open();
  edit_spell_check(*host->app);
  host->app->confirm = Confirm::of(Confirm::Kind::Reload);
  host->frame();
  host->frame();
  const ProbedItem* cancel = host->item("Huỷ");
  ASSERT_TRUE(cancel);
  // The keyboard mark starts on "Huỷ", and Left moves it to "Tải lại" beside it.
  EXPECT_EQ(nav_id(), cancel->id);
  host->press(ImGuiKey_LeftArrow);
  ASSERT_EQ(nav_id(), host->item("Tải lại")->id);
  host->press(ImGuiKey_Enter);
  EXPECT_FALSE(host->app->confirm);
  // Enter on "Tải lại" reloads, so the edit is gone and the document is clean.
  EXPECT_FALSE(host->app->doc.is_dirty()) << "reloaded";
}

// "Đã có file" or "Chưa có file": whether something is at the path, also
// when the window could not read it and shows the defaults.
struct OnDisk {
  // `make` puts something at the path, or nothing; `exists` says what the Overview tab must
  // report.
  const char* name;
  void (*make)(const fs::path& path);
  bool exists;
};

// A FIFO and 3 MiB of random bytes cannot be read as a configuration, yet they count as a file
// that is there.
const OnDisk ON_DISK[] = {
    {"missing", [](const fs::path&) {}, false},
    {"valid", [](const fs::path& path) { spit(path, "{}"); }, true},
    {"fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, true},
    {"random_bytes", [](const fs::path& path) { spit(path, pseudo_random_bytes(3 << 20)); }, true},
};

class OnDiskTest : public WindowTest, public testing::WithParamInterface<OnDisk> {};

TEST_P(OnDiskTest, OverviewSaysWhetherTheFileExists) {
  GetParam().make(config());
  auto host = open();
  EXPECT_EQ(host->app->file_on_disk, GetParam().exists);
  // Created or removed from outside: seen with the next outside-change poll.
  if (GetParam().exists) {
    fs::remove(config());
  } else {
    spit(config(), "{}");
  }
  // The next outside-change poll, one second on, must see the file appear or go.
  host->advance(1000ms);
  host->frame();
  EXPECT_EQ(host->app->file_on_disk, !GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(Window, OnDiskTest, testing::ValuesIn(ON_DISK),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ReloadWithUnsavedChangesAsksFirst) {
  auto host = open();
  edit_spell_check(*host->app);
  host->frame();
  ASSERT_TRUE(host->click("Tải lại"));
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::Reload));
  host->frame();
  ASSERT_TRUE(host->click("Tải lại"));
  EXPECT_FALSE(host->app->doc.is_dirty());
}

TEST_F(WindowTest, ToastExpiresAfterFourSecondsOnTheClock) {
  auto host = open();
  host->app->toast("Đã kiểm tra cấu hình");
  host->frame();
  host->frame();
  // While a toast shows, each frame asks for another in 250 ms.
  EXPECT_TRUE(std::count(host->repaints.begin(), host->repaints.end(), 250ms));
  host->advance(4000ms);
  host->frame();
  // At exactly 4000 ms the toast is still shown; one more millisecond ends it and its 250 ms
  // requests.
  EXPECT_TRUE(host->app->toast_state) << "shown for four whole seconds";
  host->advance(1ms);
  host->frame();
  EXPECT_FALSE(host->app->toast_state);
  EXPECT_FALSE(std::count(host->repaints.begin(), host->repaints.end(), 250ms));
}

TEST_F(WindowTest, TabButtonsSwitchAndRememberTheTab) {
  auto host = open();
  ASSERT_TRUE(host->click("🔧  Nâng cao"));
  EXPECT_EQ(host->app->tab, Tab::Advanced);
  // A tab click writes the tab and the tray state to the preferences at once.
  const auto prefs = nlohmann::json::parse(slurp(dir_ / "settings-ui.json"));
  EXPECT_EQ(prefs["last_tab"], "advanced");
  EXPECT_EQ(prefs["tray"], false);
  // A second host on the same scratch directory reads the preferences and opens on the remembered
  // tab.
  WindowHost again(config());
  EXPECT_EQ(again.app->tab, Tab::Advanced);
}

TEST_F(WindowTest, PreferencesInPlaceOfAFifoNeitherBlockNorStay) {
  // A FIFO where the preferences file goes: reading it must not hang the start, and a write
  // replaces it with a regular file.
  ASSERT_EQ(mkfifo((dir_ / "settings-ui.json").c_str(), 0600), 0);
  auto host = open();
  ASSERT_TRUE(host->click("📋  Macro"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "settings-ui.json"));
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["last_tab"], "macros");
}

TEST_F(WindowTest, ThemeButtonSwitchesAndIsRemembered) {
  auto host = open();
  ASSERT_TRUE(host->app->dark);
  ASSERT_TRUE(host->click("Giao diện sáng"));
  EXPECT_FALSE(host->app->dark);
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["theme"], "light");
  host->frame();
  // The button now offers the other theme.
  EXPECT_TRUE(host->item("Giao diện tối"));
}

// Screenshot plans, with the image handed in as the native frame would.
class ScreenshotTest : public WindowTest {
 protected:
  static RgbaImage image(std::uint32_t w, std::uint32_t h) {
    // All bytes are 200; the size_t cast keeps w * h * 4 from overflowing.
    return {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 200)};
  }
  // Runs frames until the plan asks for a picture; returns how many it took.
  static int frames_until_request(WindowHost& host) {
    // Runs up to 49 frames; -1 means the plan never asked for a picture.
    for (int i = 1; i < 50; ++i) {
      host.frame();
      if (host.has_command("screenshot")) return i;
    }
    return -1;
  }
};

TEST_F(ScreenshotTest, PlanSwitchesTabsWaitsAndWritesEachShot) {
  auto host = std::make_unique<WindowHost>(config());
  host->app->tray_enabled = false;
  host->app->tab = Tab::Typing;
  // Plan::all takes one picture per tab into the directory and starts with Overview.
  host->app->screenshots = screenshot::Plan::all((dir_ / "shots").string());
  // One frame switches to Overview and eight more wait, so the request comes in the tenth.
  EXPECT_EQ(frames_until_request(*host), 10) << "one frame to switch tab, eight to wait";
  EXPECT_EQ(host->app->tab, Tab::Overview);
  host->frame(with_shot(image(4, 3)));
  // The shot's frame writes the picture and moves to the next tab, so each later shot needs only
  // the wait, 5 frames.
  EXPECT_EQ(host->app->tab, Tab::Typing) << "the next tab in the same frame";
  EXPECT_EQ(frames_until_request(*host), 5);
  // Five more pictures, one per remaining tab; after the last, no further request is awaited.
  for (int shot = 1; shot < 6; ++shot) {
    host->frame(with_shot(image(4, 3)));
    if (shot < 5) frames_until_request(*host);
  }
  EXPECT_TRUE(host->has_command("close")) << "closed in the frame that wrote the last shot";
  EXPECT_TRUE(host->app->quitting);
  // Six files, one per tab in ALL_TABS.
  EXPECT_EQ(host->app->shots_written, 6u);
  EXPECT_FALSE(host->app->shots_failed);
  // Each shot's line goes to standard output, starting with the Overview picture.
  EXPECT_EQ(
      host->out.str().rfind("Đã chụp " + (dir_ / "shots" / "overview.png").string() + " (tab overview)\n", 0),
      0u);
  for (Tab tab : ALL_TABS)
    EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(canonical_name(tab)) + ".png")));
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json")) << "the plan's tab changes write no preferences";
}

TEST_F(ScreenshotTest, FailedShotsAreReportedCountedOutAndMarked) {
  spit(dir_ / "file", "");
  auto host = std::make_unique<WindowHost>(config());
  host->app->tray_enabled = false;
  // The parent is a path under a regular file, so its directory cannot be created.
  host->app->screenshots =
      screenshot::Plan::single(Tab::Overview, (dir_ / "file" / "sub" / "x.png").string());
  frames_until_request(*host);
  host->frame(with_shot(image(4, 3)));
  // The failure is reported on standard error with the directory it could not create, and the plan
  // still ends.
  EXPECT_EQ(host->err.str().rfind(
                "marivelle-settings: không tạo được " + (dir_ / "file" / "sub").string() + ": ", 0),
            0u);
  EXPECT_TRUE(host->has_command("close"));
  EXPECT_EQ(host->app->shots_written, 0u);
  EXPECT_TRUE(host->app->shots_failed);
}

TEST_F(ScreenshotTest, EmptyImageIsAPngError) {
  auto host = std::make_unique<WindowHost>(config());
  host->app->screenshots = screenshot::Plan::single(Tab::Overview, (dir_ / "x.png").string());
  frames_until_request(*host);
  // A 0 by 0 picture fails in the PNG writer, which leaves no partial file.
  host->frame(with_shot(image(0, 0)));
  EXPECT_EQ(host->err.str().rfind("marivelle-settings: không ghi được PNG ", 0), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "x.png")) << "no broken file is left";
  EXPECT_TRUE(host->app->shots_failed);
}

// Standard output sent into a file for the time of a test, as a shell does
// with `>>`.
class StdoutInto {
 public:
  // Keeps a copy of the current standard output; flushing first sends what stdio still buffers to
  // the old target.
  explicit StdoutInto(const fs::path& file) : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    // O_APPEND adds after what the file holds, as `>>` does; without O_CREAT the file must already
    // exist.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutInto() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  StdoutInto(const StdoutInto&) = delete;
  StdoutInto& operator=(const StdoutInto&) = delete;

 private:
  int saved_;
};

// A shot whose path is where standard output goes (/dev/stdout, or the file it
// is redirected to) is written through standard output, after what was there,
// and its line goes to standard error: the picture stays a picture.
TEST_F(ScreenshotTest, ShotIntoStandardOutputIsThePictureAlone) {
  const fs::path shot = dir_ / "shot.png";
  // The file already holds "kept"; it is both the shot's path and where standard output is
  // redirected.
  spit(shot, "kept");
  auto host = std::make_unique<WindowHost>(config());
  host->app->screenshots = screenshot::Plan::single(Tab::Overview, shot.string());
  frames_until_request(*host);
  {
    StdoutInto redirected(shot);
    host->frame(with_shot(image(4, 3)));
  }
  const std::string bytes = slurp(shot);
  // The picture follows the four bytes that were there, so it is decoded from offset 4.
  ASSERT_EQ(bytes.substr(0, 4), "kept");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&png, bytes.data() + 4, bytes.size() - 4));
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, image(4, 3).pixels);
  // The host's own output stream stays empty and the shot's line goes to standard error, so
  // nothing but the picture lands in the file.
  EXPECT_EQ(host->out.str(), "");
  EXPECT_EQ(host->err.str(), "Đã chụp " + shot.string() + " (tab overview)\n");
  EXPECT_EQ(host->app->shots_written, 1u);
}

TEST_F(ScreenshotTest, NoImageWithinTenSecondsEndsThePlan) {
  auto host = std::make_unique<WindowHost>(config());
  host->app->screenshots = screenshot::Plan::all((dir_ / "shots").string());
  frames_until_request(*host);
  // At exactly 10000 ms the plan still waits; one more millisecond ends it with an error, a close
  // and no plan left.
  host->advance(10000ms);
  host->frame();
  EXPECT_FALSE(host->has_command("close")) << "ten seconds are not more than ten";
  host->advance(1ms);
  host->frame();
  EXPECT_TRUE(host->has_command("close"));
  EXPECT_EQ(host->err.str(), "marivelle-settings: compositor không trả ảnh chụp sau 10 giây\n");
  EXPECT_TRUE(host->app->shots_failed);
  EXPECT_FALSE(host->app->screenshots);
}

}  // namespace
}  // namespace marivelle_settings::app
