// The process-wide engine over the built-in word lists.
#pragma once

#include "mvl_suggest/suggestion_engine.h"

namespace mvl_suggest {

// Builds a fresh engine from the built-in lists: the Vietnamese and English
// priority words, then the syllable list and the English word list; default
// limit 8. ENGINE holds the same index, made once at build time.
SuggestionEngine build_default_engine();

namespace default_engine {

// The built-in engine: it reads the index that the build made from the lists
// (constant data, nothing is computed at start), is set up on first use
// behind a thread-safe one-time initialiser, then only read; lives until the
// process ends.
class LazyEngine {
 public:
  const SuggestionEngine& get() const;
  const SuggestionEngine& operator*() const { return get(); }
  const SuggestionEngine* operator->() const { return &get(); }
};

inline constexpr LazyEngine ENGINE{};

}  // namespace default_engine
}  // namespace mvl_suggest
