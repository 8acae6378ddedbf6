// Clicks on the tray item as the window receives them: one byte each, queued
// on the process's one channel by the tray thread and taken by the window.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace marivelle_settings::tray {

enum class TrayAction : std::uint8_t {
  OpenSettings = 0,      // menu "Mở cấu hình"
  ToggleVietnamese = 1,  // menu "Chuyển Việt/Anh", or a primary click on the icon
  ReloadConfig = 2,      // menu "Tải lại cấu hình"
  Quit = 3,              // menu "Thoát"
};

namespace channel {

// An unbounded first-in-first-out queue with any number of senders and one
// receiver. It never closes: a send always succeeds, and actions wait in
// sending order until the receiver takes them.
class ActionChannel {
 public:
  // Safe from any thread; holds the lock only to append.
  void send(TrayAction action);

  // Every waiting action, oldest first, leaving the queue empty. Never waits
  // for a sender beyond the moment it takes to swap the queue out.
  std::vector<TrayAction> take_all();

 private:
  std::mutex mutex_;
  std::vector<TrayAction> waiting_;
};

// The process's channel. It is never destroyed, so a tray thread may still
// send while the process exits.
extern ActionChannel& CHANNEL;

}  // namespace channel
}  // namespace marivelle_settings::tray
