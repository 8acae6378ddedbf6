// Small UTF-8 helpers for showing paths, which are byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace config_document::detail {

// Length of the well-formed UTF-8 sequence at `s[i]`, or 0 when ill-formed.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);
bool valid_utf8(std::string_view s);
// Each ill-formed byte becomes U+FFFD; valid text is unchanged.
std::string lossy_utf8(std::string_view s);
// Number of characters (lead bytes) in the text; ill-formed bytes count one each.
std::size_t count_chars(std::string_view s);

}  // namespace config_document::detail
