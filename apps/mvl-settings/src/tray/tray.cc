/*
 * Builds the window's tray and holds what the start gave back. Tray::start makes the item with the
 * Vietnamese-state icon and tool tip and a bus name unique within the process, then keeps either
 * the running service or the StartError. set_state builds the new icon and tool tip on the
 * caller's thread and hands them to the tray thread through Service::update. running, error and
 * bus_name ask the service whether it has ended, so a tray that ended by itself reads like one
 * that never started, apart from its error.
 */
#include "tray/tray.h"

#include "tray/icons.h"
#include "tray/service_p.h"

#include <unistd.h>

#include <atomic>

namespace marivelle_settings::tray {
namespace {

// A PNG that does not decode gives no icon instead of failing the start or the state change; the
// item is then built or updated with an empty icon.
std::optional<TrayIcon> tray_icon(HookMode mode) {
  auto decoded = load_icon_rgba(state_png(mode));
  if (!decoded) return std::nullopt;
  return rgba_to_argb(*decoded.icon);
}

// Starts made so far in this process; each start's bus name has its own number.
std::atomic<unsigned> starts{0};

}  // namespace

namespace imp {

std::span<const MenuEntry> MvlTray::menu() {
  // The entry with empty text and no action sits between the other entries and Quit; the table is
  // static, so the returned span stays valid after every call.
  static constexpr MenuEntry ENTRIES[] = {
      {"Chuyển Việt/Anh", TrayAction::ToggleVietnamese},
      {"Mở cấu hình", TrayAction::OpenSettings},
      {"Tải lại cấu hình", TrayAction::ReloadConfig},
      {"", std::nullopt},
      {"Thoát", TrayAction::Quit},
  };
  return ENTRIES;
}

}  // namespace imp

std::string StartError::service_text() const {
  switch (kind_) {
    case Kind::Connection: return "D-Bus connection error: " + bus_error_;
    case Kind::Register: return "failed to register to the StatusNotifierWatcher: " + bus_error_;
    case Kind::NoHost: return "no StatusNotifierHost exists";
  }
  // Reached only for a kind_ outside the three enumerators, since each case above returns.
  return {};
}

std::string StartError::display() const { return "không mở được tray: " + service_text(); }

Tray::Tray() = default;
Tray::Tray(Tray&&) noexcept = default;
Tray& Tray::operator=(Tray&&) noexcept = default;
Tray::~Tray() = default;

Tray Tray::start(RepaintRequest repaint, std::stop_token stop) {
  imp::MvlTray item(std::move(repaint), std::string(state_tool_tip(HookMode::Vietnamese)),
                    tray_icon(HookMode::Vietnamese));
  // The counter is read and then incremented, so with pid 4242 the first start is named
  // "org.kde.StatusNotifierItem-4242-0" and the third "…-4242-2"; a later start never reuses a
  // name, even after an earlier Tray was dropped.
  std::string name =
      "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(starts++);
  // state_ starts as Vietnamese, matching the icon and tool tip built above, so a first
  // set_state(Vietnamese) returns at once without calling update.
  Tray tray;
  auto started = imp::start_service(std::move(item), std::move(name), std::move(stop));
  if (auto* service = std::get_if<std::unique_ptr<imp::Service>>(&started)) {
    tray.service_ = std::move(*service);
  } else {
    tray.error_ = std::get<StartError>(std::move(started));
  }
  return tray;
}

void Tray::set_state(HookMode mode) {
  if (mode == state_) return;
  state_ = mode;
  // The state is recorded before this check, so a Tray that never started still reports it through
  // state().
  if (!service_) return;
  auto icon = tray_icon(mode);
  std::string status(state_tool_tip(mode));
  // Captured by reference; update returns only after the change has run, or without running it, so
  // icon and status are still alive when the lambda uses them.
  service_->update([&](imp::MvlTray& item) {
    item.status = std::move(status);
    item.icon = std::move(icon);
  });
}

// Stays false once the service ended by itself, although service_ is still held.
bool Tray::running() const { return service_ && !service_->ended(); }

std::optional<StartError> Tray::error() const {
  // start fills exactly one of service_ and error_, so once a service exists its ended() is the
  // only source of an error.
  if (service_) return service_->ended();
  return error_;
}

const std::string& Tray::bus_name() const {
  // A static empty string, so a reference can be returned while the tray is not running.
  static const std::string none;
  return running() ? service_->bus_name() : none;
}

}  // namespace marivelle_settings::tray
