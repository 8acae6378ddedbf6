#pragma once

#include <optional>
#include <string_view>

#include "mvl_core/composer.h"

namespace mvl_core::transform::detail {

// The result of a word decided by its keys alone, before its letters are
// looked at: a word of more than MAX_KEYS keys, or VNI digits standing as
// themselves. None when the letters decide.
std::optional<TransformResult> word_override(std::u32string_view keys, const InputMethodSpec& spec);

// step with shown_word(state.letters) already at hand.
void step_shown(WordState& state, const ShownWord& shown, char32_t key, const InputMethodSpec& spec,
                const TransformOptions& options);

}  // namespace mvl_core::transform::detail
