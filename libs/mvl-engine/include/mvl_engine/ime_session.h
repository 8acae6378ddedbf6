// One input session: Vietnamese typing in one input context of a front end.
// Every key and event is answered with one Action; the host is reached only
// through the session's Ports. One thread at a time; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "mvl_core/composer.h"
#include "mvl_engine/action.h"
#include "mvl_engine/config.h"
#include "mvl_engine/key.h"
#include "mvl_engine/session_ports.h"

namespace mvl_engine {

// Kind of the focused field: 1, 2 and 3 turn the input method off for the
// field; 4 disables macros and the w/bracket/quick-Telex options; every other
// value is a normal field.
using FieldKind = std::uint8_t;

class ImeSession {
 public:
  // Loads the configuration and reports the focused application of `ports`.
  ImeSession(Ports ports, OutputMode mode);
  ~ImeSession();
  ImeSession(ImeSession&&) noexcept;
  ImeSession& operator=(ImeSession&&) noexcept;

  Action process_key(const KeyEvent& event);

  // Events: each first ends the open word (committing a preedit).
  Action focus_changed(std::optional<std::string_view> app_id);
  Action toggle_vietnamese();
  Action reload_config();
  Action set_output_mode(OutputMode mode);
  Action set_field_kind(FieldKind kind);
  Action cursor_moved();
  Action flush_composition();

  // Drops the word in progress; nothing is emitted. When that word stands in
  // the field, the last word and the committed text are forgotten too.
  void reset();

  // The word as the host shows it (in the output form), and its keys (UTF-8).
  std::string display() const;
  std::string raw_string() const;
  // The word as the host shows it, without a copy; valid until the next call.
  std::u32string_view shown() const noexcept { return shown_; }

  const Config& config() const { return config_; }
  const AppProfile& profile() const { return profile_; }
  bool vietnamese() const { return vietnamese_; }
  OutputMode output_mode() const { return output_mode_; }
  FieldKind field_kind() const { return field_kind_; }

  // Read-only view of the state that keys clear, for tools and tests.
  struct Inspect {
    bool word_open;
    bool has_last_word;
    bool has_last_macro;
    bool capitalize_next;
    bool sentence_end;
    bool previous_word_allowed;
    bool editing_field_word;
    bool raw;
    std::string committed_tail;
    std::size_t off_keys;
  };
  Inspect inspect() const;
  // The text committed since the caret last moved, as the engine keeps it;
  // the C interface measures deletions that reach into it.
  const std::u32string& committed_tail() const noexcept { return committed_tail_; }

 private:
  struct LastWord {
    std::u32string keys;
    std::u32string display;
    char32_t end_char;
    bool raw;
  };

  // Output and configuration helpers.
  const mvl_core::rules::InputMethodSpec& im() const { return *spec_; }
  void refresh_caches();
  void refresh_macros();
  std::u32string out(std::u32string_view text) const;
  void set_display(std::u32string text);
  Action show(std::u32string text, std::optional<char32_t> typed);
  Action show_change(std::size_t deleted, std::size_t added, std::optional<char32_t> typed) const;
  Action flush();
  // Ends the word only: the last word, the committed text and the
  // capitalisation state stay.
  void end_word();

  // A word past its transformed keys shows them as typed: a key only adds or
  // removes one character, and these do it without going over the word. None
  // when the general path has to run.
  bool long_word() const noexcept;
  std::optional<Action> extend_long_word(char32_t c);
  std::optional<Action> shorten_long_word();
  std::size_t unplain_pairs();

  // Composing.
  bool is_word_char(char32_t c) const;
  Action letter(char32_t c);
  bool adopt_previous_word();
  std::u32string compute(bool final);
  void ensure_composer();

  // Word end.
  Action separator(char32_t c);
  Action word_end(std::optional<char32_t> sep);
  std::optional<Action> phrase_macro(const std::u32string& final_text, std::optional<char32_t> sep);
  Action finish(const std::u32string& final_text, std::optional<char32_t> sep, bool from_word_end);
  std::optional<std::u32string> macro_text(std::u32string_view typed, std::u32string_view abbrev) const;
  std::optional<std::u32string> macro_of(std::u32string_view text) const { return macro_text(text, text); }
  void append_tail(std::u32string_view text);

  // Backspace and dispatch.
  Action backspace();
  Action show_after_backspace(bool had_edit_word);
  Action off_mode_key(const KeyEvent& event);
  Action escape();
  Action end_word_for_boundary();

  Config config_;
  std::u32string keys_;
  std::u32string display_;
  std::u32string shown_;    // out(display_), kept with it
  std::string shown_utf8_;  // and in UTF-8
  std::u32string committed_tail_;
  std::u32string off_keys_;
  AppProfile profile_;
  std::optional<LastWord> last_word_;
  std::optional<std::pair<std::u32string, std::u32string>> last_macro_;
  std::optional<mvl_core::transform::Composer> composer_;
  std::optional<std::u32string> edit_word_;
  std::size_t edit_word_keys_ = 0;
  Ports ports_;
  OutputMode output_mode_;
  bool raw_ = false;
  bool key_cancelled_ = false;
  bool capitalize_next_ = false;
  bool sentence_end_ = false;
  bool vietnamese_ = true;
  bool previous_word_allowed_ = true;
  FieldKind field_kind_ = 0;
  // A run of letters in off mode went past the 24 that are kept.
  bool off_overflow_ = false;
  // In a long word: how many neighbouring pairs of display_ do not type
  // themselves (see unplain_pairs()); none until counted.
  std::optional<std::size_t> unplain_pairs_;

  // Derived from config_, profile_ and field_kind_ by refresh_caches().
  struct Caches;
  std::unique_ptr<Caches> caches_;
  const mvl_core::rules::InputMethodSpec* spec_ = nullptr;
};

}  // namespace mvl_engine
