#include "main/tray_port.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "tray/tray_action.h"

namespace marivelle_settings {
namespace {

// How long closing the window waits for a start it gave up; a stop ends one
// waiting for its tray host within milliseconds.
constexpr std::chrono::milliseconds GIVE_UP_WAIT{300};

// A start that gave no reason, or that could not be made at all.
constexpr std::string_view NO_REASON = "không mở được tray";

std::string error_text(const tray::Tray& tray) {
  auto error = tray.error();
  return error ? error->display() : std::string(NO_REASON);
}

class RunningTray final : public app::TrayHandle {
 public:
  explicit RunningTray(tray::Tray tray) : tray_(std::move(tray)) {}
  std::optional<std::string> ended() const override {
    if (tray_.running()) return std::nullopt;
    return error_text(tray_);
  }
  void set_state(HookMode mode) override { tray_.set_state(mode); }

 private:
  tray::Tray tray_;
};

}  // namespace

// Shared by the window's thread and the start's thread, which outlives the
// port when it is stuck.
struct StatusNotifierTray::Start {
  std::stop_source stop;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;               // guarded by mutex
  std::optional<tray::Tray> tray;  // guarded by mutex; the outcome, unless given up
};

StatusNotifierTray::~StatusNotifierTray() {
  if (!start_) return;
  std::shared_ptr<Start> start = start_;
  cancel_start();
  std::unique_lock lock(start->mutex);
  start->finished.wait_for(lock, GIVE_UP_WAIT, [&] { return start->done; });
}

void StatusNotifierTray::start() {
  cancel_start();
  auto start = std::make_shared<Start>();
  start_ = start;
  auto run = [start, repaint = repaint_] {
    tray::Tray tray = tray::Tray::start(repaint, start->stop.get_token());
    std::optional<tray::Tray> given_up;
    {
      std::lock_guard lock(start->mutex);
      start->done = true;
      if (start->stop.stop_requested()) {
        given_up = std::move(tray);
      } else {
        start->tray = std::move(tray);
        // Under the lock: once the start is given up, the window is never
        // woken from here again.
        if (repaint) repaint();
      }
    }
    start->finished.notify_all();
    // A tray that came up for nobody leaves the bus here, off the window's thread.
  };
  try {
    std::thread(std::move(run)).detach();
  } catch (const std::system_error&) {
    // No thread to start it on: a start that failed, with the general text.
    std::lock_guard lock(start->mutex);
    start->done = true;
  }
}

std::optional<app::TrayService::Started> StatusNotifierTray::take_started() {
  if (!start_) return std::nullopt;
  std::optional<tray::Tray> tray;
  {
    std::lock_guard lock(start_->mutex);
    if (!start_->done) return std::nullopt;
    tray = std::move(start_->tray);
  }
  start_.reset();
  if (tray && tray->running()) return Started(std::make_unique<RunningTray>(std::move(*tray)));
  return Started(tray ? error_text(*tray) : std::string(NO_REASON));
}

void StatusNotifierTray::cancel_start() {
  if (!start_) return;
  {
    std::lock_guard lock(start_->mutex);
    start_->stop.request_stop();
  }
  start_.reset();
}

std::vector<app::TrayAction> StatusNotifierTray::take_actions() { return tray::channel::CHANNEL.take_all(); }

}  // namespace marivelle_settings
