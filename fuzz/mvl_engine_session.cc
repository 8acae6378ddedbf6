// Random key streams through a session and a fake field. Besides crashes it
// checks that in Replace mode the open word always stands right before the
// caret, and in Preedit mode (outside words of the field) is the preedit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mvl_engine/testing.h"
#include "mvl_unicode/unicode.h"

namespace {

using namespace mvl_engine;

const char* const NAMED[] = {"Backspace", "Enter", "Escape", "Tab", "Left", "Shift", "F5", "Backspace"};
const char32_t LETTERS[] = {U'ư', U'Đ', U'ầ', U'\u0301', U'İ', U'…', U'\n', U'9'};
constexpr std::size_t WORD_END_CHECKED = 256;
constexpr std::size_t PREEDIT_KEYS = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t flags = data[0];
  std::uint8_t more = data[1];
  Config c = Config::defaults();
  // Three are written decomposed, one with its marks out of canonical order,
  // and a cross-word abbreviation reaches into them; the last ones reach
  // into Hangul jamo that compose, a mark on an emoji and a U+0000.
  c.macros = {{"kg", "kilogram"},
              {"tp hcm", "Thành phố Hồ Chí Minh"},
              {"đc", "được"},
              {"a", "ă"},
              {"hn", "Ha\u0300 No\u0323\u0302i"},
              {"ha noi", "Ha\u0300 No\u0302\u0323i"},
              {"nội đi", "X"},
              {"e b", "\u1100\u1161"},
              {"\uAC00 x", "Y"},
              {"o b", "\U0001F600\u0301"},
              {"\u0301 x", "Y"},
              {"kn", std::string("\0b", 2)},
              {std::string("\0b x", 4), "Y"}};
  c.auto_capitalize = flags & 0x02;
  c.smart_caps = flags & 0x04;
  c.unicode_form = (flags & 0x08) ? UnicodeForm::NFD : UnicodeForm::NFC;
  c.macro_in_off_mode = flags & 0x10;
  c.macro_digits = flags & 0x20;
  c.bracket_keys = more & 0x01;
  c.w_as_u = more & 0x02;
  c.quick_telex = more & 0x04;
  const char* methods[] = {"telex", "vni", "viqr", "simple_telex"};
  c.input_method = methods[(more >> 3) & 3];
  c.default_vietnamese = !(more & 0x20);
  OutputMode mode = (flags & 0x01) ? OutputMode::Replace : OutputMode::Preedit;
  Harness h(mode, c, "", "ban ");
  if (flags & 0x40) h.session.set_field_kind(mvl_engine::FieldKind::Restricted);

  // Every Preedit action carries the whole word, so a preedit key costs the
  // length of the word: keep such runs to a number of keys a run can afford.
  const std::size_t end = mode == OutputMode::Preedit ? std::min(size, PREEDIT_KEYS + 2) : size;
  for (std::size_t i = 2; i < end; ++i) {
    std::uint8_t b = data[i];
    if (b >= 0x20 && b < 0x7F) {
      h.field.key(h.session, KeyEvent::character(b));
    } else if (b >= 0x80 && b < 0x88) {
      h.field.key(h.session, KeyEvent::parse(NAMED[b - 0x80]));
    } else if (b >= 0x88 && b < 0x90) {
      h.field.key(h.session, KeyEvent::character(LETTERS[b - 0x88]));
    } else if (b == 0x90) {
      KeyEvent e = KeyEvent::character(U'c');
      e.ctrl = true;
      h.field.key(h.session, e);
    } else if (b == 0x91) {
      h.field.apply(h.session.toggle_vietnamese());
    } else if (b == 0x92) {
      h.field.apply(h.session.flush_composition());
    } else if (b == 0x93) {
      h.field.apply(h.session.cursor_moved());
    } else {
      continue;
    }
    // The end of the word is compared, so that a key costs the same however
    // long the word grows; a word is compared whole while it is short.
    ImeSession::Inspect state = h.session.inspect();
    std::u32string_view word = h.session.shown();
    bool whole = word.size() <= WORD_END_CHECKED;
    std::string shown = unicode::encode_utf8(word.substr(whole ? 0 : word.size() - WORD_END_CHECKED));
    const FakeTextField& f = h.field.field();
    if (mode == OutputMode::Replace || state.editing_field_word) {
      if (!f.committed.ends_with(shown)) std::abort();
    } else if (whole ? f.preedit != shown : !f.preedit.ends_with(shown)) {
      std::abort();
    }
  }
  return 0;
}
