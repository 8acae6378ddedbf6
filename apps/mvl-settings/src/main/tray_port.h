// The window's tray port over the real tray item (src/tray): the only place
// where the window's seam meets the StatusNotifierItem and its action channel.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/desktop.h"
#include "tray/tray.h"

namespace marivelle_settings {

class StatusNotifierTray final : public app::TrayService {
 public:
  // `repaint` runs on the tray thread after each click has been queued; it
  // must return quickly and never wait for the window's thread.
  explicit StatusNotifierTray(tray::RepaintRequest repaint) : repaint_(std::move(repaint)) {}

  std::variant<std::unique_ptr<app::TrayHandle>, std::string> start() override;
  std::vector<app::TrayAction> take_actions() override;

 private:
  tray::RepaintRequest repaint_;
};

}  // namespace marivelle_settings
