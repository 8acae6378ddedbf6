/*
 * Simulates a text field for tests. FakeTextField applies each engine Action to its committed text
 * and preedit. For a key passed on, it acts for the system: it inserts the character, deletes one
 * for Backspace and adds a newline for Enter. SharedField keeps one field in a shared cell, sends
 * key events through an ImeSession and applies the returned action. A busy flag aborts when an
 * apply starts while another on the same cell is still running.
 */
#include <cstdlib>

#include "mvl_engine/testing.h"
#include "mvl_unicode/unicode.h"

namespace mvl_engine {
namespace {

// Byte offset where the last `n` characters of a UTF-8 text start.
std::size_t start_of_last_chars(const std::string& text, std::size_t n) {
  std::size_t pos = text.size();
  while (n > 0 && pos > 0) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    --n;
  }
  return pos;
}

}  // namespace

std::string FakeTextField::before_cursor(std::size_t n) const {
  return committed.substr(start_of_last_chars(committed, n));
}

void FakeTextField::apply(const Action& action, const std::optional<KeyEvent>& event) {
  switch (action.kind) {
    case Action::Kind::PassThrough:
      if (event) os_default(*event);
      return;
    case Action::Kind::Preedit: preedit = action.text; return;
    case Action::Kind::Replace:
      committed.erase(start_of_last_chars(committed, action.delete_before));
      committed += action.text;
      break;
    case Action::Kind::Commit:
      committed += action.text;
      preedit.clear();
      break;
  }
  // PassThrough has already returned, so a key is applied by the system at most once per action.
  if (action.pass_key && event) os_default(*event);
}

void FakeTextField::os_default(const KeyEvent& event) {
  // A key with a modifier inserts nothing.
  if (event.has_modifier()) return;
  switch (event.key.kind()) {
    case Key::Kind::Char: unicode::append_utf8(committed, event.key.ch()); break;
    case Key::Kind::Backspace: committed.erase(start_of_last_chars(committed, 1)); break;
    case Key::Kind::Enter: committed.push_back('\n'); break;
    default: break;
  }
}

struct SharedField::Cell {
  FakeTextField field;
  bool busy = false;
};

SharedField::SharedField(std::string_view initial)
    : cell_(std::make_shared<Cell>(Cell{FakeTextField(initial), false})) {}

std::string SharedField::text() const { return cell_->field.text(); }
const FakeTextField& SharedField::field() const { return cell_->field; }

void SharedField::apply(const Action& action, const std::optional<KeyEvent>& event) {
  // A change while another use of the field is under way is a programming error.
  if (cell_->busy) std::abort();
  cell_->busy = true;
  cell_->field.apply(action, event);
  cell_->busy = false;
}

Action SharedField::key(ImeSession& session, std::string_view name) {
  return key(session, KeyEvent::parse(name));
}

Action SharedField::key(ImeSession& session, const KeyEvent& event) {
  Action action = session.process_key(event);
  apply(action, event);
  return action;
}

void SharedField::type_str(ImeSession& session, std::string_view text) {
  for (char32_t c : unicode::decode_utf8(text)) key(session, KeyEvent::character(c));
}

void SharedField::type_keys(ImeSession& session, const std::vector<std::string>& names) {
  for (const std::string& name : names) key(session, name);
}

std::optional<std::string> SharedField::before_cursor(std::size_t max_chars) const {
  return cell_->field.before_cursor(max_chars);
}

}  // namespace mvl_engine
