// Keys and key events as an input session receives them.
#pragma once

#include <cstdint>
#include <string_view>

namespace mvl_engine {

// One key: a character, or one of fifteen named keys. Fits in one 32-bit word:
// a scalar value, or a marker above the scalar range.
class Key {
 public:
  enum class Kind : std::uint8_t {
    Char,
    Backspace,
    Enter,
    Escape,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Delete,
    PageUp,
    PageDown,
    Modifier,
    Other,
  };

  constexpr Key() : Key(Kind::Other) {}
  constexpr explicit Key(Kind kind)
      : value_(kind == Kind::Char ? 0 : MARKER_BASE + static_cast<std::uint32_t>(kind)) {}
  static constexpr Key character(char32_t c) {
    Key k;
    k.value_ = static_cast<std::uint32_t>(c);
    return k;
  }
  // "a" → Char; "Enter" → Enter; "Shift" → Modifier; anything else → Other.
  static Key parse(std::string_view name);

  constexpr Kind kind() const {
    return value_ < MARKER_BASE ? Kind::Char : static_cast<Kind>(value_ - MARKER_BASE);
  }
  constexpr bool is_char() const { return value_ < MARKER_BASE; }
  // The character of a Char key; meaningless for the other kinds.
  constexpr char32_t ch() const { return static_cast<char32_t>(value_); }
  // Tab, the arrows, Home, End, Delete, PageUp and PageDown.
  constexpr bool is_navigation() const {
    Kind k = kind();
    return k >= Kind::Tab && k <= Kind::PageDown;
  }

  friend constexpr bool operator==(Key, Key) = default;

 private:
  static constexpr std::uint32_t MARKER_BASE = 0x110000;
  std::uint32_t value_;
};

// A key with three modifier flags; the session treats the flags alike.
struct KeyEvent {
  Key key;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;

  static KeyEvent parse(std::string_view name) { return KeyEvent{Key::parse(name)}; }
  static constexpr KeyEvent character(char32_t c) { return KeyEvent{Key::character(c)}; }
  constexpr bool has_modifier() const { return ctrl || alt || meta; }

  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The name of a key as Key::parse accepts it ("Enter", or the character itself).
std::string_view key_kind_name(Key::Kind kind);

}  // namespace mvl_engine
