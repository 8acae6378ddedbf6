// Applying keys to a word: `step` changes a WordState by one key under one
// typing convention; the Composer keeps one state per key so that the last key
// can be taken back without recomputing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mvl_core/input_method.h"
#include "mvl_core/word_state.h"

namespace mvl_core::transform {

using rules::InputMethodSpec;

// Keys of a word that count; later keys are stored but not applied, and the
// word then shows its keys as typed.
inline constexpr std::size_t MAX_KEYS = 24;

// Applies one key (as typed, case included) to the state.
void step(WordState& state, char32_t key, const InputMethodSpec& spec, const TransformOptions& options);

// The word written with VNI digits standing for themselves: a doubled digit
// types that digit once ("a11" is "a1"), and a word ending in two or more of
// the tone digits 0 to 5 is its keys as typed ("a12"). None otherwise, and
// always none when `digits_literal` is clear.
std::optional<std::u32string> vni_literal(std::u32string_view keys, bool digits_literal);

class Composer {
 public:
  // `spec` must outlive the composer (the four tables are program constants).
  Composer(const InputMethodSpec& spec, TransformOptions options);
  static Composer with_raw(const InputMethodSpec& spec, TransformOptions options, std::u32string_view keys);

  // Starts over on `keys`, keeping the buffers already allocated.
  void restart(const InputMethodSpec& spec, TransformOptions options, std::u32string_view keys);

  void push(char32_t key);
  // Takes the last key back; does nothing without keys.
  void pop();
  TransformResult result(bool final) const;
  // The same into `out`, whose buffers are reused.
  void result_into(bool final, TransformResult& out) const;

  std::u32string_view keys() const { return keys_; }
  // The state after the last applied key (the 24th for a longer word).
  const WordState& state() const { return states_.back(); }
  const InputMethodSpec& spec() const { return *spec_; }
  const TransformOptions& options() const { return options_; }

 private:
  const InputMethodSpec* spec_;
  TransformOptions options_;
  std::u32string keys_;
  std::vector<WordState> states_;  // the empty state, then one per applied key
  ShownWord shown_;                // of states_.back()

  void refresh_shown();
};

}  // namespace mvl_core::transform
