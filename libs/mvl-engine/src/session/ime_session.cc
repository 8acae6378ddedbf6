#include "mvl_engine/ime_session.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mvl_unicode/unicode.h"
#include "mvl_core/transform.h"
#include "text_p.h"

namespace mvl_engine {

using mvl_core::rules::InputMethodSpec;
using mvl_core::transform::Composer;
using mvl_core::transform::TransformOptions;
using mvl_core::transform::TransformResult;
using session_text::composed;
using session_text::is_ascii;
using session_text::is_ascii_digit;
using session_text::is_ascii_letter;
using session_text::is_composed;
using session_text::is_lower_letter;
using session_text::is_upper_letter;

namespace {

constexpr std::size_t TAIL_LIMIT = 256;
constexpr std::size_t SHOWN_TAIL_LIMIT = TAIL_LIMIT * ImeSession::SHOWN_PER_CHAR;
constexpr std::size_t MAX_TRANSFORMED_KEYS = 24;
constexpr std::size_t OFF_KEYS_LIMIT = 24;

// At least one capital and no small letter; other characters do not count.
bool all_caps(std::u32string_view text) {
  bool upper = false;
  for (char32_t c : text) {
    if (is_lower_letter(c)) return false;
    if (is_upper_letter(c)) upper = true;
  }
  return upper;
}

// Characters after which a new word stays as typed (addresses, paths, ids).
bool is_raw_trigger(char32_t c) {
  return c == U'-' || c == U'.' || c == U'/' || c == U':' || c == U'@' || c == U'\\' || c == U'_';
}

// Characters that glue a cross-word abbreviation to what precedes it.
bool joins_word(char32_t c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || unicode::is_alphabetic(c) || unicode::is_numeric(c) ||
         is_raw_trigger(c);
}

// Lower case of one character when the mapping is one character. Vietnamese
// letters (U+1EA0..U+1EFF, capitals at even code points) skip the table.
char32_t lower_char(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  if (c >= 0x1EA0 && c <= 0x1EFF) return c | 1;
  return unicode::to_lower_single(c);
}

std::u32string lower_chars(std::u32string_view text) {
  std::u32string r(text);
  for (char32_t& c : r) c = lower_char(c);
  return r;
}

// Full lower-casing: only U+0130 lower-cases to more than one character.
std::u32string lower_full(std::u32string_view text) {
  if (text.find(U'\u0130') != std::u32string_view::npos) return unicode::to_lower(text);
  return lower_chars(text);
}

std::string utf8(std::u32string_view text) { return unicode::encode_utf8(text); }

Action edit(std::u32string_view old_text, std::u32string_view new_text, bool pass_key) {
  std::size_t p = 0;
  std::size_t limit = std::min(old_text.size(), new_text.size());
  while (p < limit && old_text[p] == new_text[p]) ++p;
  return Action::replace(static_cast<std::uint32_t>(old_text.size() - p), utf8(new_text.substr(p)), pass_key);
}

// The same key twice, ASCII letters in either case.
bool same_key(char32_t a, char32_t b) {
  return a < 0x80 && b < 0x80 ? lower_char(a) == lower_char(b) : a == b;
}

// Telex pairs that smart caps still transforms: AA, AW, UW, DD, EE, OO, OW.
bool smart_caps_exception(char32_t first, char32_t second) {
  switch (first) {
    case U'A': return second == U'A' || second == U'W';
    case U'U': return second == U'W';
    case U'D': return second == U'D';
    case U'E': return second == U'E';
    case U'O': return second == U'O' || second == U'W';
    default: return false;
  }
}

}  // namespace

struct ImeSession::Caches {
  TransformOptions options;
  // Macro table keyed exactly as stored, values decoded.
  std::unordered_map<std::u32string, std::u32string> macros;
  struct PhraseEntry {
    std::u32string lower_abbrev;
    std::u32string abbrev;
  };
  // Cross-word candidates (non-empty lower-case form), grouped by last character.
  std::unordered_map<char32_t, std::vector<PhraseEntry>> phrases;
};

ImeSession::ImeSession(Ports ports, OutputMode mode)
    : ports_(std::move(ports)), output_mode_(mode), caches_(std::make_unique<Caches>()) {
  config_ = ports_.config->load();
  refresh_macros();
  std::optional<std::string> app = ports_.app->current_app();
  focus_changed(app ? std::optional<std::string_view>(*app) : std::nullopt);
}

ImeSession::~ImeSession() = default;
ImeSession::ImeSession(ImeSession&&) noexcept = default;
ImeSession& ImeSession::operator=(ImeSession&&) noexcept = default;

void ImeSession::refresh_caches() {
  spec_ = &mvl_core::rules::method_by_name(profile_.input_method.value_or(config_.input_method));
  composer_fits_ = false;
  TransformOptions& o = caches_->options;
  ToneStyle style = profile_.tone_style.value_or(config_.tone_style);
  o.tone_style = style == ToneStyle::Old ? vi_syllable::ToneStyle::Old : vi_syllable::ToneStyle::New;
  o.spell_check = profile_.spell_check.value_or(config_.spell_check);
  bool restricted = field_kind_ == FieldKind::Restricted;
  o.w_as_u = config_.w_as_u && !restricted;
  o.bracket_keys = config_.bracket_keys && !restricted;
  o.quick_telex = config_.quick_telex && !restricted;
  o.allow_coda_k = config_.allow_coda_k;
}

void ImeSession::refresh_macros() {
  caches_->macros.clear();
  caches_->phrases.clear();
  // Map order decides which of two equal-length cross-word candidates is met first.
  for (const auto& [abbrev, expansion] : config_.macros) {
    std::u32string a = unicode::decode_utf8(abbrev);
    // A front end receives text as C strings, which cannot carry U+0000: an
    // expansion is written, and counted, as it arrives. One that is nothing
    // else is no macro.
    std::u32string e = unicode::decode_utf8(expansion);
    std::erase(e, U'\0');
    if (e.empty()) continue;
    caches_->macros.emplace(a, std::move(e));
    std::u32string lower = lower_full(a);
    if (lower.empty()) continue;
    caches_->phrases[lower.back()].push_back({std::move(lower), std::move(a)});
  }
}

// ---------------------------------------------------------------- output

std::u32string ImeSession::out(std::u32string_view text) const {
  std::u32string r;
  out_into(text, r);
  return r;
}

// Text the composer makes is mostly composed already; it is only copied then.
void ImeSession::out_into(std::u32string_view text, std::u32string& dest) const {
  const bool nfd = config_.unicode_form == UnicodeForm::NFD;
  if (nfd ? is_ascii(text) : is_composed(text)) {
    dest.assign(text);
  } else {
    dest = nfd ? unicode::nfd(text) : unicode::nfc(text);
  }
}

void ImeSession::set_display(std::u32string_view text) {
  display_.assign(text);
  out_into(display_, shown_);
  shown_utf8_stale_ = true;
  unplain_pairs_.reset();
}

// Replace mode never needs the shown word in UTF-8 while it is typed, so it
// is only encoded when asked for.
const std::string& ImeSession::shown_utf8() const {
  if (shown_utf8_stale_) {
    shown_utf8_.clear();
    for (char32_t c : shown_) {
      if (c < 0x80) {
        shown_utf8_.push_back(static_cast<char>(c));
      } else {
        unicode::append_utf8(shown_utf8_, c);
      }
    }
    shown_utf8_stale_ = false;
  }
  return shown_utf8_;
}

// The shown word in UTF-8, for a word about to end.
std::string ImeSession::take_shown_utf8() {
  shown_utf8();
  return std::move(shown_utf8_);
}

Action ImeSession::show(std::u32string_view text, std::optional<char32_t> typed) {
  shown_scratch_.swap(shown_);
  const std::u32string& old_shown = shown_scratch_;
  set_display(text);
  std::size_t p = 0;
  std::size_t limit = std::min(old_shown.size(), shown_.size());
  while (p < limit && old_shown[p] == shown_[p]) ++p;
  return show_change(old_shown.size() - p, shown_.size() - p, typed);
}

// The action for a shown word that lost `deleted` characters at its end and
// then gained its last `added` ones.
Action ImeSession::show_change(std::size_t deleted, std::size_t added, std::optional<char32_t> typed) const {
  std::u32string_view inserted = std::u32string_view(shown_).substr(shown_.size() - added);
  if (output_mode_ == OutputMode::Preedit && !edit_word_) {
    return Action::preedit(shown_utf8(), static_cast<std::uint32_t>(shown_.size()));
  }
  if (output_mode_ == OutputMode::Replace && typed && deleted == 0 && inserted.size() == 1 &&
      inserted[0] == *typed) {
    return Action::pass_through();
  }
  return Action::replace(static_cast<std::uint32_t>(deleted), utf8(inserted), false);
}

// ---------------------------------------------------------------- long words
//
// Past MAX_TRANSFORMED_KEYS keys a word is its keys as typed: display_ equals
// keys_ (for a word taken up from the field, its text followed by the keys
// typed since) and the composer has nothing to add. A letter then appends one
// character and Backspace removes one, so neither needs to look at the rest
// of the word. The shown text follows by the same character whenever that
// character's canonical decomposition starts with an ASCII character: nothing
// before it can then combine with it or reorder around it, in either
// normalisation form.

bool ImeSession::long_word() const noexcept { return keys_.size() > MAX_TRANSFORMED_KEYS; }

namespace {

// out() of one character when the shown text simply grows by it; none when
// normalisation could reach across to the characters before it.
std::optional<std::u32string> shown_alone(char32_t c, UnicodeForm form) {
  if (c < 0x80) return std::u32string(1, c);
  std::u32string decomposed = unicode::nfd(std::u32string_view(&c, 1));
  if (decomposed.empty() || decomposed[0] >= 0x80) return std::nullopt;
  return form == UnicodeForm::NFD ? decomposed : unicode::nfc(decomposed);
}

// Whether two neighbouring characters are typed by exactly themselves. Keys
// for a text are found character by character, looking back one character
// (a doubled letter takes a third key) and adding mark and tone keys; so a
// text is typed by itself exactly when each of its pairs is.
bool types_itself(char32_t a, char32_t b, const InputMethodSpec& im) {
  const char32_t pair[2] = {a, b};
  std::u32string_view text(pair, 2);
  std::optional<std::u32string> keys = mvl_core::transform::to_raw(text, im);
  return keys && *keys == text;
}

}  // namespace

std::size_t ImeSession::unplain_pairs() {
  if (!unplain_pairs_) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < display_.size(); ++i) n += !types_itself(display_[i - 1], display_[i], im());
    unplain_pairs_ = n;
  }
  return *unplain_pairs_;
}

std::optional<Action> ImeSession::extend_long_word(char32_t c) {
  std::optional<std::u32string> added = shown_alone(c, config_.unicode_form);
  if (!added) return std::nullopt;
  if (unplain_pairs_ && !types_itself(display_.back(), c, im())) ++*unplain_pairs_;
  keys_.push_back(c);
  display_.push_back(c);
  shown_ += *added;
  if (!shown_utf8_stale_) {
    for (char32_t ch : *added) unicode::append_utf8(shown_utf8_, ch);
  }
  // Past the transformed keys the composer would only store them.
  clear_composer();
  raw_ = true;
  return show_change(0, added->size(), c);
}

// Backspace in a word that keeps more than MAX_TRANSFORMED_KEYS keys: the
// cases of backspace() below, each settled without going over the word.
std::optional<Action> ImeSession::shorten_long_word() {
  if (keys_.size() <= MAX_TRANSFORMED_KEYS + 1) return std::nullopt;
  std::optional<std::u32string> removed = shown_alone(display_.back(), config_.unicode_form);
  if (!removed) return std::nullopt;
  // A word taken up from the field shows its text where its rebuilt keys
  // stand, so its display and its keys end alike but differ in length.
  // Backspace into the keys rebuilt for that text goes the long way.
  const std::size_t n = keys_.size();
  const std::size_t d = display_.size();
  if (d < 2 || (edit_word_ && n <= edit_word_->keys)) return std::nullopt;
  const bool last_pair_plain = types_itself(display_[d - 2], display_[d - 1], im());
  if (raw_ && same_key(keys_[n - 1], keys_[n - 2])) {
    // A composer for the shorter keys only stores them: nothing restored.
    raw_ = false;
    key_cancelled_ = false;
  } else if (raw_ && !key_cancelled_) {
    // The word shows its keys and keeps showing them, English or not.
  } else if (unplain_pairs() - (last_pair_plain ? 0 : 1) == 0) {
    // The shorter text is typed by itself, so it rebuilds into itself.
    raw_ = false;
    key_cancelled_ = false;
  } else {
    raw_ = true;
  }
  if (unplain_pairs_ && !last_pair_plain) --*unplain_pairs_;
  keys_.pop_back();
  display_.pop_back();
  shown_.resize(shown_.size() - removed->size());
  if (!shown_utf8_stale_) shown_utf8_.resize(shown_utf8_.size() - utf8(*removed).size());
  clear_composer();
  // A word of the field stays one, its text followed by the keys typed since
  // (raw_text()); backspace() sets it anew on the way back below the limit.
  return show_change(removed->size(), 0, std::nullopt);
}

Action ImeSession::flush() {
  std::string shown = take_shown_utf8();
  bool had_edit = edit_word_.has_value();
  end_word();
  last_word_.reset();
  last_macro_.reset();
  tail_.clear();
  off_.reset();
  if (output_mode_ == OutputMode::Preedit && !had_edit && !shown.empty()) {
    return Action::commit(std::move(shown), false);
  }
  return Action::pass_through();
}

void ImeSession::reset() {
  // A word dropped while it stands in the field (Replace mode, or a word of
  // the field) stays there untracked: the last word and the committed text
  // no longer stand right before the caret. A dropped preedit leaves the
  // field as it was.
  if (!keys_.empty() && (output_mode_ == OutputMode::Replace || edit_word_)) {
    last_word_.reset();
    last_macro_.reset();
    tail_.clear();
  }
  end_word();
}

void ImeSession::end_word() {
  keys_.clear();
  display_.clear();
  shown_.clear();
  shown_utf8_.clear();
  shown_utf8_stale_ = false;
  unplain_pairs_.reset();
  raw_ = false;
  key_cancelled_ = false;
  clear_composer();
  edit_word_.reset();
}

std::string ImeSession::display() const { return shown_utf8(); }
std::string ImeSession::raw_string() const { return utf8(keys_); }

ImeSession::Inspect ImeSession::inspect() const {
  return Inspect{!keys_.empty(),         last_word_.has_value(), last_macro_.has_value(), caps_.next,
                 caps_.sentence_end,     previous_word_allowed_, edit_word_.has_value(),  raw_,
                 utf8(committed_tail()), off_.keys.size()};
}

// ---------------------------------------------------------------- events

Action ImeSession::focus_changed(std::optional<std::string_view> app_id) {
  Action a = flush();
  caps_.reset();
  profile_ = resolve_profile(config_, app_id);
  std::string id = normalize_app_id(app_id);
  bool excluded = !id.empty() && std::any_of(config_.excluded_apps.begin(), config_.excluded_apps.end(),
                                             [&](const std::string& e) { return normalize_app_id(e) == id; });
  if (excluded) {
    vietnamese_ = false;
  } else if (auto it = config_.app_modes.find(id); it != config_.app_modes.end()) {
    vietnamese_ = it->second;
  } else if (profile_.vietnamese) {
    vietnamese_ = *profile_.vietnamese;
  } else {
    vietnamese_ = config_.default_vietnamese;
  }
  refresh_caches();
  return a;
}

Action ImeSession::toggle_vietnamese() {
  Action a = flush();
  vietnamese_ = !vietnamese_;
  std::optional<std::string> app = ports_.app->current_app();
  std::string id = normalize_app_id(app ? std::optional<std::string_view>(*app) : std::nullopt);
  if (!id.empty()) {
    config_.app_modes[id] = vietnamese_;
    ports_.config->save(config_);
  }
  return a;
}

Action ImeSession::reload_config() {
  Action a = flush();
  config_ = ports_.config->load();
  composer_.reset();
  last_macro_.reset();
  refresh_caches();
  refresh_macros();
  return a;
}

Action ImeSession::set_output_mode(OutputMode mode) {
  Action a = flush();
  output_mode_ = mode;
  composer_.reset();
  return a;
}

Action ImeSession::set_field_kind(FieldKind kind) {
  Action a = flush();
  field_kind_ = kind;
  refresh_caches();
  return a;
}

Action ImeSession::cursor_moved() {
  caps_.reset();
  previous_word_allowed_ = false;
  return flush();
}

Action ImeSession::flush_composition() { return flush(); }

// ---------------------------------------------------------------- composing

bool ImeSession::is_word_char(char32_t c) const {
  char32_t lower = lower_char(c);
  if (lower >= U'a' && lower <= U'z') return true;
  bool open = !keys_.empty();
  if (open && im().extra_word_key(c)) return true;
  if (config_.bracket_keys && im().insert_for(c)) return true;
  if (is_ascii_digit(c) && open) {
    if (config_.macro_enabled && config_.macro_digits && !im().digits_literal) return true;
    if (im().digits_literal) return true;
  }
  return false;
}

Action ImeSession::letter(char32_t c) {
  if (long_word()) {
    if (std::optional<Action> a = extend_long_word(c)) return std::move(*a);
  }
  char32_t key = c;
  if (keys_.empty()) {
    if (caps_.next) key = unicode::to_upper_single(c);
    caps_.reset();
    bool adopted = config_.edit_previous_word && profile_.edit_previous_word.value_or(true) &&
                   previous_word_allowed_ && adopt_previous_word();
    if (!adopted) raw_ = !tail_.text.empty() && is_raw_trigger(tail_.text.back());
  }
  keys_.push_back(key);
  if (composer_ && composer_->keys().size() + 1 == keys_.size() &&
      std::u32string_view(keys_).substr(0, keys_.size() - 1) == composer_->keys() && composer_fits()) {
    composer_->push(key);
  }
  if (keys_.size() > MAX_TRANSFORMED_KEYS) raw_ = true;
  return show(compute(false), key == c ? std::optional<char32_t>(c) : std::nullopt);
}

bool ImeSession::adopt_previous_word() {
  std::optional<std::string> before = ports_.surrounding->before_cursor(25);
  if (!before || before->empty()) return false;
  std::u32string text = unicode::decode_utf8(*before);
  std::size_t start = text.size();
  while (start > 0) {
    char32_t c = text[start - 1];
    if (!(is_ascii_letter(c) || unicode::is_alphabetic(c) || unicode::combining_class(c) != 0)) break;
    --start;
  }
  if (start == text.size()) return false;
  std::u32string word = text.substr(start);
  if (out(word) != word) return false;
  std::u32string composed = unicode::nfc(word);
  if (composed.size() > 12) return false;
  std::optional<std::u32string> keys = mvl_core::transform::rebuild(composed, im(), caches_->options);
  if (!keys || keys->empty()) return false;
  // The word taken up reaches back over whatever ended the last word when
  // that was a letter or a mark the session treats as a separator (a typed
  // "đ" or "ầ"): from now on the word owns that text. Deleting it deletes the
  // last word too, so Backspace must not reopen it, and the committed text
  // ends where the word begins.
  last_word_.reset();
  if (tail_.text.ends_with(composed) && tail_.shown.ends_with(word)) {
    tail_.drop_end(composed.size(), word.size());
  } else {
    tail_.clear();
  }
  keys_ = std::move(*keys);
  set_display(composed);
  edit_word_ = EditWord{std::move(composed), keys_.size(), true};
  raw_ = false;
  return true;
}

// The composer outlives its word; it serves the next one only when it was
// made for the method and options now in force.
bool ImeSession::composer_fits() const noexcept { return composer_fits_; }

void ImeSession::ensure_composer() {
  if (composer_ && composer_->keys() == std::u32string_view(keys_) && composer_fits()) return;
  composer_for(keys_);
}

Composer& ImeSession::composer_for(std::u32string_view keys) {
  if (!composer_) composer_.emplace(im(), caches_->options);
  composer_->restart(im(), caches_->options, keys);
  composer_fits_ = true;
  return *composer_;
}

void ImeSession::clear_composer() {
  if (composer_) composer_->restart(composer_->spec(), composer_->options(), {});
}

// The word's text for its keys; valid until the next call.
const std::u32string& ImeSession::compute(bool final) {
  if (raw_ || (edit_word_ && keys_.size() > MAX_TRANSFORMED_KEYS) || smart_caps_literal()) return raw_text();
  ensure_composer();
  composer_->result_into(final, result_);
  if (!result_.literal_text.empty()) key_cancelled_ = true;
  if (result_.restored_raw) {
    raw_ = true;
    if (edit_word_) return raw_text();
  }
  return result_.text;
}

// Smart caps: a word whose first two keys are capitals stays as typed,
// unless they are a Telex letter pair.
bool ImeSession::smart_caps_literal() const { return smart_caps_literal(keys_); }

bool ImeSession::smart_caps_literal(std::u32string_view keys) const {
  return config_.smart_caps && keys.size() >= 2 && is_upper_letter(keys[0]) && is_upper_letter(keys[1]) &&
         !smart_caps_exception(keys[0], keys[1]);
}

// The word as typed. A word taken up from the field was not typed here: its
// text stays as the field shows it, and only the keys typed since follow it
// as typed (its rebuilt keys would replace the user's word by its spelling).
const std::u32string& ImeSession::raw_text() {
  if (!edit_word_) return computed_.assign(keys_);
  std::size_t from = std::min(edit_word_->keys, keys_.size());
  computed_.assign(edit_word_->text);
  return computed_.append(keys_, from);
}

// ---------------------------------------------------------------- word end

// committed_tail() shows no more than TAIL_LIMIT characters, and those take
// at most SHOWN_TAIL_LIMIT in the field.
void ImeSession::CommittedText::append(std::u32string_view composed, std::u32string_view as_shown) {
  text += composed;
  if (text.size() > 2 * TAIL_LIMIT) text.erase(0, text.size() - TAIL_LIMIT);
  shown += as_shown;
  if (shown.size() > 2 * SHOWN_TAIL_LIMIT) shown.erase(0, shown.size() - SHOWN_TAIL_LIMIT);
}

std::u32string_view ImeSession::committed_tail() const noexcept {
  std::u32string_view tail = tail_.text;
  return tail.substr(tail.size() - std::min(tail.size(), TAIL_LIMIT));
}

std::optional<std::u32string> ImeSession::macro_text(std::u32string_view typed,
                                                     std::u32string_view abbrev) const {
  if (caches_->macros.empty()) return std::nullopt;
  auto it = caches_->macros.find(lower_full(abbrev));
  if (it == caches_->macros.end()) return std::nullopt;
  const std::u32string& expansion = it->second;
  if (typed.empty()) return expansion;
  if (typed.size() > 1 && all_caps(typed)) return unicode::to_upper(expansion);
  if (is_upper_letter(typed[0])) { return unicode::to_upper(expansion[0]) + expansion.substr(1); }
  return expansion;
}

Action ImeSession::separator(char32_t c) {
  Action a = word_end(c);
  switch (c) {
    case U'"':
    case U'\'':
    case U')':
    case U']':
    case U'\u00BB':
    case U'\u2019':
    case U'\u201D':
    case U'\u203A': break;
    case U'.':
    case U'!':
    case U'?':
    case U'\u2026': caps_.sentence_end = true; break;
    default:
      if (unicode::is_white_space(c) || (c >= 0x09 && c <= 0x0D)) {
        if (caps_.sentence_end || c == U'\r' || c == U'\n') caps_.next = config_.auto_capitalize;
        caps_.sentence_end = false;
      } else {
        caps_.reset();
      }
  }
  return a;
}

Action ImeSession::word_end(std::optional<char32_t> sep) {
  last_macro_.reset();
  if (keys_.empty()) {
    last_word_.reset();
    if (sep) tail_.append(std::u32string_view(&*sep, 1));
    return Action::pass_through();
  }
  const std::u32string* final_text = &compute(true);
  bool macros = config_.macro_enabled && field_kind_ != FieldKind::Restricted && !raw_;
  if (macros && output_mode_ == OutputMode::Replace) {
    if (std::optional<Action> a = phrase_macro(*final_text, sep)) return std::move(*a);
  }
  if (macros) {
    std::optional<std::u32string> expansion = macro_of(display_);
    if (!expansion) expansion = macro_of(keys_);
    if (expansion) {
      if (sep && config_.macro_undo) {
        // Backspace puts back what was typed; a word taken up from the field
        // was not typed as its rebuilt keys.
        std::u32string typed = edit_word_ && edit_word_->from_field ? raw_text() : keys_;
        last_macro_ = MacroUndo{out(*expansion) + *sep, typed + *sep};
      }
      computed_ = composed(*expansion);
      final_text = &computed_;
    }
  }
  return finish(*final_text, sep, true);
}

std::optional<Action> ImeSession::phrase_macro(const std::u32string& final_text,
                                               std::optional<char32_t> sep) {
  if (caches_->phrases.empty() || final_text.empty()) return std::nullopt;
  auto group = caches_->phrases.find(lower_char(final_text.back()));
  if (group == caches_->phrases.end()) return std::nullopt;
  // The combined text is the tail followed by the word; it is only built when
  // an abbreviation matches.
  const std::u32string_view tail = committed_tail();
  const std::size_t total = tail.size() + final_text.size();
  auto at = [&](std::size_t i) { return i < tail.size() ? tail[i] : final_text[i - tail.size()]; };
  const std::size_t word_len = display_.size();
  const Caches::PhraseEntry* best = nullptr;
  for (const Caches::PhraseEntry& e : group->second) {
    const std::u32string& a = e.lower_abbrev;
    if (a.size() <= word_len || a.size() <= final_text.size() || a.size() > total) continue;
    if (best && a.size() <= best->lower_abbrev.size()) continue;
    std::size_t start = total - a.size();
    bool match = true;
    for (std::size_t k = a.size(); k-- > 0;) {
      if (lower_char(at(start + k)) != a[k]) {
        match = false;
        break;
      }
    }
    if (!match || (start > 0 && joins_word(at(start - 1)))) continue;
    best = &e;
  }
  if (!best) return std::nullopt;
  std::u32string combined(tail);
  combined += final_text;
  // The typed part is measured on the abbreviation as stored; it differs from
  // the lower-case form only for the few letters whose lower case is longer.
  if (best->abbrev.size() > combined.size()) return std::nullopt;
  std::size_t typed_start = combined.size() - best->abbrev.size();
  std::optional<std::u32string> expansion =
      macro_text(std::u32string_view(combined).substr(typed_start), best->abbrev);
  if (!expansion) return std::nullopt;

  // What stands in the field: the committed part of the match as the field
  // shows it, then the word as shown before its final computation.
  std::size_t match_start = total - best->lower_abbrev.size();
  std::size_t committed_part = combined.size() - final_text.size() - match_start;
  const std::optional<std::u32string> lead = field_before_tail();
  std::optional<std::size_t> shown_part = tail_.shown_length(committed_part, shown_, sep, lead);
  if (!shown_part) return std::nullopt;
  auto delete_count = static_cast<std::uint32_t>(*shown_part + shown_.size());

  std::u32string shown = *expansion;
  if (sep) shown.push_back(*sep);
  if (sep) last_macro_ = MacroUndo{shown, best->abbrev + *sep};
  tail_.drop_end(committed_part, *shown_part);
  tail_.append_written(shown);
  end_word();
  last_word_.reset();
  return Action::replace(delete_count, utf8(*expansion), true);
}

std::optional<std::u32string> ImeSession::field_before_tail() const {
  // Enough to judge a cluster boundary: a mark or two, a ZWJ sequence, the
  // parity of a run of regional indicators.
  constexpr std::size_t LEAD = 16;
  const std::size_t known = tail_.shown.size() + shown_.size();
  std::optional<std::string> before = ports_.surrounding->before_cursor(known + LEAD);
  if (!before) return std::nullopt;
  std::u32string field = unicode::decode_utf8(*before);
  if (field.size() < known) return std::nullopt;
  const std::u32string_view end = std::u32string_view(field).substr(field.size() - known);
  if (end.substr(0, tail_.shown.size()) != tail_.shown || end.substr(tail_.shown.size()) != shown_)
    return std::nullopt;
  field.resize(field.size() - known);
  return field;
}

Action ImeSession::finish(const std::u32string& final_text, std::optional<char32_t> sep, bool from_word_end) {
  std::u32string& new_shown = shown_scratch_;
  out_into(final_text, new_shown);
  if (sep && final_text == display_) {
    LastWord& word = last_word_.emplace();
    // A word of the field kept as typed stands for its text, not for the
    // keys it was rebuilt from: reopened, it goes on from that text.
    word.keys.assign(edit_word_ && (raw_ || smart_caps_literal()) ? display_ : keys_);
    word.display.assign(display_);
    word.end_char = *sep;
    word.raw = raw_;
    word.from_field = edit_word_ && edit_word_->from_field;
  } else {
    last_word_.reset();
  }
  // Enter and Escape leave the word in the field too; the tail stays true to it.
  tail_.append(final_text, new_shown);
  if (sep) tail_.append(std::u32string_view(&*sep, 1));
  Action a = finish_action(new_shown, sep, from_word_end);
  end_word();
  return a;
}

// The action that turns the word as shown into `new_shown` and the separator.
Action ImeSession::finish_action(const std::u32string& new_shown, std::optional<char32_t> sep,
                                 bool from_word_end) const {
  const std::u32string& old_shown = shown_;
  const bool had_edit = edit_word_.has_value();
  if (output_mode_ == OutputMode::Replace) {
    if (new_shown != old_shown) return edit(old_shown, new_shown, from_word_end);
    return Action::pass_through();
  }
  if (had_edit) {
    std::u32string target = new_shown;
    if (sep) target.push_back(*sep);
    return edit(old_shown, target, from_word_end && !sep);
  }
  std::string text = utf8(new_shown);
  if (!sep) return Action::commit(std::move(text), from_word_end);
  unicode::append_utf8(text, *sep);
  return Action::commit(std::move(text), false);
}

// ---------------------------------------------------------------- backspace

Action ImeSession::backspace() {
  if (keys_.empty()) {
    tail_.clear();
    off_.reset();
    std::optional<MacroUndo> macro;
    macro.swap(last_macro_);
    if (macro && config_.macro_undo && output_mode_ == OutputMode::Replace) {
      const auto& [shown, restore] = *macro;
      // The deletion is counted on the text the expansion wrote, so the field
      // must show that text as written, not merely an equivalent of it.
      std::optional<std::string> before = ports_.surrounding->before_cursor(shown.size());
      if (before && unicode::decode_utf8(*before) == shown) {
        return Action::replace(static_cast<std::uint32_t>(shown.size()), utf8(restore), false);
      }
    }
    if (last_word_ && profile_.restore_after_space.value_or(config_.restore_after_space)) {
      LastWord& word = *last_word_;
      keys_.swap(word.keys);
      set_display(word.display);
      raw_ = word.raw;
      // A word the field held before it was taken up stays a word of the
      // field: kept as typed, it keeps its text rather than its rebuilt keys.
      if (output_mode_ == OutputMode::Preedit || word.from_field) {
        edit_word_ = EditWord{display_, keys_.size(), word.from_field};
      } else {
        edit_word_.reset();
      }
    }
    last_word_.reset();
    return Action::pass_through();
  }

  if (std::optional<Action> a = shorten_long_word()) return std::move(*a);
  std::u32string shorter = display_.substr(0, display_.size() - 1);
  if (shorter.empty()) {
    Action a = show(std::u32string(), std::nullopt);
    end_word();
    return a;
  }
  bool had_edit = edit_word_.has_value();
  const bool from_field = had_edit && edit_word_->from_field;
  std::u32string without_last = keys_.substr(0, keys_.size() - 1);
  std::u32string new_keys;
  if (raw_ && keys_.size() >= 2 && same_key(keys_.back(), keys_[keys_.size() - 2])) {
    composer_for(without_last).result_into(false, result_);
    raw_ = result_.restored_raw;
    key_cancelled_ = false;
    new_keys = std::move(without_last);
  } else if (raw_ && !key_cancelled_ && keys_ == display_) {
    if (ports_.dictionary->is_english(utf8(lower_full(display_)))) {
      new_keys = shorter;
    } else {
      composer_for(without_last).result_into(false, result_);
      const TransformResult& r = result_;
      if (r.restored_raw || r.text == shorter || r.validity == vi_syllable::Validity::Invalid) {
        new_keys = shorter;
      } else {
        new_keys = std::move(without_last);
        raw_ = false;
        key_cancelled_ = false;
      }
    }
  } else if (raw_ && !key_cancelled_) {
    new_keys = shorter;
  } else if (std::optional<std::u32string> rebuilt =
                 mvl_core::transform::rebuild(shorter, im(), caches_->options)) {
    // Keys that smart caps shows as typed stand for the shorter text only
    // when they are that text.
    new_keys = smart_caps_literal(*rebuilt) ? shorter : std::move(*rebuilt);
    raw_ = false;
    key_cancelled_ = false;
  } else {
    new_keys = shorter;
    raw_ = true;
  }
  keys_ = std::move(new_keys);
  // A word of the field is what is left of it while its text is computed, so
  // that a word kept as typed (raw, or by smart caps) stays the field's text.
  if (had_edit) {
    edit_word_ = EditWord{std::move(shorter), keys_.size(), from_field};
  } else {
    edit_word_.reset();
  }
  return show_after_backspace(had_edit);
}

Action ImeSession::show_after_backspace(bool had_edit_word) {
  const bool from_field = had_edit_word && edit_word_ && edit_word_->from_field;
  const std::u32string& text = compute(false);
  if (had_edit_word) edit_word_ = EditWord{text, keys_.size(), from_field};
  return show(text, std::nullopt);
}

// ---------------------------------------------------------------- dispatch

Action ImeSession::process_key(const KeyEvent& event) {
  if (turns_input_off(field_kind_)) return Action::pass_through();
  if (!vietnamese_) return off_mode_key(event);
  const Key key = event.key;
  const Key::Kind kind = key.kind();
  if (kind == Key::Kind::Modifier) return Action::pass_through();
  if (kind != Key::Kind::Backspace) last_macro_.reset();
  if (event.has_modifier() || key.is_navigation()) {
    caps_.reset();
    last_word_.reset();
    // The caret may have moved or the text changed: what was committed no
    // longer stands right before it.
    tail_.clear();
    return end_word_for_boundary();
  }
  switch (kind) {
    case Key::Kind::Char: {
      char32_t c = key.ch();
      return is_word_char(c) ? letter(c) : separator(c);
    }
    case Key::Kind::Backspace: return backspace();
    case Key::Kind::Enter: {
      Action a = word_end(std::nullopt);
      tail_.append(U"\n");
      caps_.next = config_.auto_capitalize;
      caps_.sentence_end = false;
      return a;
    }
    case Key::Kind::Escape: return escape();
    default:
      // An unknown key may have changed anything around the caret. A word it
      // ends stays in the field, so the word before it can no longer be
      // reopened by Backspace.
      tail_.clear();
      if (!keys_.empty()) last_word_.reset();
      return end_word_for_boundary();
  }
}

Action ImeSession::end_word_for_boundary() {
  std::string shown = take_shown_utf8();
  bool had_edit = edit_word_.has_value();
  end_word();
  if (output_mode_ == OutputMode::Preedit && !had_edit && !shown.empty()) {
    return Action::commit(std::move(shown), true);
  }
  return Action::pass_through();
}

Action ImeSession::escape() {
  if (keys_.empty()) return Action::pass_through();
  // The keys of a word taken up from the field were rebuilt, not typed: the
  // word keeps its text and only the keys typed since come back as typed.
  if (edit_word_ && edit_word_->from_field) return finish(raw_text(), std::nullopt, false);
  computed_.assign(keys_);
  return finish(computed_, std::nullopt, false);
}

Action ImeSession::off_mode_key(const KeyEvent& event) {
  const Key key = event.key;
  const Key::Kind kind = key.kind();
  if (kind == Key::Kind::Modifier || key.is_navigation() || event.has_modifier()) {
    off_.reset();
    last_macro_.reset();
    return Action::pass_through();
  }
  if (field_kind_ == FieldKind::Restricted || !config_.macro_enabled || raw_ || !config_.macro_in_off_mode) {
    off_.reset();
    return Action::pass_through();
  }
  if (key.is_char() && (unicode::is_alphabetic(key.ch()) || is_ascii_digit(key.ch()))) {
    if (off_.keys.size() < OFF_KEYS_LIMIT) {
      off_.keys.push_back(key.ch());
    } else {
      off_.overflow = true;
    }
    return Action::pass_through();
  }
  if (off_.keys.empty()) return Action::pass_through();
  OffModeBuffer run;
  std::swap(run, off_);
  // Only the first 24 letters of a longer run were kept: expanding them would
  // delete the wrong characters.
  if (run.overflow) return Action::pass_through();
  const std::u32string& typed = run.keys;
  std::optional<std::u32string> expansion = macro_of(typed);
  if (!expansion || output_mode_ != OutputMode::Replace) return Action::pass_through();
  tail_.append_written(*expansion);
  if (key.is_char()) {
    const char32_t c = key.ch();
    tail_.append(std::u32string_view(&c, 1));
  }
  bool pass = key.is_char() || kind == Key::Kind::Enter;
  return Action::replace(static_cast<std::uint32_t>(typed.size()), utf8(*expansion), pass);
}

}  // namespace mvl_engine
