/*
 * A mutex-guarded queue of tray actions: any thread may send, and take_all swaps the whole queue
 * out at once, leaving it empty.
 */
#include "tray/tray_action.h"

#include <utility>

namespace marivelle_settings::tray::channel {

void ActionChannel::send(TrayAction action) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(action);
}

std::vector<TrayAction> ActionChannel::take_all() {
  std::vector<TrayAction> taken;
  std::lock_guard lock(mutex_);
  std::swap(taken, waiting_);
  return taken;
}

ActionChannel& CHANNEL = *new ActionChannel;

}  // namespace marivelle_settings::tray::channel
