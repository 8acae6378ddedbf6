// The key index of a suggestion engine, in a form that needs no relocation:
// every text is an offset and a length into one block of bytes. An engine
// keeps its index this way, and suggest_tablegen writes the built-in engine's
// as constant data, so that a process answers without building anything.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mvl_suggest::detail {

// One word of the index.
struct IndexWord {
  std::uint32_t text_at;  // the word as added
  std::uint32_t key_at;   // its search key, often the same bytes
  std::uint32_t text_len;
  std::uint32_t key_len;
  std::uint32_t chars;  // character count of the text
  bool priority;
  bool operator==(const IndexWord&) const = default;
};

// One entry of the priority list: a priority word with its search key.
struct IndexPriority {
  std::uint32_t key_at;
  std::uint32_t key_len;
  std::uint32_t key_chars;  // character count of the key
  std::uint32_t word_at;
  std::uint32_t word_len;
  std::uint32_t word_chars;
  bool operator==(const IndexPriority&) const = default;
};

struct Index {
  std::string_view text;
  // Ordered by key bytes, then text bytes: the words of one key, and those of
  // every key with a given prefix, are one run.
  std::span<const IndexWord> words;
  // Ordered the same way.
  std::span<const IndexPriority> priority;

  std::string_view text_of(const IndexWord& w) const { return at(w.text_at, w.text_len); }
  std::string_view key_of(const IndexWord& w) const { return at(w.key_at, w.key_len); }
  std::string_view word_of(const IndexPriority& p) const { return at(p.word_at, p.word_len); }
  std::string_view key_of(const IndexPriority& p) const { return at(p.key_at, p.key_len); }
  std::string_view at(std::uint32_t offset, std::uint32_t length) const {
    return {text.data() + offset, length};
  }
};

}  // namespace mvl_suggest::detail

namespace mvl_suggest::generated {

// The index of the engine built from the four built-in word lists
// (build_default_engine), as suggest_tablegen wrote it at build time.
extern const detail::Index BUILT_IN;

}  // namespace mvl_suggest::generated
