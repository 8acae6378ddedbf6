// What a session answers to every key and event.
#pragma once

#include <cstdint>
#include <string>

namespace mvl_engine {

// One of four answers. Counts are characters (scalar values) of the emitted
// text; texts are UTF-8 and owned by the action.
//   PassThrough: the key has its ordinary effect (an event: nothing).
//   Preedit:     show `text` as the preedit, caret `cursor` characters in.
//   Replace:     delete `delete_before` characters before the caret, insert
//                `text`, then let the key pass when `pass_key` is set.
//   Commit:      end the preedit by inserting `text`, then let the key pass
//                when `pass_key` is set.
struct Action {
  enum class Kind : std::uint8_t { PassThrough, Preedit, Replace, Commit };

  Kind kind = Kind::PassThrough;
  std::string text;                 // Preedit and Commit text; Replace insertion
  std::uint32_t cursor = 0;         // Preedit only
  std::uint32_t delete_before = 0;  // Replace only
  bool pass_key = false;            // Replace and Commit only

  static Action pass_through() { return {}; }
  static Action preedit(std::string text, std::uint32_t cursor) {
    return {Kind::Preedit, std::move(text), cursor, 0, false};
  }
  static Action replace(std::uint32_t delete_before, std::string insert, bool pass_key) {
    return {Kind::Replace, std::move(insert), 0, delete_before, pass_key};
  }
  static Action commit(std::string text, bool pass_key) {
    return {Kind::Commit, std::move(text), 0, 0, pass_key};
  }

  const std::string& insert() const { return text; }
  bool is_pass_through() const { return kind == Kind::PassThrough; }

  friend bool operator==(const Action&, const Action&) = default;
};

// A one-line description for traces and test messages, e.g.
// Replace(1, "á", pass_key=false).
std::string to_string(const Action& action);

}  // namespace mvl_engine
