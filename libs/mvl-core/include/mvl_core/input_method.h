// The four typing conventions (Telex, Simple Telex, VNI, VIQR) as constant key
// tables. The records are the only values of InputMethodSpec; they live for the
// whole program, so references to them may be stored freely.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <vi_syllable/tone.h>  // vi_syllable::Mark

namespace mvl_core::rules {

// One way a mark key may act: put `mark` on one of the letters of `targets`,
// or, with `both`, put the horn on both letters of a "uo" pair.
struct MarkRule {
  std::u32string_view targets;
  vi_syllable::Mark mark;
  bool both = false;
};

struct ToneKey {
  char32_t key;
  std::uint8_t tone;
};

struct MarkKey {
  char32_t key;
  std::span<const MarkRule> rules;
};

// A key that types a marked letter of its own (Telex w, [ and ]).
struct LetterKey {
  char32_t key;
  char32_t base;
  vi_syllable::Mark mark;
};

struct MarkedLetter {
  char32_t base;
  vi_syllable::Mark mark;
  friend bool operator==(const MarkedLetter&, const MarkedLetter&) = default;
};

struct InputMethodSpec {
  std::string_view name;
  std::span<const ToneKey> tones;
  std::span<const MarkKey> marks;
  std::span<const LetterKey> standalone;
  std::span<const LetterKey> insert;
  char32_t remove_tone;
  bool digits_literal;

  // Exact (case-sensitive) lookups; the first matching entry wins.
  std::optional<std::uint8_t> tone_of(char32_t key) const;
  std::optional<char32_t> tone_key(std::uint8_t tone) const;
  std::optional<std::span<const MarkRule>> marks_for(char32_t key) const;
  std::optional<MarkedLetter> standalone_for(char32_t key) const;
  std::optional<MarkedLetter> insert_for(char32_t key) const;
  // The key that puts `mark` on `letter` by a single-letter rule.
  std::optional<char32_t> mark_key(char32_t letter, vi_syllable::Mark mark) const;

  // These two lower-case the key first (when its lower case is one character).
  // A key of the method that is not a letter a to z; insert keys do not count.
  bool extra_word_key(char32_t key) const;
  // Any key of the method, letters and insert keys included.
  bool is_function_key(char32_t key) const;
};

extern const InputMethodSpec TELEX;
extern const InputMethodSpec SIMPLE_TELEX;
extern const InputMethodSpec VNI;
extern const InputMethodSpec VIQR;

// The table a configured method name selects: "vni", "viqr" and "simple_telex"
// select their own; any other name selects Telex.
const InputMethodSpec& method_by_name(std::string_view name);

}  // namespace mvl_core::rules
