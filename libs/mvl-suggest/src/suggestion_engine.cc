/*
 * Turns text into search keys (lower case, marks removed) and answers prefix searches over an
 * index of words sorted by key, ranking priority words first, then shorter words. An engine either
 * borrows a fixed Index, such as the built-in one, or owns its storage: one text block (text_),
 * the word entries (words_), and an open-addressing hash table (slots_) for exact lookups. The
 * first change calls own(), which copies a borrowed index into owned storage. New words are
 * appended unsorted and stay outside the searchable run of indexed_ entries until rebuild() sorts
 * them in and rebuilds the priority list. When no key has the prefix, typo_fallback looks for
 * priority words whose keys are within a small edit distance.
 */
#include "mvl_suggest/suggestion_engine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "index_p.h"
#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_suggest {

namespace {

// True for empty text too; lets callers skip UTF-8 decoding when no byte has its high bit set.
bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Case is kept. NFC runs only when some appended character lies outside ASCII; a result made only
// of ASCII characters has nothing to compose.
std::u32string strip_marks(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  bool composable = false;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(c);
      continue;
    }
    composable |= append_stripped(c, out);
  }
  return composable ? unicode::nfc(out) : out;
}

}  // namespace

// ASCII text comes back unchanged; other text is decoded, stripped and re-encoded, so "Ảnh"
// becomes "Anh".
std::string remove_diacritics(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  return unicode::encode_utf8(strip_marks(unicode::decode_utf8(text)));
}

// Builds the key byte by byte, so "Ảnh" gives "anh" without decoding the whole text. An ill-formed
// byte decodes as U+FFFD, which has no table entry and sends the text down the full path.
std::string search_key(std::string_view text) {
  // Latin letters whose bases are ASCII need neither composition nor the
  // full case mapping.
  std::string key;
  key.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      key.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a')
                                               : static_cast<char>(byte));
      ++pos;
      continue;
    }
    std::size_t len = 1;
    const char32_t c = next_char(text, pos, len);
    if (!append_stripped_ascii_lower(c, key)) {
      // Any character whose stripped form leaves ASCII, or that the table does not cover, discards
      // the partial key and redoes the whole text with decoding, stripping and full lower-casing.
      return unicode::encode_utf8(unicode::to_lower(strip_marks(unicode::decode_utf8(text))));
    }
    pos += len;
  }
  return key;
}

// Gives the same answer as search_key(word).starts_with(key), but rejects cheaply when both first
// bytes are ASCII and differ after lower-casing: word "Bánh" with key "a" fails without building a
// key.
bool key_starts_with(std::string_view word, std::string_view key) {
  if (key.empty()) return true;
  if (word.empty()) return false;
  // A word that starts with an ASCII character has that character, in lower
  // case, first in its key.
  const auto lead = static_cast<unsigned char>(word[0]);
  const auto key_lead = static_cast<unsigned char>(key[0]);
  if (lead < 0x80 && key_lead < 0x80) {
    const unsigned char lower = lead >= 'A' && lead <= 'Z' ? lead - 'A' + 'a' : lead;
    if (lower != key_lead) return false;
  }
  return search_key(word).starts_with(key);
}

// Records the start of the first non-white-space character and the end of the last one. Ill-formed
// bytes count as U+FFFD, which is not white space, so they are kept. Empty or all-space text gives
// an empty view.
std::string_view trim(std::string_view text) {
  std::size_t pos = 0;
  std::size_t begin = text.size();
  std::size_t end = 0;
  while (pos < text.size()) {
    std::size_t len = 0;
    char32_t c = next_char(text, pos, len);
    if (!is_white_space(c)) {
      if (begin == text.size()) begin = pos;
      end = pos + len;
    }
    pos += len;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

namespace {

// The distance, or any value above `bound` as soon as every cell of a row
// exceeds it (later rows can only be larger). Rows live in `cells`, three of
// b.size() + 1 each.
std::size_t osa_bounded(std::u32string_view a, std::u32string_view b, std::size_t bound, std::size_t* cells) {
  const std::size_t q = b.size();
  std::size_t* before = cells;
  std::size_t* prev = cells + (q + 1);
  std::size_t* cur = cells + 2 * (q + 1);
  // Row 0: turning an empty prefix of `a` into the first j characters of `b` takes j insertions.
  for (std::size_t j = 0; j <= q; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::size_t row_min = i;
    for (std::size_t j = 1; j <= q; ++j) {
      // Deletion, insertion, then substitution, which is free when the characters match.
      std::size_t best = std::min(prev[j] + 1, cur[j - 1] + 1);
      best = std::min(best, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      // Adjacent swap: "ab" against "ba" costs 1 here instead of 2 substitutions. The diagonal two
      // rows back is used, so no substring is edited twice.
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, before[j - 2] + 1);
      }
      cur[j] = best;
      row_min = std::min(row_min, best);
    }
    // A transposition reaches back two rows, so both must exceed the bound.
    if (row_min > bound && i >= 2 && *std::min_element(prev, prev + q + 1) > bound) return bound + 1;
    // Rotates the three row buffers without copying: the row two back becomes the scratch row for
    // the next i.
    std::size_t* spare = before;
    before = prev;
    prev = cur;
    cur = spare;
  }
  // After the last rotation `prev` holds the final row; when `a` is empty it is still row 0,
  // giving b.size().
  return prev[q];
}

// When b has fewer than 32 characters, its three rows of at most 32 cells fit the 96-cell stack
// array. Longer `b` gets a heap vector of three rows of b.size() + 1 cells.
std::size_t osa_with_bound(std::u32string_view a, std::u32string_view b, std::size_t bound) {
  constexpr std::size_t SMALL = 32;
  if (b.size() < SMALL) {
    std::size_t cells[3 * SMALL];
    return osa_bounded(a, b, bound, cells);
  }
  std::vector<std::size_t> cells(3 * (b.size() + 1));
  return osa_bounded(a, b, bound, cells.data());
}

}  // namespace

std::size_t osa_distance(std::u32string_view a, std::u32string_view b) {
  // A bound just below the largest size_t keeps bound + 1 from wrapping, and no cell reaches it,
  // so the early exit never fires and the exact distance comes back.
  return osa_with_bound(a, b, static_cast<std::size_t>(-2));
}

namespace {

using detail::Index;
using detail::IndexPriority;
using detail::IndexWord;

// slot_of's result when the word has no slot.
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// Compares an entry's key bytes with a bare key, in both argument orders, as equal_range and
// lower_bound need for mixed types.
struct KeyLess {
  const Index& index;
  bool operator()(const IndexWord& w, std::string_view k) const { return index.key_of(w) < k; }
  bool operator()(std::string_view k, const IndexWord& w) const { return k < index.key_of(w); }
};

// Narrows to the 32-bit offsets and lengths of the index; store() throws before text_ grows past
// that range.
std::uint32_t size32(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Looks only at priority words. Keys of three characters or fewer give nothing; up to six allow
// distance 1, longer keys distance 2. For key "anzzy" (5 characters, bound 1), the priority key
// "anzzz" is at distance 1 and is offered.
std::vector<std::string> typo_fallback(const Index& index, std::string_view key, std::size_t limit) {
  const std::u32string p = unicode::decode_utf8(key);
  const std::size_t n = p.size();
  if (n <= 3) return {};
  const std::size_t max_distance = n <= 6 ? 1 : 2;

  struct Candidate {
    std::size_t distance;
    int first_differs;
    std::uint32_t chars;
    std::string_view word;
  };
  std::vector<Candidate> candidates;
  std::u32string k;
  for (const IndexPriority& entry : index.priority) {
    // The length difference is a lower bound on the edit distance, so such keys skip the distance
    // computation.
    const std::size_t gap = n > entry.key_chars ? n - entry.key_chars : entry.key_chars - n;
    if (gap > max_distance) continue;
    const std::string_view key_text = index.key_of(entry);
    k.clear();
    // Decodes into `k`, which is reused across entries so its buffer is allocated once.
    for (std::size_t pos = 0; pos < key_text.size();) k.push_back(unicode::decode_next(key_text, pos));
    const std::size_t d = osa_with_bound(p, k, max_distance);
    // Distance 0 is the same key, not a correction; anything past the bound is out.
    if (d == 0 || d > max_distance) continue;
    // 0 when the first characters agree, so candidates keeping the typed first letter sort ahead
    // of equally distant ones.
    const int first_differs = !k.empty() && p.front() == k.front() ? 0 : 1;
    candidates.push_back(Candidate{d, first_differs, entry.word_chars, index.word_of(entry)});
  }
  // Ranks by distance, then matching first letter, then fewer characters, then word bytes, so the
  // order does not depend on list order.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.distance, a.first_differs, a.chars, a.word) <
           std::tie(b.distance, b.first_differs, b.chars, b.word);
  });

  std::vector<std::string> out;
  for (const Candidate& c : candidates) {
    // Only the nearest distance is offered: the loop stops at the first farther candidate or once
    // `limit` words are out. Equal neighbouring words are written once.
    if (c.distance != candidates.front().distance || out.size() >= limit) break;
    if (!out.empty() && out.back() == c.word) continue;
    out.emplace_back(c.word);
  }
  return out;
}

}  // namespace

// An empty owned engine; `default_limit` stands in for a limit of 0 in suggest().
SuggestionEngine::SuggestionEngine(std::size_t default_limit) : default_limit_(default_limit) {}

// Keeps a pointer to `index`, which must outlive the engine, or at least last until the first
// change copies it.
SuggestionEngine::SuggestionEngine(std::size_t default_limit, const Index& index)
    : default_limit_(default_limit), fixed_(&index) {}

SuggestionEngine::~SuggestionEngine() = default;

// Sets the limit, lets the other members take their defaults, then takes everything through move
// assignment.
SuggestionEngine::SuggestionEngine(SuggestionEngine&& other) noexcept : default_limit_(other.default_limit_) {
  *this = std::move(other);
}

// The engine moved from is left empty and usable.
SuggestionEngine& SuggestionEngine::operator=(SuggestionEngine&& other) noexcept {
  // The exchanges below leave `other` owning nothing: no borrowed index, no text, words or slots,
  // so it reports zero words and suggests nothing.
  if (this == &other) return *this;
  default_limit_ = other.default_limit_;
  fixed_ = std::exchange(other.fixed_, nullptr);
  text_ = std::exchange(other.text_, {});
  words_ = std::exchange(other.words_, {});
  indexed_ = std::exchange(other.indexed_, 0);
  slots_ = std::exchange(other.slots_, {});
  priority_list_ = std::exchange(other.priority_list_, {});
  return *this;
}

// A borrowed index comes back whole. An owned one covers only the first indexed_ entries, the
// sorted run; words inserted since the last rebuild are left out.
Index SuggestionEngine::index() const {
  if (fixed_ != nullptr) return *fixed_;
  return Index{text_, std::span<const IndexWord>(words_.data(), indexed_), priority_list_};
}

// Reads owned storage only, so it serves entries of words_, not of a borrowed index.
std::string_view SuggestionEngine::text_of(const IndexWord& w) const {
  return {text_.data() + w.text_at, w.text_len};
}

std::string_view SuggestionEngine::key_of(const IndexWord& w) const {
  return {text_.data() + w.key_at, w.key_len};
}

// Copy on first write. Clearing slots_ makes grow_slots size from 64 and place every copied word.
// With fixed_ now null, later calls return at once.
void SuggestionEngine::own() {
  if (fixed_ == nullptr) return;
  const Index& index = *std::exchange(fixed_, nullptr);
  text_.assign(index.text);
  words_.assign(index.words.begin(), index.words.end());
  indexed_ = words_.size();
  priority_list_.assign(index.priority.begin(), index.priority.end());
  slots_.clear();
  grow_slots(words_.size());
}

// Offsets are 32 bits wide: past 4 GiB of words there is no room.
std::uint32_t SuggestionEngine::store(std::string_view text) {
  // Subtracting from the limit rather than adding to text_.size() keeps the check itself from
  // wrapping.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size()) {
    throw std::length_error("mvl_suggest: more than 4 GiB of words");
  }
  const std::uint32_t at = size32(text_.size());
  text_.append(text);
  return at;
}

// Linear probing over a power-of-two table; a slot holds a word's position in words_ plus one, and
// 0 means empty. The table is kept at most three quarters full, so an empty slot ends every probe.
// An engine without slots answers NONE.
std::size_t SuggestionEngine::slot_of(std::string_view word) const {
  if (slots_.empty()) return NONE;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash{}(word)&mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return NONE;
    if (text_of(words_[slot - 1]) == word) return slot - 1;
  }
}

// An outside index has no hash table: the word is among those of its key.
const IndexWord* SuggestionEngine::find(std::string_view word) const {
  // Comparison is by exact text: "Anh" reaches the run of key "anh" but matches no entry there, so
  // the result is null.
  if (fixed_ != nullptr) {
    const Index& index = *fixed_;
    const auto [first, last] =
        std::equal_range(index.words.begin(), index.words.end(), search_key(word), KeyLess{index});
    const auto it = std::find_if(first, last, [&](const IndexWord& w) { return index.text_of(w) == word; });
    return it == last ? nullptr : &*it;
  }
  // The hash table covers every owned word, including those not yet sorted in by a rebuild.
  const std::size_t at = slot_of(word);
  return at == NONE ? nullptr : &words_[at];
}

// Probes from the word's hash to the first empty slot; it needs one to exist, which grow_slots
// provides.
void SuggestionEngine::place(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash{}(text_of(words_[index])) & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(index + 1);
}

// Keeps the table at most three quarters full.
void SuggestionEngine::grow_slots(std::size_t words) {
  std::size_t size = slots_.empty() ? 64 : slots_.size();
  while (size / 4 * 3 < words) size *= 2;
  if (size == slots_.size()) return;
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < words_.size(); ++i) place(i);
}

// Sizes storage and the table for `words` more words, so the inserts that follow do not rehash.
void SuggestionEngine::reserve(std::size_t words) {
  own();
  words_.reserve(words_.size() + words);
  grow_slots(words_.size() + words);
}

std::size_t SuggestionEngine::word_count() const {
  // Counts every owned word, including those inserted since the last rebuild, not only the
  // indexed_ run.
  return fixed_ != nullptr ? fixed_->words.size() : words_.size();
}

bool SuggestionEngine::contains(std::string_view word) const { return find(word) != nullptr; }

bool SuggestionEngine::is_priority(std::string_view word) const {
  const IndexWord* w = find(word);
  return w != nullptr && w->priority;
}

// Returns the word's position in words_ and whether it was new. Non-ASCII input is passed through
// sanitize_utf8 and looked up again when that changes it, so the stored text is the sanitized
// form. A new word starts without the priority flag.
std::pair<std::size_t, bool> SuggestionEngine::insert_trimmed(std::string_view word) {
  own();
  if (const std::size_t at = slot_of(word); at != NONE) return {at, false};
  std::string valid;
  if (!is_ascii(word)) {
    valid = unicode::sanitize_utf8(word);
    if (valid != word) {
      if (const std::size_t at = slot_of(valid); at != NONE) return {at, false};
      word = valid;
    }
  }
  // All of it before the first store: `word` may be a view of text_.
  const std::string key = search_key(word);
  // When the key equals the text, both share one copy of the bytes: "anh" stores three bytes,
  // while "Anh" stores "Anh" and then "anh".
  const bool key_is_text = key == word;
  const std::uint32_t chars = size32(char_count(word));
  const std::uint32_t text_len = size32(word.size());
  const std::uint32_t text_at = store(word);
  const std::uint32_t key_at = key_is_text ? text_at : store(key);
  words_.push_back(IndexWord{text_at, key_at, text_len, size32(key.size()), chars, false});
  grow_slots(words_.size());
  place(words_.size() - 1);
  return {words_.size() - 1, true};
}

bool SuggestionEngine::insert_word(std::string_view word) {
  // Blank input is refused. A new word is found by contains() at once, but suggest() sees it only
  // after a rebuild.
  word = trim(word);
  return !word.empty() && insert_trimmed(word).second;
}

void SuggestionEngine::add_priority(std::initializer_list<std::string_view> words) {
  add_priority(std::span<const std::string_view>(words.begin(), words.size()));
}

void SuggestionEngine::add_priority(std::span<const std::string_view> words) {
  // A rebuild per new word gives the same result as one rebuild at the end,
  // since nothing reads the index in between.
  bool grown = false;
  // Existing words are flagged too; only `fresh` says whether one was added.
  for (std::string_view text : words) {
    const std::string_view word = trim(text);
    if (word.empty()) continue;
    const auto [at, fresh] = insert_trimmed(word);
    grown |= fresh;
    words_[at].priority = true;
  }
  // A new word changes the sort order and needs a full rebuild. Flags set on known words change
  // only the priority list.
  if (grown) {
    rebuild();
  } else {
    rebuild_priority();
  }
}

// The first pass only counts words, so storage and the table are sized once before the second pass
// inserts them.
void SuggestionEngine::load_text(std::string_view text) {
  std::size_t count = 0;
  unicode::for_each_word(text, [&](std::string_view) { ++count; });
  reserve(count);
  bool grown = false;
  unicode::for_each_word(text, [&](std::string_view word) { grown |= insert_trimmed(word).second; });
  if (grown) rebuild();
}

// Sorts every word by key and then text, the order Index and suggest() rely on. It lays the text
// block out again in that order and re-places every slot, since positions changed.
void SuggestionEngine::rebuild() {
  own();
  std::sort(words_.begin(), words_.end(), [this](const IndexWord& a, const IndexWord& b) {
    const int c = key_of(a).compare(key_of(b));
    return c != 0 ? c < 0 : text_of(a) < text_of(b);
  });
  // The texts again in index order, a key shared by neighbours stored once:
  // a search reads fewer pages.
  std::string text;
  text.reserve(text_.size());
  std::string_view last_key;
  std::uint32_t last_key_at = 0;
  for (IndexWord& w : words_) {
    const std::string_view word = text_of(w);
    const std::string_view key = key_of(w);
    w.text_at = size32(text.size());
    text += word;
    // After the sort, "Anh", "anh", "ảnh" sit together under key "anh". "anh" is its own key;
    // "ảnh" then reuses those bytes through last_key_at. "Anh" stores its key separately because
    // it comes before any shared copy.
    if (key == word) {
      w.key_at = w.text_at;
    } else if (key == last_key) {
      w.key_at = last_key_at;
    } else {
      w.key_at = size32(text.size());
      text += key;
    }
    // last_key views the old text_, which stays alive until the move below.
    last_key = key;
    last_key_at = w.key_at;
  }
  text_ = std::move(text);
  indexed_ = words_.size();
  std::fill(slots_.begin(), slots_.end(), 0);
  for (std::size_t i = 0; i < words_.size(); ++i) place(i);
  rebuild_priority();
}

// Lists priority words over all of words_, in key order and then word order. It computes each
// key's character count, because an entry stores only that of its text.
void SuggestionEngine::rebuild_priority() {
  own();
  priority_list_.clear();
  for (const IndexWord& w : words_) {
    if (!w.priority) continue;
    priority_list_.push_back(
        IndexPriority{w.key_at, w.key_len, size32(char_count(key_of(w))), w.text_at, w.text_len, w.chars});
  }
  // Words inserted since the last rebuild wait unordered at the end.
  const Index index = {text_, {}, {}};
  std::sort(priority_list_.begin(), priority_list_.end(),
            [&](const IndexPriority& a, const IndexPriority& b) {
              const int c = index.key_of(a).compare(index.key_of(b));
              return c != 0 ? c < 0 : index.word_of(a) < index.word_of(b);
            });
}

// Distinct keys in index order; equal keys sit together, so comparing with the last one is enough.
// The views point into the engine's storage and go stale after a change.
std::vector<std::string_view> SuggestionEngine::sorted_keys() const {
  const Index index = this->index();
  std::vector<std::string_view> keys;
  for (const IndexWord& w : index.words) {
    const std::string_view key = index.key_of(w);
    if (keys.empty() || keys.back() != key) keys.push_back(key);
  }
  return keys;
}

// Texts of the words with exactly `key`, in byte order, from the sorted run only.
std::vector<std::string_view> SuggestionEngine::words_for_key(std::string_view key) const {
  const Index index = this->index();
  const auto [first, last] = std::equal_range(index.words.begin(), index.words.end(), key, KeyLess{index});
  std::vector<std::string_view> out;
  for (auto it = first; it != last; ++it) out.push_back(index.text_of(*it));
  return out;
}

// Pairs of (key, word), in the order of the priority list.
std::vector<std::pair<std::string_view, std::string_view>> SuggestionEngine::priority_list() const {
  const Index index = this->index();
  std::vector<std::pair<std::string_view, std::string_view>> out;
  out.reserve(index.priority.size());
  for (const IndexPriority& p : index.priority) out.emplace_back(index.key_of(p), index.word_of(p));
  return out;
}

std::vector<std::string> SuggestionEngine::suggest(std::string_view prefix, std::size_t limit) const {
  const std::string key = search_key(trim(prefix));
  if (key.empty()) return {};
  if (limit == 0) limit = default_limit_;

  const Index index = this->index();
  const IndexWord* const indexed_end = index.words.data() + index.words.size();
  // Every key with the prefix sorts at or after the prefix itself and forms one run. For "an", the
  // run holds "an", "anh" and "anzzz" and ends before "ao".
  const IndexWord* begin =
      std::lower_bound(index.words.data(), indexed_end, std::string_view(key), KeyLess{index});
  const IndexWord* end = std::partition_point(
      begin, indexed_end, [&](const IndexWord& w) { return index.key_of(w).starts_with(key); });
  // No key has the prefix: corrections from the priority words are offered instead.
  if (begin == end) return typo_fallback(index, key, limit);

  // True when `a` ranks before `b`: priority words first, then fewer characters, then text bytes.
  auto better = [&](const IndexWord* a, const IndexWord* b) {
    if (a->priority != b->priority) return a->priority;
    if (a->chars != b->chars) return a->chars < b->chars;
    return index.text_of(*a) < index.text_of(*b);
  };

  // Keep the best `limit` entries in a heap whose top is the worst kept one.
  std::vector<const IndexWord*> best;
  const auto total = static_cast<std::size_t>(end - begin);
  best.reserve(std::min(limit, total));
  for (const IndexWord* e = begin; e != end; ++e) {
    if (best.size() < limit) {
      best.push_back(e);
      std::push_heap(best.begin(), best.end(), better);
    } else if (limit > 0 && better(e, best.front())) {
      std::pop_heap(best.begin(), best.end(), better);
      best.back() = e;
      std::push_heap(best.begin(), best.end(), better);
    }
  }
  // Sorting the heap leaves the best-ranked entry first.
  std::sort_heap(best.begin(), best.end(), better);

  std::vector<std::string> out;
  out.reserve(best.size());
  for (const IndexWord* e : best) {
    const std::string_view text = index.text_of(*e);
    if (out.empty() || out.back() != text) out.emplace_back(text);
  }
  return out;
}

}  // namespace mvl_suggest
