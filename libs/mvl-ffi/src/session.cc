// Sessions, keys and events: creating and freeing sessions, feeding keys,
// and turning the engine's actions into MvlAction records.
#include <marivelle.h>

#include <mvl_engine/key.h>
#include <mvl_engine/testing.h>
#include <mvl_unicode/text.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string>
#include <utility>

#include "session_p.h"

namespace mvl_ffi {

using mvl_engine::Action;
using mvl_engine::Config;
using mvl_engine::ImeSession;
using mvl_engine::OutputMode;

namespace {

// Start of the character that ends at byte `end` of valid UTF-8 text.
std::size_t char_start_before(std::string_view text, std::size_t end) {
  std::size_t i = end - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

void split_words(WordSet& set, std::string_view text, bool lower) {
  unicode::for_each_word(text, [&](std::string_view word) {
    set.insert(lower ? unicode::to_lower(word) : unicode::sanitize_utf8(word));
  });
}

mvl_engine::Ports make_ports(const std::shared_ptr<Shared>& shared) {
  return mvl_engine::Ports{std::make_unique<SharedPorts>(shared), std::make_unique<SharedPorts>(shared),
                           std::make_unique<SharedPorts>(shared), std::make_unique<SharedPorts>(shared)};
}

std::shared_ptr<Shared> make_shared_state(Config config) {
  auto shared = std::make_shared<Shared>();
  shared->config = std::move(config);
  shared->dictionary = WordLists::shared_default();
  return shared;
}

// Copies the valid UTF-8 text, without U+0000, into `buffer`, reusing its
// storage.
const char* store(std::string& buffer, std::string_view text) {
  if (unicode::is_valid_utf8(text)) {
    buffer.assign(text);
  } else {
    buffer = unicode::sanitize_utf8(text);
  }
  if (buffer.find('\0') != std::string::npos) std::erase(buffer, '\0');
  return buffer.c_str();
}

// UTF-16 units of the first `chars` characters of `text`, U+0000 left out as
// the stored text leaves it out.
std::uint32_t prefix_utf16(std::string_view text, std::uint32_t chars) {
  std::u32string decoded = unicode::decode_utf8(text);
  std::uint32_t units = 0;
  for (std::size_t i = 0; i < decoded.size() && i < chars; ++i) {
    if (decoded[i] != 0) units += static_cast<std::uint32_t>(unicode::utf16_length(decoded[i]));
  }
  return units;
}

}  // namespace

const std::shared_ptr<WordLists>& WordLists::shared_default() {
  static const std::shared_ptr<WordLists> lists = [] {
    auto d = std::make_shared<WordLists>();
    split_words(d->english, mvl_engine::default_english_words(), false);
    split_words(d->vietnamese, mvl_engine::default_vietnamese_words(), false);
    return d;
  }();
  return lists;
}

void add_words(WordSet& set, std::string_view text) { split_words(set, text, true); }

WordLists& Shared::own_dictionary() {
  if (dictionary.use_count() > 1) dictionary = std::make_shared<WordLists>(*dictionary);
  return *dictionary;
}

void SharedPorts::save(const Config& config) const {
  shared_->config = config;
  ++shared_->config_version;
}

std::optional<std::string> SharedPorts::before_cursor(std::size_t max_chars) const {
  if (!shared_->surrounding_text) return std::nullopt;
  const std::string& text = *shared_->surrounding_text;
  std::size_t start = text.size();
  for (std::size_t n = 0; n < max_chars && start > 0; ++n) start = char_start_before(text, start);
  return text.substr(start);
}

bool SharedPorts::is_english(std::string_view word) const {
  const WordSet& set = shared_->dictionary->english;
  return set.find(word) != set.end();
}

bool SharedPorts::is_vietnamese(std::string_view word) const {
  const WordSet& set = shared_->dictionary->vietnamese;
  return set.find(word) != set.end();
}

OutputMode output_mode_of(int mode) { return mode == 1 ? OutputMode::Replace : OutputMode::Preedit; }

void reset_after_failure(MvlSession& s) noexcept {
  try {
    s.session.reset();
  } catch (...) {}
}

void update_tail_reach(MvlSession& s) {
  std::size_t reach = 0;
  for (const auto& [abbreviation, expansion] : s.session.config().macros) {
    std::u32string chars = unicode::decode_utf8(abbreviation);
    reach = std::max({reach, chars.size(), unicode::to_lower(chars).size()});
  }
  s.tail_reach = reach;
}

void take_before(const MvlSession& s, Before& before, bool surrounding) {
  before.shown.keep(s.session.shown(), Before::SHOWN_KEPT);
  before.surrounding = surrounding;
  // Only what a deletion of this call can reach is kept, so that a key in
  // the middle of a word costs the same as before.
  if (!s.session.vietnamese()) {
    // With Vietnamese off the only deletion is an expansion of the letters
    // typed since the last break.
    before.tail.keep(s.session.off_keys());
  } else if (before.shown.chars() > 0) {
    // Past the word only a macro whose abbreviation spans words deletes, and
    // the committed part of its match stands in the field in the output form.
    std::u32string_view tail = s.session.committed_shown();
    const std::size_t reach = s.tail_reach * ImeSession::SHOWN_PER_CHAR;
    if (tail.size() > reach) tail.remove_prefix(tail.size() - reach);
    before.tail.keep(tail);
  } else {
    // Between words only Backspace taking back the last expansion deletes
    // text the session wrote itself. A word taken up from before the caret
    // is measured on the surrounding text it was read from.
    before.tail.keep(s.session.undo_shown());
  }
}

std::uint32_t deleted_units(const MvlSession& s, const Before& before, std::uint32_t chars) {
  if (before.tail.chars() == 0 && before.shown.chars() == 0) {
    if (before.surrounding && s.shared->surrounding_text)
      return suffix_utf16(*s.shared->surrounding_text, chars);
    return chars;
  }
  std::uint64_t units = 0;
  std::size_t left = chars;
  for (const KeptText* text : {&before.shown, &before.tail}) {
    const std::size_t n = std::min(left, text->chars());
    units += text->units_of_last(n);
    left -= n;
  }
  units += left;
  return units > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(units);
}

std::uint32_t suffix_utf16(std::string_view text, std::uint32_t chars) {
  std::uint64_t units = 0;
  std::size_t end = text.size();
  std::uint32_t left = chars;
  for (; left > 0 && end > 0; --left) {
    end = char_start_before(text, end);
    units += static_cast<unsigned char>(text[end]) >= 0xF0 ? 2 : 1;
  }
  units += left;
  return units > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(units);
}

MvlAction to_c(MvlSession& s, const Action& action, const Before& before) {
  MvlAction a = zero_action();
  switch (action.kind) {
    case Action::Kind::PassThrough: return a;
    case Action::Kind::Preedit:
      a.kind = MVL_ACTION_PREEDIT;
      a.cursor_utf16 = prefix_utf16(action.text, action.cursor);
      break;
    case Action::Kind::Replace:
      a.kind = MVL_ACTION_REPLACE;
      a.delete_utf16 = deleted_units(s, before, action.delete_before);
      a.pass_key = action.pass_key;
      break;
    case Action::Kind::Commit:
      a.kind = MVL_ACTION_COMMIT;
      a.pass_key = action.pass_key;
      break;
  }
  a.text = store(s.action_text, action.text);
  return a;
}

}  // namespace mvl_ffi

MvlSession::MvlSession(mvl_engine::Config config, int mode)
    : shared(mvl_ffi::make_shared_state(std::move(config))),
      session(mvl_ffi::make_ports(shared), mvl_ffi::output_mode_of(mode)) {}

using mvl_ffi::to_c;
using mvl_ffi::with_session;
using mvl_ffi::zero_action;

namespace {

// An event export: the action is measured on what the engine shows, never on
// the surrounding text.
template <class Op>
MvlAction event(MvlSession* session, Op&& op) noexcept {
  return with_session(session, zero_action(), [&](MvlSession& s) {
    mvl_ffi::take_before(s, s.before, false);
    return to_c(s, op(s.session), s.before);
  });
}

// The key a name stands for; an ill-formed name is read with U+FFFD in place
// of its broken sequences.
mvl_engine::Key key_of(const char* name) {
  // Most keys are one ASCII character.
  const auto first = static_cast<unsigned char>(name[0]);
  if (first != 0 && first < 0x80 && name[1] == 0) return mvl_engine::Key::character(first);
  std::string_view text(name);
  if (unicode::is_valid_utf8(text)) return mvl_engine::Key::parse(text);
  return mvl_engine::Key::parse(unicode::sanitize_utf8(text));
}

MvlAction key_event(MvlSession& s, const mvl_engine::KeyEvent& event) {
  mvl_ffi::take_before(s, s.before, true);
  return to_c(s, s.session.process_key(event), s.before);
}

}  // namespace

MvlSession* mvl_session_new(const char* config_json, int mode) noexcept {
  try {
    mvl_engine::Config config;
    if (config_json != nullptr) {
      auto read = mvl_engine::Config::from_json_text(mvl_ffi::read_text(config_json));
      if (!read) return nullptr;
      config = std::move(*read);
    }
    auto s = std::make_unique<MvlSession>(std::move(config), mode);
    mvl_ffi::update_tail_reach(*s);
    return s.release();
  } catch (...) { return nullptr; }
}

void mvl_session_free(MvlSession* session) noexcept { delete session; }

MvlAction mvl_process_key(MvlSession* session, const char* key_name, bool ctrl, bool alt,
                          bool meta) noexcept {
  if (key_name == nullptr) return zero_action();
  return with_session(session, zero_action(), [&](MvlSession& s) {
    return key_event(s, mvl_engine::KeyEvent{key_of(key_name), ctrl, alt, meta});
  });
}

MvlAction mvl_process_char(MvlSession* session, uint32_t code_point, bool ctrl, bool alt,
                           bool meta) noexcept {
  // U+0000 is removed from every text the library returns, so a session that
  // took it as a key would believe in a character the field never received.
  if (code_point == 0 || !unicode::is_scalar(code_point)) return zero_action();
  return with_session(session, zero_action(), [&](MvlSession& s) {
    return key_event(s, mvl_engine::KeyEvent{mvl_engine::Key::character(code_point), ctrl, alt, meta});
  });
}

MvlAction mvl_focus_changed(MvlSession* session, const char* app_id) noexcept {
  return event(session, [&](mvl_engine::ImeSession& engine) {
    MvlSession& s = *session;
    s.shared->app_id = mvl_ffi::opt_text(app_id);
    std::optional<std::string_view> id;
    if (s.shared->app_id) id = *s.shared->app_id;
    return engine.focus_changed(id);
  });
}

MvlAction mvl_set_field_kind(MvlSession* session, uint32_t field_kind) noexcept {
  auto kind = static_cast<mvl_engine::FieldKind>(field_kind >= 6 ? 0 : field_kind);
  return event(session, [&](mvl_engine::ImeSession& engine) { return engine.set_field_kind(kind); });
}

MvlAction mvl_set_output_mode(MvlSession* session, int mode) noexcept {
  return event(session, [&](mvl_engine::ImeSession& engine) {
    return engine.set_output_mode(mvl_ffi::output_mode_of(mode));
  });
}

MvlAction mvl_toggle_vietnamese(MvlSession* session) noexcept {
  return event(session, [](mvl_engine::ImeSession& engine) { return engine.toggle_vietnamese(); });
}

MvlAction mvl_cursor_moved(MvlSession* session) noexcept {
  return event(session, [](mvl_engine::ImeSession& engine) { return engine.cursor_moved(); });
}

MvlAction mvl_flush(MvlSession* session) noexcept {
  return event(session, [](mvl_engine::ImeSession& engine) { return engine.flush_composition(); });
}

void mvl_reset(MvlSession* session) noexcept {
  mvl_ffi::with_session_void(session, [](MvlSession& s) { s.session.reset(); });
}

void mvl_set_surrounding_text(MvlSession* session, const char* text) noexcept {
  mvl_ffi::with_session_void(session,
                             [&](MvlSession& s) { s.shared->surrounding_text = mvl_ffi::opt_text(text); });
}

bool mvl_is_enabled(MvlSession* session) noexcept {
  return session != nullptr && session->session.vietnamese();
}

const char* mvl_display_text(MvlSession* session) noexcept {
  return with_session<const char*>(session, nullptr, [](MvlSession& s) {
    s.display_text = mvl_ffi::without_nul(s.session.display());
    return s.display_text.c_str();
  });
}
