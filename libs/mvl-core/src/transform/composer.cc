/*
 * Turns the keys of a Vietnamese input method into a word's letters, one key at a time. step
 * computes the shown word and hands off to step_shown, which treats the key as a tone, a tone
 * removal, a mark (apply_mark over the candidates from build_candidates), a bracket insert, a
 * standalone letter, or a plain letter, in that order. Composer keeps the typed keys and a stack
 * of WordState snapshots, one per key up to MAX_KEYS, so pop restores the previous state without
 * replaying. shown_ must be rebuilt from states_.back() after every change. result_into asks
 * word_override first and otherwise leaves the outcome to transform::result_into.
 */
#include "mvl_core/composer.h"

#include <array>
#include <utility>

#include <mvl_unicode/unicode.h>

#include "composer_p.h"
#include "syllable_p.h"

namespace mvl_core::transform {

using vi_syllable::Mark;
using vi_syllable::Validity;

namespace {

// One placement of a mark: a single letter, or both letters of a "uo" pair.
struct Candidate {
  // Either 1 for a single letter or 2 for a u-o pair. Slots past count are ignored.
  std::uint8_t count;
  std::array<std::uint8_t, 2> index;
  std::array<Mark, 2> mark;

  // Compares only the first count slots, so whatever the unused second slot holds never makes two
  // singles differ.
  bool operator==(const Candidate& o) const {
    if (count != o.count) return false;
    for (std::uint8_t i = 0; i < count; ++i) {
      if (index[i] != o.index[i] || mark[i] != o.mark[i]) return false;
    }
    return true;
  }
  // True when every letter this candidate targets already carries its mark, meaning the key would
  // add nothing here.
  bool in_force(const Letters& letters) const {
    for (std::uint8_t i = 0; i < count; ++i) {
      if (letters[index[i]].mark != mark[i]) return false;
    }
    return true;
  }
};

// Rules of one key produce at most one candidate per letter each.
class Candidates {
 public:
  // add drops exact duplicates, and anything beyond CAPACITY is dropped without notice.
  static constexpr std::size_t CAPACITY = 8 * Letters::CAPACITY;
  void add(const Candidate& c) {
    for (std::size_t i = 0; i < size_; ++i) {
      if (items_[i] == c) return;
    }
    if (size_ < CAPACITY) items_[size_++] = c;
  }
  std::size_t size() const { return size_; }
  const Candidate& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<Candidate, CAPACITY> items_;
  std::size_t size_ = 0;
};

// The unused second slot is set to index 0 with NO_MARK.
Candidate single(std::size_t i, Mark m) { return {1, {static_cast<std::uint8_t>(i), 0}, {m, NO_MARK}}; }

bool is_in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Pair candidates in the order found, then single ones by letter index, the
// rightmost first (stable for equal indices).
void build_candidates(std::span<const rules::MarkRule> rules, const Letters& letters, std::size_t onset,
                      std::size_t end, Candidates& out) {
  // Pair rules add straight to out. Single candidates are gathered here first so they can be
  // sorted before being added. Example: Telex w on "tuo" with onset 1 and end 3 gives the pair
  // (1,2), then o at 2 and u at 1.
  std::size_t n = letters.size();
  std::array<Candidate, 4 * Letters::CAPACITY> singles;
  std::size_t n_singles = 0;
  auto add_single = [&](const Candidate& c) {
    if (n_singles < singles.size()) singles[n_singles++] = c;
  };
  for (const rules::MarkRule& rule : rules) {
    if (rule.both) {
      // Pairs are looked for only inside the vowel cluster [onset, end), with the o also inside
      // it.
      for (std::size_t i = onset; end > 0 && i + 1 < end; ++i) {
        if (i + 1 < n && letters[i].base == U'u' && letters[i + 1].base == U'o') {
          out.add({2,
                   {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1)},
                   {Mark::Horn, Mark::Horn}});
        }
      }
    } else if (rule.mark != Mark::Stroke) {
      // The cluster end is clamped to the letter count before indexing.
      std::size_t stop = end < n ? end : n;
      for (std::size_t i = onset; i < stop; ++i) {
        if (is_in(rule.targets, letters[i].base)) add_single(single(i, rule.mark));
      }
    } else if (n > 0) {
      // A stroke goes on a leading d when the word has a vowel cluster after its onset, otherwise
      // on a trailing d. Only one d is offered per rule.
      if (end > onset && letters[0].base == U'd') {
        add_single(single(0, Mark::Stroke));
      } else if (letters[n - 1].base == U'd') {
        add_single(single(n - 1, Mark::Stroke));
      }
    }
  }
  // Insertion sort keeps equal indices in rule order.
  for (std::size_t i = 1; i < n_singles; ++i) {
    Candidate c = singles[i];
    std::size_t j = i;
    while (j > 0 && singles[j - 1].index[0] < c.index[0]) {
      singles[j] = singles[j - 1];
      --j;
    }
    singles[j] = c;
  }
  for (std::size_t i = 0; i < n_singles; ++i) out.add(singles[i]);
}

struct QuickPair {
  char32_t letter;
  char32_t second;
};
// Each entry pairs a first consonant with the letter appended when that consonant is typed again.
constexpr QuickPair QUICK_PAIRS[] = {{U'c', U'h'}, {U'g', U'i'}, {U'k', U'h'}, {U'n', U'g'},
                                     {U'p', U'h'}, {U'q', U'u'}, {U't', U'h'}};

bool is_upper_key(char32_t key) {
  if (key < 0x80) return detail::is_ascii_upper(key);
  return unicode::is_uppercase(key);
}

// Quick Telex: the first consonant typed again becomes a two-letter onset
// (cc -> ch, gg -> gi, ...).
bool quick_pair(WordState& s, char32_t key, char32_t k) {
  const Letter first = s.letters[0];
  if (k != first.base || first.mark != NO_MARK) return false;
  for (const QuickPair& q : QUICK_PAIRS) {
    if (q.letter != k) continue;
    Letter second;
    second.base = q.second;
    second.upper = first.upper && is_upper_key(key);
    s.letters.push_back(second);
    s.transformed = true;
    return true;
  }
  return false;
}

// A mark key (circumflex, breve, horn, stroke). The mark goes on the first
// candidate letter or letter pair that does not hold it yet and that spelling
// allows. When none can take it but one already holds it, the key takes that
// mark off and is typed as itself. Returns false when no candidate holds or
// takes the mark, so that the key goes on to be typed as a letter.
bool apply_mark(WordState& s, char32_t key, char32_t k, std::span<const rules::MarkRule> rules,
                const TransformOptions& opt, std::size_t onset, std::size_t end) {
  Candidates cands;
  build_candidates(rules, s.letters, onset, end, cands);
  if (cands.size() == 0) return false;

  Letters& letters = s.letters;
  for (std::size_t c = 0; c < cands.size(); ++c) {
    const Candidate& cand = cands[c];
    // Candidates already in force are skipped here. They matter only below, where they decide the
    // undo.
    if (cand.in_force(letters)) continue;
    // Keeps the previous mark and soft_horn so that a placement the spell check rejects can be
    // rolled back before the next candidate is tried.
    std::array<Letter, 2> saved{};
    for (std::uint8_t p = 0; p < cand.count; ++p) saved[p] = letters[cand.index[p]];
    bool bare = false;
    for (std::uint8_t p = 0; p < cand.count; ++p) {
      std::size_t i = cand.index[p];
      Mark m = cand.mark[p];
      if (cand.count == 2 && letters[i].base == U'u' && letters[i].mark != m) {
        // soft_horn records whether the onset allows a horned pair to end the word as "uơ". It is
        // computed before this letter's mark changes.
        letters[i].soft_horn = detail::soft_onset(detail::toneless_text(letters).view());
      }
      letters[i].mark = m;
      // The first stroke placed with no vowel before it (or, on the first letter, with no vowel
      // anywhere in the word) is recorded as a bare stroke. For example, Telex "dd" gives đ with
      // bare_stroke_at 0. A bare stroke is kept without a spell check.
      if (m == Mark::Stroke && !s.bare_stroke) {
        bool lone;
        if (i > 0) {
          lone = !detail::is_vowel(letters[i - 1].base);
        } else {
          lone = true;
          for (std::size_t j = 1; j < letters.size(); ++j) {
            if (detail::is_vowel(letters[j].base)) lone = false;
          }
        }
        if (lone) {
          s.bare_stroke = true;
          s.bare_stroke_at = i;
          bare = true;
        }
      }
    }
    // The placement is accepted when it is a bare stroke, when spell checking is off, or when the
    // toneless word is not Invalid with the current tone. Otherwise it is undone and the next
    // candidate is tried.
    if (bare || !opt.spell_check ||
        detail::check_with(detail::toneless_text(letters).view(), s.tone, opt.allow_coda_k) !=
            Validity::Invalid) {
      s.transformed = true;
      return true;
    }
    for (std::uint8_t p = 0; p < cand.count; ++p) {
      letters[cand.index[p]].mark = saved[p].mark;
      letters[cand.index[p]].soft_horn = saved[p].soft_horn;
    }
  }

  // No new placement worked, so the key now undoes the first candidate that is already in force,
  // if there is one.
  const Candidate* held = nullptr;
  for (std::size_t c = 0; c < cands.size(); ++c) {
    if (cands[c].in_force(letters)) {
      held = &cands[c];
      break;
    }
  }
  if (held == nullptr) return false;

  // The same key typed again on a soft-horned pair ending the word only clears soft_horn and types
  // nothing.
  if (held->count == 2 && letters[held->index[0]].soft_horn && held->index[1] + 1u == letters.size()) {
    letters[held->index[0]].soft_horn = false;
    return true;
  }
  // Recording the key in cancelled_keys makes step_shown type it as itself from then on.
  s.cancelled = true;
  s.cancel_key = k;
  s.cancelled_keys.insert(k);
  // A whole letter (from an insert or a standalone key) turns into the key's own letter, and the
  // word becomes literal. The key is also appended when that letter was not the last one.
  if (held->count == 1 && letters[held->index[0]].whole) {
    Letter& l = letters[held->index[0]];
    bool was_last = held->index[0] + 1u == letters.size();
    l.base = k;
    l.whole = false;
    l.soft_horn = false;
    l.mark = NO_MARK;
    s.literal = true;
    if (!was_last) letters.push_back(Letter::literal(key));
    return true;
  }
  // The usual undo: Telex "aaa" takes the circumflex off â and appends a plain a, giving "aa".
  for (std::uint8_t p = 0; p < held->count; ++p) letters[held->index[p]].mark = NO_MARK;
  letters.push_back(Letter::literal(key));
  return true;
}

}  // namespace

// Recomputes the shown word from the letters on every call. Composer keeps its own copy up to date
// instead.
void step(WordState& state, char32_t key, const InputMethodSpec& spec, const TransformOptions& options) {
  ShownWord shown;
  shown_word(state.letters, shown);
  detail::step_shown(state, shown, key, spec, options);
}

void detail::step_shown(WordState& s, const ShownWord& shown, char32_t key, const InputMethodSpec& spec,
                        const TransformOptions& opt) {
  // k is the lower-cased key, used for lookups. key keeps the typed case for the letters appended.
  const char32_t k = detail::lower_key(key);
  const std::optional<char32_t> prev = s.last_key;
  // last_key is updated before any early return, so a repeated tone key is compared against the
  // key just before it even when that key was typed literally.
  s.last_key = k;

  // Once the word is literal or this key has been cancelled, every key is appended as itself.
  if (s.literal || s.cancelled_keys.contains(k)) {
    s.letters.push_back(Letter::literal(key));
    return;
  }

  const std::u32string_view text = shown.lower_text();
  const detail::SyllableView& parts = shown.parts;
  const detail::Span span = detail::span_of(parts);
  const std::size_t n = s.letters.size();
  // A lone "qu" counts as having a vowel, so a tone can be typed right after it.
  const bool has_vowel =
      span.cluster_end > span.onset_len || (n == 2 && s.letters[0].base == U'q' && s.letters[1].base == U'u');

  if (opt.quick_telex && n == 1 && !s.transformed && quick_pair(s, key, k)) return;

  const std::optional<std::uint8_t> tone = spec.tone_of(k);
  // A new tone is applied only if spell checking is off or the syllable allows it. Otherwise the
  // key is typed. The same tone key typed twice in a row clears the tone and makes the word
  // literal, so Telex "ass" gives "as". The same tone typed later, not straight after, is
  // swallowed.
  if (tone && has_vowel) {
    if (*tone != s.tone) {
      if (!opt.spell_check ||
          (vi_syllable::tone_allowed_with(parts, *tone, opt.allow_coda_k) &&
           vi_syllable::check_with(text, parts, *tone, opt.allow_coda_k) != Validity::Invalid)) {
        s.tone = *tone;
        s.transformed = true;
      } else {
        s.letters.push_back(Letter::literal(key));
      }
    } else if (prev == k) {
      s.tone = 0;
      s.cancelled = true;
      s.literal = true;
      s.cancel_key = k;
      s.letters.push_back(Letter::literal(key));
    }
    return;
  }

  // The first press clears the tone. A press with no tone takes off circumflex, breve and horn but
  // keeps a stroke. With neither to do, the key falls through and may be handled as a mark or
  // typed.
  if (!tone && has_vowel && k == spec.remove_tone) {
    if (s.tone != 0) {
      s.tone = 0;
      return;
    }
    if (s.transformed) {
      for (Letter& l : s.letters) {
        if (l.mark == Mark::Circumflex || l.mark == Mark::Breve || l.mark == Mark::Horn) { l.mark = NO_MARK; }
      }
      return;
    }
  }

  if (std::optional<std::span<const rules::MarkRule>> rules = spec.marks_for(k)) {
    if (apply_mark(s, key, k, *rules, opt, span.onset_len, span.cluster_end)) return;
  }

  // Insert keys are looked up by the typed key, not its lower-case form.
  if (opt.bracket_keys) {
    if (std::optional<rules::MarkedLetter> ins = spec.insert_for(key)) {
      Letter l;
      l.base = ins->base;
      l.whole = true;
      l.mark = ins->mark;
      s.letters.push_back(l);
      s.transformed = true;
      return;
    }
  }

  // With spell checking, the standalone letter is tried on a copy of the letters and refused if
  // the result is Invalid. A refused key is then typed as itself.
  if (opt.w_as_u) {
    if (std::optional<rules::MarkedLetter> alone = spec.standalone_for(k)) {
      Letter l;
      l.base = alone->base;
      l.mark = alone->mark;
      l.whole = true;
      l.upper = key != k;
      bool refused = false;
      if (opt.spell_check) {
        Letters with = s.letters;
        with.push_back(l);
        refused = status(with, s.tone, opt.allow_coda_k) == Validity::Invalid;
      }
      if (!refused) {
        s.letters.push_back(l);
        s.transformed = true;
        return;
      }
    }
  }

  s.letters.push_back(Letter::literal(key));
}

// Applies only when the method keeps digits literal and the keys hold a digit. A digit typed twice
// in a row stands for one literal digit, so "a11" returns "a1". Otherwise, two or more digits up
// to 5 in the trailing run return the keys unchanged: "a12" comes back whole, while "a16" returns
// none.
std::optional<std::u32string> vni_literal(std::u32string_view keys, bool digits_literal) {
  auto is_digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  if (!digits_literal) return std::nullopt;
  bool any_digit = false;
  for (char32_t c : keys) any_digit = any_digit || is_digit(c);
  if (!any_digit) return std::nullopt;

  std::u32string walked;
  walked.reserve(keys.size());
  bool doubled = false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    walked.push_back(keys[i]);
    if (is_digit(keys[i]) && i + 1 < keys.size() && keys[i + 1] == keys[i]) {
      doubled = true;
      ++i;
    }
  }
  if (doubled) return walked;

  std::size_t tone_digits = 0;
  // Counts backwards and stops at the first non-digit, so only the trailing run of digits is
  // counted.
  for (std::size_t i = keys.size(); i-- > 0 && is_digit(keys[i]);) {
    if (keys[i] <= U'5') ++tone_digits;
  }
  if (tone_digits >= 2) return std::u32string(keys);
  return std::nullopt;
}

// states_ starts with one empty WordState, so states_ holds one more entry than keys_ for as long
// as keys_ stays within MAX_KEYS.
Composer::Composer(const InputMethodSpec& spec, TransformOptions options) : spec_(&spec), options_(options) {
  keys_.reserve(MAX_KEYS + 1);
  states_.reserve(MAX_KEYS + 1);
  states_.emplace_back();
}

void Composer::refresh_shown() { shown_word(states_.back().letters, shown_); }

Composer Composer::with_raw(const InputMethodSpec& spec, TransformOptions options, std::u32string_view keys) {
  Composer c(spec, options);
  for (char32_t k : keys) c.push(k);
  return c;
}

// Reuses the buffers and then replays keys, the same as with_raw does on a fresh Composer.
void Composer::restart(const InputMethodSpec& spec, TransformOptions options, std::u32string_view keys) {
  spec_ = &spec;
  options_ = options;
  keys_.clear();
  states_.resize(1);
  states_[0] = WordState{};
  shown_word(states_[0].letters, shown_);
  for (char32_t k : keys) push(k);
}

// Keys past MAX_KEYS are recorded without a state. result then reports the raw keys through
// word_override.
void Composer::push(char32_t key) {
  keys_.push_back(key);
  if (keys_.size() <= MAX_KEYS) {
    states_.push_back(states_.back());
    detail::step_shown(states_.back(), shown_, key, *spec_, options_);
    refresh_shown();
  }
}

// A state is dropped only when the key being removed had one. The key at position MAX_KEYS does,
// and later keys do not.
void Composer::pop() {
  if (keys_.empty()) return;
  if (keys_.size() <= MAX_KEYS && states_.size() > 1) {
    states_.pop_back();
    refresh_shown();
  }
  keys_.pop_back();
}

namespace detail {

// The outcome shared by Composer::result and transform before the word's
// letters are looked at: over-long words and VNI literal digits.
std::optional<TransformResult> word_override(std::u32string_view keys, const InputMethodSpec& spec) {
  // An over-long word is shown as its raw keys and marked Invalid.
  if (keys.size() > MAX_KEYS) {
    TransformResult r;
    r.text = std::u32string(keys);
    r.validity = Validity::Invalid;
    return r;
  }
  if (std::optional<std::u32string> lit = vni_literal(keys, spec.digits_literal)) {
    TransformResult r;
    r.validity = Validity::Invalid;
    // Same length means vni_literal returned the keys unchanged. A shorter text means doubled
    // digits were collapsed.
    if (lit->size() == keys.size()) {
      r.text = std::move(*lit);
      r.restored_raw = true;
    } else {
      // A doubled digit typed one literal digit: the shown text is the word.
      r.literal_text = *lit;
      r.text = std::move(*lit);
    }
    return r;
  }
  return std::nullopt;
}

}  // namespace detail

TransformResult Composer::result(bool final) const {
  TransformResult r;
  result_into(final, r);
  return r;
}

void Composer::result_into(bool final, TransformResult& out) const {
  // Most words are short and typed without literal digits: the letters decide.
  const bool letters_decide = keys_.size() <= MAX_KEYS && !spec_->digits_literal;
  if (!letters_decide) {
    if (std::optional<TransformResult> r = detail::word_override(keys_, *spec_)) {
      out = std::move(*r);
      return;
    }
  }
  transform::result_into(states_.back(), shown_, keys_, options_, final, out);
}

}  // namespace mvl_core::transform
