/*
 * Defines the Telex, simple Telex, VNI and VIQR tables as static arrays of tone keys, mark keys
 * with their rules, standalone letters and bracket inserts, together with lookups over them. Each
 * lookup is a linear scan where the first match wins. tone_of, marks_for, standalone_for and
 * insert_for compare the key exactly, so callers pass lower-cased keys. extra_word_key and
 * is_function_key lower the key themselves.
 */
#include "mvl_core/input_method.h"

#include <mvl_unicode/unicode.h>

namespace mvl_core::rules {
namespace {

using vi_syllable::Mark;

constexpr ToneKey TELEX_TONES[] = {{U's', 1}, {U'f', 2}, {U'r', 3}, {U'x', 4}, {U'j', 5}};
constexpr MarkRule TELEX_A[] = {{U"a", Mark::Circumflex}};
constexpr MarkRule TELEX_E[] = {{U"e", Mark::Circumflex}};
constexpr MarkRule TELEX_O[] = {{U"o", Mark::Circumflex}};
// The pair rule comes first, so "uo" gets both horns before either letter gets one alone. The
// single u-o rule and the breve on a follow.
constexpr MarkRule TELEX_W[] = {{U"uo", Mark::Horn, true}, {U"uo", Mark::Horn}, {U"a", Mark::Breve}};
constexpr MarkRule STROKE_D[] = {{U"d", Mark::Stroke}};
constexpr MarkKey TELEX_MARKS[] = {
    {U'a', TELEX_A}, {U'e', TELEX_E}, {U'o', TELEX_O}, {U'w', TELEX_W}, {U'd', STROKE_D}};
constexpr LetterKey TELEX_STANDALONE[] = {{U'w', U'u', Mark::Horn}};
constexpr LetterKey TELEX_INSERT[] = {{U'[', U'o', Mark::Horn}, {U']', U'u', Mark::Horn}};

constexpr ToneKey VNI_TONES[] = {{U'1', 1}, {U'2', 2}, {U'3', 3}, {U'4', 4}, {U'5', 5}};
constexpr MarkRule CIRCUMFLEX_AEO[] = {{U"aeo", Mark::Circumflex}};
constexpr MarkRule HORN_UO[] = {{U"uo", Mark::Horn, true}, {U"uo", Mark::Horn}};
constexpr MarkRule BREVE_A[] = {{U"a", Mark::Breve}};
constexpr MarkKey VNI_MARKS[] = {{U'6', CIRCUMFLEX_AEO}, {U'7', HORN_UO}, {U'8', BREVE_A}, {U'9', STROKE_D}};

constexpr ToneKey VIQR_TONES[] = {{U'\'', 1}, {U'`', 2}, {U'?', 3}, {U'~', 4}, {U'.', 5}};
constexpr MarkKey VIQR_MARKS[] = {{U'^', CIRCUMFLEX_AEO}, {U'(', BREVE_A}, {U'+', HORN_UO}, {U'd', STROKE_D}};

char32_t lower(char32_t key) { return unicode::to_lower_single(key); }

bool is_ascii_letter(char32_t c) { return c >= U'a' && c <= U'z'; }

}  // namespace

// The last two values are the tone-removal key and whether digits may stand as literal characters.
// The second is true only for VNI.
const InputMethodSpec TELEX{"telex", TELEX_TONES, TELEX_MARKS, TELEX_STANDALONE, TELEX_INSERT, U'z', false};
const InputMethodSpec SIMPLE_TELEX{"simple_telex", TELEX_TONES, TELEX_MARKS, {}, {}, U'z', false};
const InputMethodSpec VNI{"vni", VNI_TONES, VNI_MARKS, {}, {}, U'0', true};
const InputMethodSpec VIQR{"viqr", VIQR_TONES, VIQR_MARKS, {}, {}, U'0', false};

std::optional<std::uint8_t> InputMethodSpec::tone_of(char32_t key) const {
  for (const ToneKey& t : tones) {
    if (t.key == key) return t.tone;
  }
  return std::nullopt;
}

std::optional<char32_t> InputMethodSpec::tone_key(std::uint8_t tone) const {
  for (const ToneKey& t : tones) {
    if (t.tone == tone) return t.key;
  }
  return std::nullopt;
}

std::optional<std::span<const MarkRule>> InputMethodSpec::marks_for(char32_t key) const {
  for (const MarkKey& m : marks) {
    if (m.key == key) return m.rules;
  }
  return std::nullopt;
}

std::optional<MarkedLetter> InputMethodSpec::standalone_for(char32_t key) const {
  for (const LetterKey& l : standalone) {
    if (l.key == key) return MarkedLetter{l.base, l.mark};
  }
  return std::nullopt;
}

std::optional<MarkedLetter> InputMethodSpec::insert_for(char32_t key) const {
  for (const LetterKey& l : insert) {
    if (l.key == key) return MarkedLetter{l.base, l.mark};
  }
  return std::nullopt;
}

// Reverse lookup that skips pair rules. For example, Telex o with Horn passes over the a, e and o
// keys and the pair rule of w, and matches w's single rule, returning 'w'.
std::optional<char32_t> InputMethodSpec::mark_key(char32_t letter, vi_syllable::Mark mark) const {
  for (const MarkKey& m : marks) {
    for (const MarkRule& rule : m.rules) {
      if (rule.mark == mark && !rule.both && rule.targets.find(letter) != std::u32string_view::npos) {
        return m.key;
      }
    }
  }
  return std::nullopt;
}

// Non-letter keys that still act inside a word, such as VNI digits or VIQR punctuation. Unlike
// is_function_key, it does not count insert keys.
bool InputMethodSpec::extra_word_key(char32_t key) const {
  char32_t k = lower(key);
  if (is_ascii_letter(k)) return false;
  return tone_of(k) || k == remove_tone || marks_for(k) || standalone_for(k);
}

bool InputMethodSpec::is_function_key(char32_t key) const {
  char32_t k = lower(key);
  return tone_of(k) || k == remove_tone || marks_for(k) || standalone_for(k) || insert_for(k);
}

// Any unknown name falls back to Telex.
const InputMethodSpec& method_by_name(std::string_view name) {
  if (name == "vni") return VNI;
  if (name == "viqr") return VIQR;
  if (name == "simple_telex") return SIMPLE_TELEX;
  return TELEX;
}

}  // namespace mvl_core::rules
