// The tray item as the service presents it: what each property reads, the
// menu, and what each click sends. Touched only on the tray thread once the
// service has started.
#pragma once

#include "tray/icons.h"
#include "tray/tray.h"
#include "tray/tray_action.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marivelle_settings::tray::imp {

struct ToolTip {
  std::string icon_name;
  std::vector<TrayIcon> icon_pixmaps;
  std::string title;
  std::string description;
  bool operator==(const ToolTip&) const = default;
};

struct MenuEntry {
  std::string_view label;            // empty for a separator
  std::optional<TrayAction> action;  // what a click sends
};

class MvlTray {
 public:
  MvlTray(RepaintRequest repaint, std::string status, std::optional<TrayIcon> icon)
      : status(std::move(status)), icon(std::move(icon)), repaint_(std::move(repaint)) {}

  static constexpr std::string_view ID = "marivelle-settings";
  static constexpr std::string_view TITLE = "Marivelle";
  static constexpr std::string_view CATEGORY = "ApplicationStatus";
  static constexpr std::string_view ITEM_STATUS = "Active";

  ToolTip tool_tip() const { return {{}, {}, std::string(TITLE), status}; }

  std::vector<TrayIcon> icon_pixmap() const {
    if (!icon) return {};
    return {*icon};
  }

  // A primary click, wherever it lands.
  void activate(int /*x*/, int /*y*/) { send(TrayAction::ToggleVietnamese); }

  // The five entries in menu order.
  static std::span<const MenuEntry> menu();

  // Queues the action and asks the window for a frame.
  void send(TrayAction action) {
    channel::CHANNEL.send(action);
    request_repaint();
  }

  void request_repaint() {
    if (repaint_) repaint_();
  }

  std::string status;  // the tool tip's description
  std::optional<TrayIcon> icon;

 private:
  RepaintRequest repaint_;
};

}  // namespace marivelle_settings::tray::imp
