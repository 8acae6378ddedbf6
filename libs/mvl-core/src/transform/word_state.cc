/*
 * Turns a word's typed letters into display text, a tone position and a spelling verdict.
 * shown_word copies each Letter into a ShownWord, applies the horn rules for a "uo" pair, composes
 * a lower-case toneless form and parses it into syllable parts. Because parts is parsed from the
 * object's own lower buffer, the copy constructor and assignment parse again instead of copying
 * it. toneless_text applies the same horn rules straight into a fixed buffer, and status and
 * cluster_span read that buffer. result_into builds the shown text, places the tone, checks
 * validity and, when spell_check is on, may put back the raw keys.
 */
#include "mvl_core/word_state.h"

#include <mvl_unicode/unicode.h>

#include "syllable_p.h"

namespace mvl_core::transform {

using vi_syllable::Mark;
using vi_syllable::Validity;

// Builds a plain letter whose base is the lower-cased key, with upper set only when lower-casing
// changed the key. For example, 'A' gives base 'a' with upper true, while 'a' gives upper false.
// Mark and the other fields keep their defaults.
Letter Letter::literal(char32_t key) {
  Letter l;
  l.base = detail::lower_key(key);
  l.upper = l.base != key;
  return l;
}

namespace detail {

// Input longer than the buffer is cut to the buffer's size. An unmarked o after a horned u gains a
// horn. A soft-horn u that is second from last, before a final o with a horn or no mark, loses its
// horn. Since the o rule reads the u's original mark, u(horn, soft) followed by o gives "uơ",
// while u(horn) followed by o gives "ươ".
WordText toneless_text(std::span<const Letter> letters) {
  // The display rules, letter by letter, without building the display list.
  WordText t;
  std::size_t n = letters.size() < t.buf.size() ? letters.size() : t.buf.size();
  t.size = n;
  for (std::size_t i = 0; i < n; ++i) {
    const Letter& l = letters[i];
    Mark m = l.mark;
    if (i > 0 && l.base == U'o' && m == NO_MARK && letters[i - 1].base == U'u' &&
        letters[i - 1].mark == Mark::Horn) {
      m = Mark::Horn;
    } else if (i + 2 == n && l.soft_horn && l.base == U'u' && m == Mark::Horn &&
               letters[n - 1].base == U'o' &&
               (letters[n - 1].mark == Mark::Horn || letters[n - 1].mark == NO_MARK)) {
      m = NO_MARK;
    }
    t.buf[i] = compose(l.base, m, 0, false);
  }
  return t;
}

}  // namespace detail

// Input is cut to the capacity of out.letters. The second pass gives an unmarked o after a horned
// u a horn. The third pass then drops the horn from a soft-horn u in the final pair once the last
// o is horned, so the result matches toneless_text. Only after these passes is each letter
// composed, lower-case and without tone, and the word parsed into parts.
void shown_word(std::span<const Letter> letters, ShownWord& out) {
  std::size_t n = letters.size() < out.letters.size() ? letters.size() : out.letters.size();
  out.size = n;
  for (std::size_t i = 0; i < n; ++i) {
    out.letters[i] = {letters[i].base, letters[i].mark, letters[i].upper};
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (out.letters[i - 1].base == U'u' && out.letters[i - 1].mark == Mark::Horn &&
        out.letters[i].base == U'o' && out.letters[i].mark == NO_MARK) {
      out.letters[i].mark = Mark::Horn;
    }
  }
  if (n >= 2) {
    DisplayLetter& u = out.letters[n - 2];
    const DisplayLetter& o = out.letters[n - 1];
    if (u.base == U'u' && u.mark == Mark::Horn && o.base == U'o' && o.mark == Mark::Horn &&
        letters[n - 2].soft_horn) {
      u.mark = NO_MARK;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    out.lower[i] = detail::compose(out.letters[i].base, out.letters[i].mark, 0, false);
  out.parts = vi_syllable::parse_view(out.lower_text());
}

// parts is parsed again from this copy's own lower text rather than taken from o.
ShownWord::ShownWord(const ShownWord& o) : letters(o.letters), lower(o.lower), size(o.size) {
  parts = vi_syllable::parse_view(lower_text());
}

ShownWord& ShownWord::operator=(const ShownWord& o) {
  letters = o.letters;
  lower = o.lower;
  size = o.size;
  parts = vi_syllable::parse_view(lower_text());
  return *this;
}

// Returns only the first size letters of a freshly filled ShownWord, so the horn rules apply but
// the composed text is dropped.
std::vector<DisplayLetter> display(std::span<const Letter> letters) {
  ShownWord d;
  shown_word(letters, d);
  return {d.letters.begin(), d.letters.begin() + static_cast<std::ptrdiff_t>(d.size)};
}

std::u32string toneless_lower(std::span<const Letter> letters) {
  return std::u32string(detail::toneless_text(letters).view());
}

// Onset length and cluster end come from the toneless text, so the horn rules count but tone and
// case do not.
ClusterSpan cluster_span(std::span<const Letter> letters) {
  detail::Span s = detail::parse_span(detail::toneless_text(letters).view());
  return {s.onset_len, s.cluster_end};
}

// Validity is judged on the toneless lower text, with the tone passed to the check separately.
Validity status(std::span<const Letter> letters, std::uint8_t tone, bool allow_coda_k) {
  return detail::check_with(detail::toneless_text(letters).view(), tone, allow_coda_k);
}

namespace {

bool ends_with(std::u32string_view s, std::u32string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The keys, lower-cased, hold `key` twice in a row.
bool doubled_in(std::u32string_view keys, char32_t key) {
  // The loop starts at 1 so each key is compared with the one before it, and fewer than two keys
  // gives false. Only the keys are lower-cased, so a key given in upper case never matches.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (unicode::to_lower_single(keys[i - 1]) == key && unicode::to_lower_single(keys[i]) == key) {
      return true;
    }
  }
  return false;
}

}  // namespace

TransformResult result(const WordState& state, std::u32string_view keys, const TransformOptions& options,
                       bool final) {
  TransformResult out;
  result_into(state, keys, options, final, out);
  return out;
}

// Builds the ShownWord from state.letters, then passes it to the overload that takes an already
// built one.
void result_into(const WordState& state, std::u32string_view keys, const TransformOptions& options,
                 bool final, TransformResult& out) {
  ShownWord shown;
  shown_word(state.letters, shown);
  result_into(state, shown, keys, options, final, out);
}

void result_into(const WordState& state, const ShownWord& shown, std::u32string_view keys,
                 const TransformOptions& options, bool final, TransformResult& out) {
  const Letters& letters = state.letters;
  const ShownWord& d = shown;
  const std::u32string_view lower = shown.lower_text();

  std::u32string& text = out.text;
  text.resize(d.size);
  for (std::size_t i = 0; i < d.size; ++i) {
    const DisplayLetter& l = d.letters[i];
    // Upper-case letters are composed again in upper case. Lower-case ones reuse shown.lower at
    // the same index.
    text[i] = l.upper ? detail::compose(l.base, l.mark, 0, true) : lower[i];
  }
  const detail::SyllableView& parts = shown.parts;
  // With no tone, or with an empty word, the text stays toneless.
  if (state.tone != 0 && d.size > 0) {
    std::optional<std::size_t> at = vi_syllable::tone_index(parts, options.tone_style);
    // If the syllable rules give no position, or a position past the shown letters, the tone falls
    // back to the last vowel. A word with no vowel at all, such as "tr" with a tone, stays
    // untoned.
    if (!at || *at >= d.size) {
      at.reset();
      for (std::size_t i = d.size; i-- > 0;) {
        if (detail::is_vowel(d.letters[i].base)) {
          at = i;
          break;
        }
      }
    }
    if (at) {
      const DisplayLetter& e = d.letters[*at];
      text[*at] = detail::compose(e.base, e.mark, state.tone, e.upper);
    }
  }

  // final selects the end-of-word check. Both checks read the shown lower text and its parts.
  Validity validity = final ? vi_syllable::check_final(lower, parts, state.tone, options.allow_coda_k)
                            : vi_syllable::check_with(lower, parts, state.tone, options.allow_coda_k);

  out.validity = validity;
  out.restored_raw = false;
  out.literal_text.clear();
  // Without spell_check or a transformed state, the composed text is kept and restored_raw stays
  // false.
  if (!options.spell_check || !state.transformed) return;

  const detail::Span span = detail::span_of(parts);
  // A cancelled transform whose cancel key appears twice in a row in the keys blocks restoring.
  bool doubled = state.cancelled && state.cancel_key && doubled_in(keys, *state.cancel_key);
  // At the end of a word, an onset followed by more letters that still reads as Incomplete counts
  // as wrong. Words ending in "ươ" or "uơ" are the exception.
  bool incomplete_at_end = final && span.onset_len != 0 && span.cluster_end > span.onset_len &&
                           validity == Validity::Incomplete && !ends_with(lower, U"ươ") &&
                           !ends_with(lower, U"uơ");
  bool restore = (validity == Validity::Invalid || incomplete_at_end) && !doubled;
  // When a bare stroke has no vowel anywhere after it, including when it is the last letter, the
  // composed text is kept.
  if (state.bare_stroke) {
    bool vowel_after = false;
    for (std::size_t i = state.bare_stroke_at + 1; i < letters.size(); ++i) {
      if (detail::is_vowel(letters[i].base)) vowel_after = true;
    }
    if (state.bare_stroke_at + 1 >= letters.size() || !vowel_after) restore = false;
  }

  // A cancelled literal copies the text into literal_text. This branch is taken before restore, so
  // restored_raw stays false even when restore was set.
  if (state.cancelled && state.literal && !text.empty()) {
    out.literal_text = text;
  } else if (restore) {
    // Restoring replaces the shown text with the keys exactly as typed, case included.
    text.assign(keys);
    out.restored_raw = true;
  }
}

}  // namespace mvl_core::transform
