#include "main/tray_port.h"

#include <utility>

#include "tray/tray_action.h"

namespace marivelle_settings {
namespace {

std::string error_text(const tray::Tray& tray) {
  auto error = tray.error();
  return error ? error->display() : "không mở được tray";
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

std::variant<std::unique_ptr<app::TrayHandle>, std::string> StatusNotifierTray::start() {
  tray::Tray started = tray::Tray::start(repaint_);
  if (started.running()) return std::make_unique<RunningTray>(std::move(started));
  return error_text(started);
}

std::vector<app::TrayAction> StatusNotifierTray::take_actions() { return tray::channel::CHANNEL.take_all(); }

}  // namespace marivelle_settings
