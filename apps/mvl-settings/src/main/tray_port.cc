#include "main/tray_port.h"

#include <utility>

#include "tray/tray_action.h"

namespace marivelle_settings {
namespace {

class RunningTray final : public app::TrayHandle {
 public:
  explicit RunningTray(tray::Tray tray) : tray_(std::move(tray)) {}
  bool running() const override { return tray_.running(); }
  void set_state(HookMode mode) override { tray_.set_state(mode); }

 private:
  tray::Tray tray_;
};

}  // namespace

std::variant<std::unique_ptr<app::TrayHandle>, std::string> StatusNotifierTray::start() {
  tray::Tray started = tray::Tray::start(repaint_);
  if (started.running()) return std::make_unique<RunningTray>(std::move(started));
  if (started.error()) return started.error()->display();
  return std::string("không mở được tray");
}

std::vector<app::TrayAction> StatusNotifierTray::take_actions() { return tray::channel::CHANNEL.take_all(); }

}  // namespace marivelle_settings
