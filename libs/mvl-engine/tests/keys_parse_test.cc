/*
 * Checks that Key::parse maps names to key kinds and checks the grouping of navigation keys. It
 * also checks the modifier flags on KeyEvent and the text form of each action kind. A single
 * scalar parses as a character key. Special keys parse only from their exact-case names; two
 * scalars, a base letter with a combining mark, an empty string and other spellings such as
 * "enter", "Return" or "Esc" all give Other.
 */
#include <gtest/gtest.h>

#include "mvl_engine/action.h"
#include "mvl_engine/key.h"

namespace mvl_engine {
namespace {

// One table row: the name given to Key::parse and the Key it must yield.
struct ParseCase {
  std::string_view name;
  Key expected;
};

const ParseCase PARSE_CASES[] = {
    {"a", Key::character(U'a')},          {"ă", Key::character(U'ă')},
    {"[", Key::character(U'[')},          {"😀", Key::character(U'\U0001F600')},
    {" ", Key::character(U' ')},          {"ab", Key(Key::Kind::Other)},
    {"e\u0301", Key(Key::Kind::Other)},   {"", Key(Key::Kind::Other)},
    {"\xff", Key(Key::Kind::Other)},      {"enter", Key(Key::Kind::Other)},
    {"ENTER", Key(Key::Kind::Other)},     {"Return", Key(Key::Kind::Other)},
    {"Esc", Key(Key::Kind::Other)},       {"Del", Key(Key::Kind::Other)},
    {"Ctrl", Key(Key::Kind::Other)},      {"Backspace", Key(Key::Kind::Backspace)},
    {"Enter", Key(Key::Kind::Enter)},     {"Escape", Key(Key::Kind::Escape)},
    {"Tab", Key(Key::Kind::Tab)},         {"Left", Key(Key::Kind::Left)},
    {"Right", Key(Key::Kind::Right)},     {"Up", Key(Key::Kind::Up)},
    {"Down", Key(Key::Kind::Down)},       {"Home", Key(Key::Kind::Home)},
    {"End", Key(Key::Kind::End)},         {"Delete", Key(Key::Kind::Delete)},
    {"PageUp", Key(Key::Kind::PageUp)},   {"PageDown", Key(Key::Kind::PageDown)},
    {"Shift", Key(Key::Kind::Modifier)},  {"Control", Key(Key::Kind::Modifier)},
    {"Alt", Key(Key::Kind::Modifier)},    {"Meta", Key(Key::Kind::Modifier)},
    {"Super", Key(Key::Kind::Modifier)},  {"Command", Key(Key::Kind::Modifier)},
    {"Option", Key(Key::Kind::Modifier)}, {"CapsLock", Key(Key::Kind::Modifier)},
    {"Fn", Key(Key::Kind::Modifier)},
};

TEST(KeyParse, Table) {
  for (const ParseCase& c : PARSE_CASES) {
    SCOPED_TRACE(std::string(c.name));
    // Equality covers both the kind and, for character keys, the scalar.
    EXPECT_EQ(Key::parse(c.name), c.expected);
  }
}

TEST(KeyParse, CharacterKeysKeepTheirScalar) {
  Key k = Key::parse("ư");
  EXPECT_EQ(k.kind(), Key::Kind::Char);
  EXPECT_EQ(k.ch(), U'ư');
  EXPECT_FALSE(k.is_navigation());
}

TEST(KeyParse, NavigationGroupIsTabToPageDown) {
  for (auto kind :
       {Key::Kind::Tab, Key::Kind::Left, Key::Kind::Right, Key::Kind::Up, Key::Kind::Down, Key::Kind::Home,
        Key::Kind::End, Key::Kind::Delete, Key::Kind::PageUp, Key::Kind::PageDown}) {
    // Tab, the four arrows, Home, End, Delete, PageUp and PageDown count as navigation.
    EXPECT_TRUE(Key(kind).is_navigation()) << key_kind_name(kind);
  }
  for (auto kind :
       {Key::Kind::Backspace, Key::Kind::Enter, Key::Kind::Escape, Key::Kind::Modifier, Key::Kind::Other}) {
    EXPECT_FALSE(Key(kind).is_navigation()) << key_kind_name(kind);
  }
  // A tab character is a Char key, so it is not navigation even though the Tab key is.
  EXPECT_FALSE(Key::character(U'\t').is_navigation());
}

TEST(KeyEventParse, HasNoFlags) {
  // parse sets no ctrl, alt or meta flag; has_modifier turns true once any one of them is set.
  KeyEvent e = KeyEvent::parse("Tab");
  EXPECT_EQ(e.key, Key(Key::Kind::Tab));
  EXPECT_FALSE(e.ctrl || e.alt || e.meta);
  EXPECT_FALSE(e.has_modifier());
  e.alt = true;
  EXPECT_TRUE(e.has_modifier());
}

TEST(ActionText, DescribesEveryKind) {
  // Replace and Commit print their pass flag only when it is true, as ", pass"; Preedit prints its
  // text and cursor.
  EXPECT_EQ(to_string(Action::pass_through()), "PassThrough");
  EXPECT_EQ(to_string(Action::preedit("viê", 3)), "Preedit(\"viê\", 3)");
  EXPECT_EQ(to_string(Action::replace(1, "á", false)), "Replace(1, \"á\")");
  EXPECT_EQ(to_string(Action::commit("a ", true)), "Commit(\"a \", pass)");
}

}  // namespace
}  // namespace mvl_engine
