// The default word lists as default_words_gen writes them at build time: the
// words of each list split at Unicode white space, without repeats, sorted by
// bytes.
#pragma once

#include <span>
#include <string_view>

namespace mvl_engine::default_words {

extern const std::span<const std::string_view> ENGLISH;
extern const std::span<const std::string_view> VIETNAMESE;

}  // namespace mvl_engine::default_words
