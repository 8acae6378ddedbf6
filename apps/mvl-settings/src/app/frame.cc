// The frame driver: one frame of the window in a fixed order, with the
// background work around the drawing.
#include <mvl_io/fd_write.h>
#include <mvl_unicode/unicode.h>
#include <unistd.h>

#include <filesystem>

#include "app/settings_app.h"

namespace marivelle_settings::app {
namespace {

using namespace std::chrono_literals;

constexpr auto HOOK_POLL = 200ms;
constexpr auto CHANGE_POLL = 1s;
constexpr auto LIVE_REPAINT = 250ms;
constexpr auto SCREENSHOT_TIMEOUT = 10s;
// Frames drawn at once, one after the other, while the toolkit settles; a bound
// so that nothing can keep an idle window drawing.
constexpr int MAX_SETTLE_FRAMES = 8;
// The hook's state file is a few dozen bytes; a larger one is not read.
constexpr std::uintmax_t HOOK_STATE_MAX_BYTES = 64 * 1024;

// Time since `since`; a clock that reads earlier counts as no time.
std::chrono::steady_clock::duration elapsed(TimePoint now, TimePoint since) {
  return now < since ? std::chrono::steady_clock::duration::zero() : now - since;
}

std::string_view mode_toast(HookMode mode) {
  switch (mode) {
    case HookMode::Vietnamese: return "Marivelle · Tiếng Việt — Alt+, để chuyển sang English";
    case HookMode::English: return "Marivelle · English — Alt+, để chuyển sang Tiếng Việt";
    case HookMode::External: break;
  }
  return "Đang dùng bộ gõ Windows — Marivelle đang nhường. Chọn English US để dùng Marivelle.";
}

}  // namespace

void SettingsApp::render(const FrameInput& input) {
  if (input.terminate) {
    end_on_signal();
    return;
  }
  const std::uint64_t revision = doc.revision();
  refresh_issues();
  if (start_minimized) {
    start_minimized = false;
    frame().set_minimized(true);
  }
  start_tray();
  take_tray_actions();
  take_file_answer();
  check_show_marker();
  poll_hook_state();
  take_screenshot(input);
  poll_outside_change();
  if (input.save_shortcuts > 0) pending = PendingAction::Save;
  handle_close(input);
  update_title();
  // A screenshot is taken of the window hidden or not.
  const bool drawn = !input.hidden || screenshots;
  if (drawn) {
    draw_panels();
    draw_confirm();
  }
  draw_toast(drawn);
  run_pending();
  advance_screenshots();
  schedule_repaint(revision, drawn);
}

// A logout, kill or Ctrl+C: the window closes at once, with nothing asked and
// nothing written. The draft and the window's state are dropped as they are,
// and the tray leaves the bus now rather than with the process.
void SettingsApp::end_on_signal() {
  confirm.reset();
  end_tray();
  quitting = true;
  frame().close();
}

void SettingsApp::show_window() {
  frame().set_minimized(false);
  frame().set_visible(true);
  frame().focus();
}

void SettingsApp::start_tray() {
  if (tray) {
    if (auto ended = tray->ended()) {
      tray_failed(std::move(*ended));
      // A window hidden into the tray would have no way back.
      frame().set_visible(true);
    }
    return;
  }
  if (tray_enabled && !tray_tried) {
    tray_tried = true;
    if (!desktop.tray) return;  // no tray service in this build
    desktop.tray->start();
    tray_starting = true;
  }
  // The start goes on off this thread; its outcome wakes the window.
  if (!tray_starting) return;
  auto started = desktop.tray->take_started();
  if (!started) return;
  tray_starting = false;
  if (auto* handle = std::get_if<std::unique_ptr<TrayHandle>>(&*started)) {
    tray_error.reset();
    // The hook may have reported another mode before the tray came up.
    if (hook_mode) (*handle)->set_state(hook_mode->first);
    tray = std::move(*handle);
  } else {
    tray_failed(std::get<std::string>(std::move(*started)));
  }
}

void SettingsApp::end_tray() {
  if (tray_starting && desktop.tray) desktop.tray->cancel_start();
  tray_starting = false;
  tray.reset();
}

// A tray that did not start, or that ended by itself: the option shows off and
// the Advanced tab says why. Nothing retries by itself; ticking the option
// again does, and the preferences record the tray as off when they are next
// written.
void SettingsApp::tray_failed(std::string error) {
  tray_error = std::move(error);
  tray_enabled = false;
  tray.reset();
}

void SettingsApp::take_tray_actions() {
  if (!tray || !desktop.tray) return;
  for (TrayAction action : desktop.tray->take_actions()) {
    show_window();
    switch (action) {
      case TrayAction::OpenSettings:
      case TrayAction::ToggleVietnamese: break;
      case TrayAction::ReloadConfig: request_reload(); break;
      case TrayAction::Quit:
        if (doc.is_dirty()) {
          confirm = Confirm::of(Confirm::Kind::Quit);
        } else {
          quitting = true;
          frame().close();
        }
        break;
    }
  }
}

void SettingsApp::check_show_marker() {
  std::error_code ec;
  const auto marker = hook_state::marker_path();
  if (!std::filesystem::exists(marker, ec)) {
    marker_stuck = false;
    return;
  }
  // A marker that cannot be deleted asks once, not in every frame.
  if (marker_stuck) return;
  if (!std::filesystem::remove(marker, ec) || ec) marker_stuck = true;
  show_window();
}

void SettingsApp::poll_hook_state() {
  const TimePoint t = now();
  if (t < hook_polled_at || t - hook_polled_at < HOOK_POLL) return;
  hook_polled_at = t;
  auto bytes = platform::read_small_file(hook_state::state_path(), HOOK_STATE_MAX_BYTES);
  auto state = bytes ? hook_state::HookState::from_json(*bytes) : std::nullopt;
  if (!state) {
    hook_seen = false;
    return;
  }
  hook_seen = true;
  const std::pair seen{state->mode, state->input};
  if (hook_mode != seen) {
    const bool had_previous = hook_mode.has_value();
    hook_mode = seen;
    if (tray) tray->set_state(state->mode);
    if (had_previous) toast(std::string(mode_toast(state->mode)));
  }
  frame().request_repaint(LIVE_REPAINT);
}

void SettingsApp::take_screenshot(const FrameInput& input) {
  if (!input.screenshot) return;
  if (!screenshots || screenshots->next >= screenshots->shots.size()) return;
  screenshot::Plan& plan = *screenshots;
  const auto& [shot_tab, path] = plan.shots[plan.next];
  const RgbaImage& image = *input.screenshot;
  // A picture sent to standard output is all that goes there: written through
  // it, with the line that tells of it on standard error.
  const bool to_stdout = mvl_io::is_standard_output(path);
  std::ostream* report = to_stdout ? desktop.err : desktop.out;
  if (to_stdout && desktop.out) desktop.out->flush();
  auto error = to_stdout
                   ? screenshot::write_png_to(STDOUT_FILENO, path, image.width, image.height, image.pixels)
                   : screenshot::write_png(path, image.width, image.height, image.pixels);
  if (error) {
    if (desktop.err) *desktop.err << "marivelle-settings: " << *error << "\n" << std::flush;
    shots_failed = true;
  } else {
    if (report) {
      *report << "Đã chụp " << unicode::sanitize_utf8(path) << " (tab " << canonical_name(shot_tab) << ")\n"
              << std::flush;
    }
    ++shots_written;
  }
  ++plan.next;
  plan.wait_frames = 4;
  plan.requested = false;
  plan.requested_at.reset();
}

// While the window is open, shown or not, the file is looked at once a second
// whatever the user does: each frame asks for the one in which the next look
// is due, so an idle window notices an outside change too.
void SettingsApp::poll_outside_change() {
  const TimePoint t = now();
  const auto since = elapsed(t, change_polled_at);
  if (since < CHANGE_POLL) {
    frame().request_repaint(std::chrono::ceil<milliseconds>(CHANGE_POLL - since));
    return;
  }
  change_polled_at = t;
  frame().request_repaint(std::chrono::duration_cast<milliseconds>(CHANGE_POLL));
  look_for_file();
  if (DiskState::at(doc.path()) != last_read) changed_on_disk = true;
}

void SettingsApp::handle_close(const FrameInput& input) {
  if (!input.close_requested || quitting) return;
  if (doc.is_dirty()) {
    frame().cancel_close();
    confirm = Confirm::of(Confirm::Kind::CloseWithoutSave);
  } else if (close_to_tray && tray) {
    frame().cancel_close();
    frame().set_visible(false);
  }
}

void SettingsApp::update_title() {
  const bool dirty = doc.is_dirty();
  if (dirty == title_dirty) return;
  title_dirty = dirty;
  frame().set_title(dirty ? TITLE_DIRTY : TITLE);
}

void SettingsApp::run_pending() {
  const PendingAction action = std::exchange(pending, PendingAction::None);
  if (action == PendingAction::None) return;
  if (action == PendingAction::Reload) {
    reload();
  } else {
    save();
  }
  frame().request_repaint(milliseconds(0));
}

void SettingsApp::advance_screenshots() {
  if (!screenshots) return;
  screenshot::Plan& plan = *screenshots;
  auto finish = [&] {
    screenshots.reset();
    quitting = true;
    frame().close();
  };
  if (plan.next >= plan.shots.size()) {
    finish();
    return;
  }
  if (tab != plan.shots[plan.next].first) {
    tab = plan.shots[plan.next].first;
    frame().request_repaint(milliseconds(0));
    return;
  }
  if (plan.wait_frames > 0) {
    --plan.wait_frames;
    frame().request_repaint(milliseconds(16));
  } else if (!plan.requested) {
    plan.requested = true;
    plan.requested_at = now();
    frame().request_screenshot();
    frame().request_repaint(milliseconds(50));
  } else if (elapsed(now(), *plan.requested_at) > SCREENSHOT_TIMEOUT) {
    if (desktop.err)
      *desktop.err << "marivelle-settings: compositor không trả ảnh chụp sau 10 giây\n" << std::flush;
    shots_failed = true;
    finish();
  } else {
    frame().request_repaint(milliseconds(16));
  }
}

void SettingsApp::schedule_repaint(std::uint64_t revision_at_start, bool drawn) {
  if (changed_on_disk || toast_state || tray || hook_seen) frame().request_repaint(LIVE_REPAINT);
  if (screenshots) frame().request_repaint(milliseconds(0));
  // Nothing drawn, nothing to settle; the next frame drawn compares anew.
  if (!drawn) {
    settle_frames_ = 0;
    return;
  }
  // What input did can show only in the next frame: a popup or dialog is
  // measured in the frame that opens it, and an edit made by a control comes
  // after the title, the header and the issue lines above it were drawn.
  // Until a frame changes none of that, the next one follows at once.
  const ToolkitMarks marks = toolkit_marks();
  const bool settled =
      !marks.window_appearing && marks == settle_marks_ && doc.revision() == revision_at_start;
  settle_marks_ = marks;
  settle_frames_ = settled ? 0 : settle_frames_ + 1;
  if (!settled && settle_frames_ <= MAX_SETTLE_FRAMES) frame().request_repaint(milliseconds(0));
}

void SettingsApp::draw_toast(bool drawn) {
  if (!toast_state) return;
  if (elapsed(now(), toast_state->second) > std::chrono::seconds(4)) {
    toast_state.reset();
    return;
  }
  if (drawn) draw_toast_window();
}

}  // namespace marivelle_settings::app
