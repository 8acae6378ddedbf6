// Word completion over a store of Vietnamese and English words.
//
// Words are matched on a search key that ignores case, tone marks and vowel
// marks, so "dươ", "duo" and "DUO" find the same words. Completions are ranked
// priority words first, then by length in characters, then by bytes. When
// nothing starts with the prefix, priority words one or two typing errors away
// are offered instead.
//
// All texts are UTF-8; ill-formed sequences are read as U+FFFD. White space is
// the Unicode White_Space set throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mvl_unicode/text.h>

namespace mvl_suggest {

// The text without tone and vowel marks: each character is canonically
// decomposed on its own, every non-starter is dropped, "đ"/"Đ" become "d"/"D",
// and the result is composed again. Case is kept.
std::string remove_diacritics(std::string_view text);

// remove_diacritics followed by the full lower-case mapping.
std::string search_key(std::string_view text);

// Whether search_key(word) starts with `key`. Most words are decided by their
// first byte alone: an engine that answers one prefix needs only the words
// that pass, which a long list of words can be filtered for in one pass.
bool key_starts_with(std::string_view word, std::string_view key);

// The pieces of text between runs of white space, in order, none empty.
using unicode::split_words;

// Trims white space from both ends.
std::string_view trim(std::string_view text);

// Number of Unicode scalar values.
using unicode::char_count;

namespace detail {
struct IndexWord;
struct IndexPriority;
struct Index;
}  // namespace detail

class SuggestionEngine {
 public:
  // An empty engine; suggest(prefix, 0) returns up to default_limit words.
  explicit SuggestionEngine(std::size_t default_limit);
  // An engine over a finished index that it does not own, which must outlive
  // it (the built-in engine's, made at build time). It takes a copy of its
  // own before the first change.
  SuggestionEngine(std::size_t default_limit, const detail::Index& index);
  ~SuggestionEngine();

  SuggestionEngine(const SuggestionEngine&) = delete;
  SuggestionEngine& operator=(const SuggestionEngine&) = delete;
  SuggestionEngine(SuggestionEngine&&) noexcept;
  SuggestionEngine& operator=(SuggestionEngine&&) noexcept;

  // Trims each text; non-empty ones become priority words (and words).
  void add_priority(std::span<const std::string_view> words);
  void add_priority(std::initializer_list<std::string_view> words);
  // Adds every white-space-separated word of the text. Rebuilds only when a
  // word was new.
  void load_text(std::string_view text);

  // Adds one word without updating the index; returns whether it was new.
  // The caller must call rebuild() before the next suggest().
  bool insert_word(std::string_view word);

  // Makes room for `words` more words.
  void reserve(std::size_t words);

  // Recomputes the key index and sorted keys from the word set, then the
  // priority list.
  void rebuild();
  // Recomputes the priority list from the priority words.
  void rebuild_priority();

  // At most `limit` words for the prefix, best first; 0 means the default
  // limit. Empty when the trimmed prefix has an empty key.
  std::vector<std::string> suggest(std::string_view prefix, std::size_t limit) const;

  std::size_t default_limit() const { return default_limit_; }
  std::size_t word_count() const;
  bool contains(std::string_view word) const;
  bool is_priority(std::string_view word) const;

  // Derived views, for inspection.
  // Every search key once, sorted by bytes.
  std::vector<std::string_view> sorted_keys() const;
  // The words whose search key is `key`, sorted by bytes.
  std::vector<std::string_view> words_for_key(std::string_view key) const;
  // (search key, word) of every priority word, sorted by key then word.
  std::vector<std::pair<std::string_view, std::string_view>> priority_list() const;
  // The index that suggest() reads (what the last rebuild made), valid until
  // the engine next changes.
  detail::Index index() const;

 private:
  struct Hash {
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // The word, among those inserted or indexed, or null.
  const detail::IndexWord* find(std::string_view word) const;
  // Its place in words_ (through the hash set), or -1.
  std::size_t slot_of(std::string_view word) const;
  std::string_view text_of(const detail::IndexWord& w) const;
  std::string_view key_of(const detail::IndexWord& w) const;
  // Turns an engine over an outside index into one that owns a copy of it.
  void own();
  std::uint32_t store(std::string_view text);
  void grow_slots(std::size_t words);
  void place(std::size_t index);
  // Inserts a trimmed, non-empty word; returns its place in words_ and
  // whether it was new.
  std::pair<std::size_t, bool> insert_trimmed(std::string_view word);

  std::size_t default_limit_;
  // The outside index, or null when the engine owns the fields below.
  const detail::Index* fixed_ = nullptr;
  // Every text and key of the words, at the offsets the words give.
  std::string text_;
  // The word set, which is also the key index: after rebuild() the first
  // indexed_ words are ordered by (key, text). Words inserted since wait at
  // the end.
  std::vector<detail::IndexWord> words_;
  std::size_t indexed_ = 0;
  // Open-addressed hash set of word indices plus one; 0 marks a free slot.
  std::vector<std::uint32_t> slots_;
  std::vector<detail::IndexPriority> priority_list_;
};

// Optimal string alignment distance (edits and adjacent transpositions, no
// substring edited twice), in characters.
std::size_t osa_distance(std::u32string_view a, std::u32string_view b);

}  // namespace mvl_suggest
