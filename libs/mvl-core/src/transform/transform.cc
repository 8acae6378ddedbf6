/*
 * Stateless counterparts of Composer. transform replays the keys through step from an empty
 * WordState, then asks result. transform_str decodes UTF-8 first. to_raw turns a composed word
 * back into the keys of a method, and rebuild keeps those keys only if replaying them gives back
 * the same text.
 */
#include "mvl_core/transform.h"

#include <mvl_unicode/unicode.h>
#include <vi_syllable/tone.h>

#include "composer_p.h"
#include "syllable_p.h"

namespace mvl_core::transform {

TransformResult transform(std::u32string_view keys, const InputMethodSpec& spec,
                          const TransformOptions& options, bool final) {
  // Over-long words and VNI literal digits are settled before any key is stepped, as in
  // Composer::result_into.
  if (std::optional<TransformResult> r = detail::word_override(keys, spec)) return *r;
  WordState state;
  for (char32_t k : keys) step(state, k, spec, options);
  return result(state, keys, options, final);
}

TransformResult transform_str(std::string_view text, const InputMethodSpec& spec,
                              const TransformOptions& options, bool final) {
  return transform(unicode::decode_utf8(text), spec, options, final);
}

// Emits each base letter, follows a marked letter with its mark key, and puts a single tone key at
// the end, using the last tone seen. Telex "Việt" gives "Vieetj". A character whose base is not a
// to z, or a mark or tone the method has no key for, returns none.
std::optional<std::u32string> to_raw(std::u32string_view text, const InputMethodSpec& spec) {
  std::u32string keys;
  keys.reserve(text.size() * 2 + 1);
  std::uint8_t tone = 0;
  bool have_prev = false;
  vi_syllable::DecomposedChar prev{};
  for (char32_t c : text) {
    vi_syllable::DecomposedChar d = vi_syllable::decompose_char(c);
    if (d.base < U'a' || d.base > U'z') return std::nullopt;
    if (d.tone != 0) tone = d.tone;
    const char32_t letter = d.upper ? unicode::to_upper_single(d.base) : d.base;
    keys.push_back(letter);
    // A plain letter that repeats a plain letter whose own key sets a circumflex gets an extra
    // key, so that the second key does not mark it.
    if (!d.mark) {
      // "aa" is typed "aaa": the third key undoes the circumflex of the second.
      // The extra key keeps the letter's case, so "OO" is "OOO", not "OOo".
      if (have_prev && prev.base == d.base && !prev.mark &&
          spec.mark_key(d.base, vi_syllable::Mark::Circumflex) == d.base) {
        keys.push_back(letter);
      }
    } else {
      std::optional<char32_t> key = spec.mark_key(d.base, *d.mark);
      if (!key) return std::nullopt;
      char32_t k = *key;
      bool ascii_letter = (k >= U'a' && k <= U'z') || (k >= U'A' && k <= U'Z');
      // The mark key is upper-cased only for an upper letter and a letter key, so Telex "Ê" gives
      // "EE" while VNI digits stay as they are.
      if (d.upper && (ascii_letter || (k >= 0x80 && unicode::is_lowercase(k)))) {
        k = unicode::to_upper_single(k);
      }
      keys.push_back(k);
    }
    prev = d;
    have_prev = true;
  }
  if (tone != 0) {
    std::optional<char32_t> key = spec.tone_key(tone);
    if (!key) return std::nullopt;
    keys.push_back(*key);
  }
  return keys;
}

std::optional<std::u32string> rebuild(std::u32string_view text, const InputMethodSpec& spec,
                                      const TransformOptions& options) {
  std::optional<std::u32string> keys = to_raw(text, spec);
  if (!keys) return std::nullopt;
  // The keys are rejected when replaying them gives a different text, for example when spell
  // checking or a mark candidate turns them into something else.
  if (transform(*keys, spec, options, false).text != text) return std::nullopt;
  return keys;
}

}  // namespace mvl_core::transform
