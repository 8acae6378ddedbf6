/*
 * Queues input events as they arrive; apply() feeds them to the toolkit's IO front to back until
 * one has to wait for the next frame, which stays queued with everything after it. Button states
 * live in buttons_ and reach io.MouseDown after the loop; save events are only counted.
 */
#include "app/input_queue.h"

#include <bitset>
#include <utility>

namespace marivelle_settings::app {

void InputQueue::key(int index, bool down, Modifiers modifiers) {
  events_.push_back({Kind::Key, index, down, modifiers, {}, {}});
}

void InputQueue::text(std::string utf8) {
  events_.push_back({Kind::Text, 0, false, {}, {}, std::move(utf8)});
}

void InputQueue::mouse_button(int button, bool down, ImVec2 at) {
  // Out-of-range buttons are dropped here, so apply can index buttons_ and buttons_changed without
  // checking.
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  events_.push_back({Kind::Button, button, down, {}, at, {}});
}

void InputQueue::mouse_move(ImVec2 at) { events_.push_back({Kind::Move, 0, false, {}, at, {}}); }

void InputQueue::wheel(float horizontal, float vertical) {
  events_.push_back({Kind::Wheel, 0, false, {}, ImVec2(horizontal, vertical), {}});
}

void InputQueue::focus(bool gained) { events_.push_back({Kind::Focus, 0, gained, {}, {}, {}}); }

void InputQueue::save_shortcut() { events_.push_back({Kind::Save, 0, false, {}, {}, {}}); }

int InputQueue::apply() {
  ImGuiIO& io = ImGui::GetIO();
  constexpr std::size_t KEYS = IM_ARRAYSIZE(io.KeysDown);
  std::bitset<KEYS> keys_changed;
  std::array<bool, 3> buttons_changed{};
  bool key_changed = false, button_changed = false;
  int saves = 0;
  // Hands one event over; false when it has to wait for the next frame.
  auto hand_over = [&](const Event& e) {
    switch (e.kind) {
      case Kind::Key: {
        // A key index outside the array is discarded, not held: returning true pops it.
        if (e.index < 0 || static_cast<std::size_t>(e.index) >= KEYS) return true;
        const bool change = io.KeysDown[e.index] != e.down;
        // A press and release of one key in one frame: the press sets its bit, the release finds
        // the bit set and waits, so the toolkit sees the key down for one frame, then up.
        if (change && keys_changed[e.index]) return false;
        io.KeysDown[e.index] = e.down;
        io.KeyCtrl = e.modifiers.ctrl;
        io.KeyShift = e.modifiers.shift;
        io.KeyAlt = e.modifiers.alt;
        io.KeySuper = e.modifiers.super;
        if (change) keys_changed.set(e.index), key_changed = true;
        return true;
      }
      case Kind::Text:
        if (key_changed && io.WantTextInput) return false;
        io.AddInputCharactersUTF8(e.text.c_str());
        return true;
      case Kind::Button: {
        const bool change = buttons_[e.index] != e.down;
        if (change && buttons_changed[e.index]) return false;
        buttons_[e.index] = e.down;
        pointer_ = io.MousePos = e.at;
        if (change) buttons_changed[e.index] = button_changed = true;
        return true;
      }
      case Kind::Move:
        if (button_changed) return false;
        pointer_ = io.MousePos = e.at;
        return true;
      case Kind::Wheel:
        io.MouseWheelH += e.at.x;
        io.MouseWheel += e.at.y;
        return true;
      case Kind::Focus: io.AddFocusEvent(e.down); return true;
      case Kind::Save: ++saves; return true;
    }
    return true;
  };
  while (!events_.empty() && hand_over(events_.front())) events_.pop_front();
  // Set on every call, so io.MouseDown keeps held buttons down across frames.
  for (std::size_t i = 0; i < buttons_.size(); ++i) io.MouseDown[i] = buttons_[i];
  return saves;
}

}  // namespace marivelle_settings::app
