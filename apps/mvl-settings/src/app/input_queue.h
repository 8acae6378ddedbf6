// The keyboard and mouse input that arrived since the last frame, handed to
// the toolkit in order of arrival, a frame's worth at a time.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace marivelle_settings::app {

// The toolkit reads each key and mouse button once per frame, as down or up:
// a press and its release that both arrive before a frame would cancel out
// and the press be lost (a quick tap, an automation tool, a busy machine). So
// once a key or a button has changed in a frame, its next change waits for
// the next frame, and so does everything that arrived after it. Likewise a
// pointer move after a button changed (the press lands where it was made),
// and text after a key changed while a text field is edited (the field takes
// a frame's text before its keys).
class InputQueue {
 public:
  struct Modifiers {
    bool ctrl = false, shift = false, alt = false, super = false;
  };

  // `index` is the key's place in the toolkit's key array.
  void key(int index, bool down, Modifiers modifiers);
  void text(std::string utf8);
  // Button 0 is the left one, 1 the right, 2 the middle.
  void mouse_button(int button, bool down, ImVec2 at);
  void mouse_move(ImVec2 at);
  void wheel(float horizontal, float vertical);
  void focus(bool gained);
  // The save shortcut, which the window takes itself.
  void save_shortcut();

  // Before the toolkit's NewFrame and after the platform's: hands this
  // frame's share of the input to the toolkit and sets the mouse buttons to
  // the state it leaves them in. Returns how many save shortcuts were in it.
  int apply();
  // Input waits for a later frame.
  bool waiting() const { return !events_.empty(); }
  // Where the last pointer event handed over put the pointer.
  std::optional<ImVec2> pointer() const { return pointer_; }

 private:
  enum class Kind : std::uint8_t { Key, Text, Button, Move, Wheel, Focus, Save };
  struct Event {
    Kind kind;
    int index = 0;  // key or button
    bool down = false;
    Modifiers modifiers;
    ImVec2 at;  // pointer position, or the wheel's steps
    std::string text;
  };

  std::deque<Event> events_;
  std::array<bool, 3> buttons_{};
  std::optional<ImVec2> pointer_;
};

}  // namespace marivelle_settings::app
