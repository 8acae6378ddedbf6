// Whole-word services around the composer: transforming a key sequence in one
// call, and finding the keys that type a word already on screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mvl_core/composer.h"

namespace mvl_core::transform {

// The same outcome as Composer::with_raw on the keys followed by result(final).
TransformResult transform(std::u32string_view keys, const InputMethodSpec& spec,
                          const TransformOptions& options, bool final);
// `transform` of the characters of a UTF-8 text.
TransformResult transform_str(std::string_view text, const InputMethodSpec& spec,
                              const TransformOptions& options, bool final);

// Keys that type `text` under the method (tone key last), or none when the
// text holds a character that is not a Latin letter or a mark the method
// cannot type. Does not check that the keys give the text back.
std::optional<std::u32string> to_raw(std::u32string_view text, const InputMethodSpec& spec);

// The keys of `to_raw`, only when transforming them gives exactly `text`.
std::optional<std::u32string> rebuild(std::u32string_view text, const InputMethodSpec& spec,
                                      const TransformOptions& options);

}  // namespace mvl_core::transform
