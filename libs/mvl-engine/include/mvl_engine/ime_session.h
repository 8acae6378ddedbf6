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

#include "mvl_core/composer.h"
#include "mvl_engine/action.h"
#include "mvl_engine/config.h"
#include "mvl_engine/key.h"
#include "mvl_engine/session_ports.h"

namespace mvl_engine {

// Kind of the focused field, one byte as a front end reports it. Kinds 1 to 3
// turn the input method off for the field; `Restricted` disables macros and
// the w/bracket/quick-Telex options; every other value (0, 5 and any byte a
// front end sends) is a normal field. The session keeps whatever byte it is
// given.
enum class FieldKind : std::uint8_t {
  Normal = 0,
  InputOff1 = 1,
  InputOff2 = 2,
  InputOff3 = 3,
  Restricted = 4,
};

constexpr bool turns_input_off(FieldKind kind) {
  return kind == FieldKind::InputOff1 || kind == FieldKind::InputOff2 || kind == FieldKind::InputOff3;
}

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
  // The text committed since the caret last moved, as the engine reads it
  // (words composed), at most its last 256 characters.
  std::u32string_view committed_tail() const noexcept;
  // The same text as the field shows it (words in the output form), at least
  // as far back as committed_tail() reaches: what a cross-word expansion
  // deletes before the word, for the C interface to measure.
  std::u32string_view committed_shown() const noexcept { return tail_.shown; }
  // The most characters that one character of committed_tail() takes in
  // committed_shown(): a canonical decomposition has at most four.
  static constexpr std::size_t SHOWN_PER_CHAR = 4;
  // What the last expansion wrote, its separator included, while Backspace
  // may still take it back; empty when there is nothing to take back.
  std::u32string_view undo_shown() const noexcept {
    return last_macro_ ? std::u32string_view(last_macro_->shown) : std::u32string_view();
  }
  // The letters typed with Vietnamese off since the last break (at most 24):
  // what an expansion in off mode deletes.
  std::u32string_view off_keys() const noexcept { return off_.keys; }

 private:
  // An optional value that keeps its buffers while empty, so that setting it
  // again allocates nothing.
  template <class T>
  class Kept {
   public:
    bool has_value() const noexcept { return has_; }
    explicit operator bool() const noexcept { return has_; }
    T& operator*() noexcept { return value_; }
    T* operator->() noexcept { return &value_; }
    // The value to fill in, every member of it: it holds what was kept before.
    T& emplace() noexcept {
      has_ = true;
      return value_;
    }
    void reset() noexcept { has_ = false; }

   private:
    T value_{};
    bool has_ = false;
  };

  struct LastWord {
    std::u32string keys;
    std::u32string display;
    char32_t end_char;
    bool raw;
    bool from_field;  // taken up from the field: its keys were rebuilt, not typed
  };

  // A macro just expanded at a word end, for Backspace to take back: the
  // text that now stands in the field and the keys that go back in its place.
  struct MacroUndo {
    std::u32string shown;
    std::u32string restore;
  };

  // A word taken up from the field: its text as it stood there and how many
  // of the word's keys rebuilt it.
  struct EditWord {
    std::u32string text;
    std::size_t keys = 0;
    bool from_field = false;  // taken up from the field: its keys were rebuilt, not typed
  };

  // Letters and digits typed in off mode since the last other key, for a
  // macro; only the first 24 are kept.
  struct OffModeBuffer {
    std::u32string keys;
    // The run went past the letters that are kept.
    bool overflow = false;
    void reset() {
      keys.clear();
      overflow = false;
    }
  };

  // The text committed since the last flush, twice: as the engine reads it,
  // for the cross-word search and the raw test, and as the field shows it,
  // for counting what a deletion removes. A word stands in the field in the
  // output form; a separator or an expansion as written, which for an
  // expansion may be any canonically equivalent form. Both are trimmed at
  // the front only once they hold twice what is kept, so that a word end
  // does not move them every time.
  struct CommittedText {
    std::u32string text;
    std::u32string shown;
    void clear() noexcept {
      text.clear();
      shown.clear();
    }
    void append(std::u32string_view same) { append(same, same); }
    void append(std::u32string_view composed, std::u32string_view as_shown);
    // Text inserted exactly as written, such as an expansion: composed for
    // `text`, unchanged for `shown`.
    void append_written(std::u32string_view written);
    // Drops the last `chars` characters of `text`, which stand in the last
    // `shown_chars` of `shown`.
    void drop_end(std::size_t chars, std::size_t shown_chars) noexcept {
      text.resize(text.size() - chars);
      shown.resize(shown.size() - shown_chars);
    }
    // The field shows `shown`, then `word` (the word as shown) and `sep`;
    // `lead` is what it holds before `shown`, when the front end says.
    // How many characters at the end of `shown` stand for the last `chars`
    // of `text`, being canonically equivalent to them; none when no end of
    // `shown` is, or when a match from there through the word would begin or
    // end inside a grapheme cluster of the field.
    std::optional<std::size_t> shown_length(std::size_t chars, std::u32string_view word,
                                            std::optional<char32_t> sep,
                                            std::optional<std::u32string_view> lead) const;
  };

  // Automatic capitalisation: a sentence end seen, and the next word's first
  // letter to be made a capital.
  struct Capitalisation {
    bool next = false;
    bool sentence_end = false;
    void reset() {
      next = false;
      sentence_end = false;
    }
  };

  // Output and configuration helpers.
  const mvl_core::rules::InputMethodSpec& im() const { return *spec_; }
  void refresh_caches();
  void refresh_macros();
  std::u32string out(std::u32string_view text) const;
  void out_into(std::u32string_view text, std::u32string& dest) const;
  void set_display(std::u32string_view text);
  const std::string& shown_utf8() const;
  std::string take_shown_utf8();
  Action show(std::u32string_view text, std::optional<char32_t> typed);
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
  const std::u32string& compute(bool final);
  const std::u32string& raw_text();
  bool smart_caps_literal() const;
  bool smart_caps_literal(std::u32string_view keys) const;
  bool composer_fits() const noexcept;
  void ensure_composer();
  mvl_core::transform::Composer& composer_for(std::u32string_view keys);
  void clear_composer();

  // Word end.
  Action separator(char32_t c);
  Action word_end(std::optional<char32_t> sep);
  // What the field holds before the committed text the session keeps, a few
  // characters of it, when the front end reports the text before the caret
  // and that text still ends as the session left it.
  std::optional<std::u32string> field_before_tail() const;
  std::optional<Action> phrase_macro(const std::u32string& final_text, std::optional<char32_t> sep);
  Action finish(const std::u32string& final_text, std::optional<char32_t> sep, bool from_word_end);
  Action finish_action(const std::u32string& new_shown, std::optional<char32_t> sep,
                       bool from_word_end) const;
  std::optional<std::u32string> macro_text(std::u32string_view typed, std::u32string_view abbrev) const;
  std::optional<std::u32string> macro_of(std::u32string_view text) const { return macro_text(text, text); }

  // Backspace and dispatch.
  Action backspace();
  Action show_after_backspace(bool had_edit_word);
  Action off_mode_key(const KeyEvent& event);
  Action escape();
  Action end_word_for_boundary();

  Config config_;
  std::u32string keys_;
  std::u32string display_;
  std::u32string shown_;            // out(display_), kept with it
  mutable std::string shown_utf8_;  // and in UTF-8 (see shown_utf8())
  mutable bool shown_utf8_stale_ = false;
  CommittedText tail_;
  OffModeBuffer off_;
  AppProfile profile_;
  Kept<LastWord> last_word_;
  std::optional<MacroUndo> last_macro_;
  // Kept from word to word for its buffers; see composer_fits().
  std::optional<mvl_core::transform::Composer> composer_;
  bool composer_fits_ = false;  // cleared whenever the method or options change
  // Scratch buffers of the key path, kept for their capacity: the composer's
  // last result, a computed word text, and the other side of a comparison of
  // shown texts.
  mvl_core::transform::TransformResult result_;
  std::u32string computed_;
  std::u32string shown_scratch_;
  std::optional<EditWord> edit_word_;
  Ports ports_;
  OutputMode output_mode_;
  bool raw_ = false;
  bool key_cancelled_ = false;
  Capitalisation caps_;
  bool vietnamese_ = true;
  bool previous_word_allowed_ = true;
  FieldKind field_kind_ = FieldKind::Normal;
  // In a long word: how many neighbouring pairs of display_ do not type
  // themselves (see unplain_pairs()); none until counted.
  std::optional<std::size_t> unplain_pairs_;

  // Derived from config_, profile_ and field_kind_ by refresh_caches().
  struct Caches;
  std::unique_ptr<Caches> caches_;
  const mvl_core::rules::InputMethodSpec* spec_ = nullptr;
};

}  // namespace mvl_engine
