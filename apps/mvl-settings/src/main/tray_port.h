// The window's tray port over the real tray item (src/tray): the only place
// where the window's seam meets the StatusNotifierItem and its action channel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop.h"
#include "tray/tray.h"

namespace marivelle_settings {

class StatusNotifierTray final : public app::TrayService {
 public:
  // `repaint` runs on the tray thread after each click has been queued, and
  // on a start's own thread when its outcome is ready; it must return
  // quickly and never wait for the window's thread.
  explicit StatusNotifierTray(tray::RepaintRequest repaint) : repaint_(std::move(repaint)) {}
  // Gives up a start under way and waits a little for it to end; a start
  // held in a bus call that does not return is left to the process's end.
  ~StatusNotifierTray() override;
  StatusNotifierTray(const StatusNotifierTray&) = delete;
  StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

  // Each start runs Tray::start on a thread of its own.
  void start() override;
  std::optional<Started> take_started() override;
  void cancel_start() override;
  std::vector<app::TrayAction> take_actions() override;

 private:
  struct Start;
  tray::RepaintRequest repaint_;
  std::shared_ptr<Start> start_;  // the start under way or not yet taken
};

}  // namespace marivelle_settings
