// The session record behind MvlSession, the state it shares with its four
// port objects, and the conversion of engine actions into MvlAction.
#pragma once

#include <marivelle.h>

#include <mvl_engine/action.h>
#include <mvl_engine/config.h>
#include <mvl_engine/ime_session.h>
#include <mvl_engine/session_ports.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "boundary_p.h"

namespace mvl_ffi {

// Exact membership in a set of UTF-8 words, looked up without a copy.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;

// A session's English and Vietnamese words. Sessions start with a reference
// to the one default dictionary and copy it before their first change.
struct WordLists {
  WordSet english;
  WordSet vietnamese;

  // The process-wide default, built from the engine's two word lists on first
  // use; never changed.
  static const std::shared_ptr<WordLists>& shared_default();
};

// Splits at Unicode white space and lower-cases each word (full mapping).
void add_words(WordSet& set, std::string_view text);

// What the session record and its ports share. Only touched between engine
// calls, or by the ports during one.
struct Shared {
  mvl_engine::Config config;
  std::optional<std::string> app_id;            // as given, not normalised
  std::optional<std::string> surrounding_text;  // text before the caret
  std::shared_ptr<WordLists> dictionary;
  std::uint64_t config_version = 0;  // engine saves

  // Replaces a dictionary also referenced elsewhere by a private copy.
  WordLists& own_dictionary();
};

// The engine's four ports over the shared state.
class SharedPorts final : public mvl_engine::ConfigStore,
                          public mvl_engine::AppContext,
                          public mvl_engine::SurroundingText,
                          public mvl_engine::Dictionary {
 public:
  explicit SharedPorts(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  mvl_engine::Config load() const override { return shared_->config; }
  void save(const mvl_engine::Config& config) const override;
  std::optional<std::string> current_app() const override { return shared_->app_id; }
  std::optional<std::string> before_cursor(std::size_t max_chars) const override;
  bool is_english(std::string_view word) const override;
  bool is_vietnamese(std::string_view word) const override;

 private:
  std::shared_ptr<Shared> shared_;
};

mvl_engine::OutputMode output_mode_of(int mode);

// A text a deletion may reach into, kept for measuring that deletion in
// UTF-16 units. Only a text with a character outside the Basic Multilingual
// Plane is copied; any other counts one unit per character, and its length is
// all there is to keep.
class KeptText {
 public:
  // Keeps `text`, of which only the last `limit` characters are looked at:
  // those before them count one unit each, and a long text costs no more
  // than a short one.
  void keep(std::u32string_view text, std::size_t limit = std::u32string_view::npos) {
    chars_ = text.size();
    const std::u32string_view end = text.substr(text.size() - std::min(text.size(), limit));
    // Characters of the Basic Multilingual Plane OR together below 0x10000.
    char32_t bits = 0;
    for (char32_t c : end) bits |= c;
    if (bits > 0xFFFF) {
      copy_.assign(end);
    } else {
      copy_.clear();
    }
  }
  std::size_t chars() const noexcept { return chars_; }
  // UTF-16 units of the last `n` characters, n <= chars(); characters before
  // the copied ones count one unit each.
  std::uint64_t units_of_last(std::size_t n) const noexcept {
    std::uint64_t units = 0;
    std::size_t counted = 0;
    for (auto it = copy_.rbegin(); counted < n && it != copy_.rend(); ++it, ++counted) {
      units += *it > 0xFFFF ? 2 : 1;
    }
    return units + (n - counted);
  }

 private:
  std::u32string copy_;
  std::size_t chars_ = 0;
};

// What stood before the caret when a call began, as far as the session
// knows: the text before the word (see take_before), then the word shown.
// When both are empty, key calls fall back to the surrounding text.
//
// Of the word only its last SHOWN_KEPT characters are copied, so that a key
// costs the same however long the word is. The engine deletes more than that
// only from a word past its transformed keys, which is its keys as typed and
// holds no character outside the Basic Multilingual Plane: every character
// further back counts one unit.
struct Before {
  static constexpr std::size_t SHOWN_KEPT = 256;

  // Before the word: the end of the committed text, the text an expansion
  // wrote while Backspace can take it back, or the letters typed with
  // Vietnamese off, whichever the call can delete.
  KeptText tail;
  KeptText shown;  // the word as shown
  bool surrounding = false;
};

}  // namespace mvl_ffi

struct MvlSession {
  MvlSession(mvl_engine::Config config, int mode);

  std::shared_ptr<mvl_ffi::Shared> shared;
  mvl_engine::ImeSession session;
  std::string encoded_bytes;
  std::string action_text;
  std::string display_text;
  std::string plan_text;
  std::string json_text;
  std::string charset_text;
  // Where the byte conversions write before their result is known to stand;
  // kept at its largest size so that a reused session converts without
  // allocating.
  std::string charset_scratch;
  mvl_ffi::Before before;  // scratch for the key and event calls
  // How many committed characters a deletion can reach: the engine deletes
  // committed text only for a macro whose abbreviation spans words.
  std::size_t tail_reach = 0;
};

namespace mvl_ffi {

// The guard of every session function: NULL gives `neutral`; a failure inside
// drops the word being typed and gives `neutral`. Configuration, focus,
// profile and buffers stay, and the session remains usable.
void reset_after_failure(MvlSession& s) noexcept;

template <class R, class Body>
R with_session(MvlSession* s, R neutral, Body&& body) noexcept {
  if (s == nullptr) return neutral;
  try {
    return body(*s);
  } catch (...) {
    reset_after_failure(*s);
    return neutral;
  }
}

template <class Body>
void with_session_void(MvlSession* s, Body&& body) noexcept {
  if (s == nullptr) return;
  try {
    body(*s);
  } catch (...) { reset_after_failure(*s); }
}

// Sets MvlSession::tail_reach from the configuration in force.
void update_tail_reach(MvlSession& s);

// Fills `before` (its buffers are reused from call to call).
void take_before(const MvlSession& s, Before& before, bool surrounding);

// UTF-16 units of the last `chars` characters the engine deletes, measured on
// `before`; characters beyond all known text count one unit each (they were
// typed as keys). Walks back only as far as the deletion reaches.
std::uint32_t deleted_units(const MvlSession& s, const Before& before, std::uint32_t chars);

// An engine action as an MvlAction: counts in UTF-16 units, the text (without
// U+0000) in the session's action buffer. A pass-through touches nothing.
MvlAction to_c(MvlSession& s, const mvl_engine::Action& action, const Before& before);

// UTF-16 units of the last `chars` characters of valid UTF-8 `text`, one
// unit for each character beyond its start. Walks back from the end only.
std::uint32_t suffix_utf16(std::string_view text, std::uint32_t chars);

}  // namespace mvl_ffi
