#include "mvl_suggest/suggestion_engine.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_suggest {

namespace {

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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

std::string remove_diacritics(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  return unicode::encode_utf8(strip_marks(unicode::decode_utf8(text)));
}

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
      return unicode::encode_utf8(unicode::to_lower(strip_marks(unicode::decode_utf8(text))));
    }
    pos += len;
  }
  return key;
}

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
  for (std::size_t j = 0; j <= q; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::size_t row_min = i;
    for (std::size_t j = 1; j <= q; ++j) {
      std::size_t best = std::min(prev[j] + 1, cur[j - 1] + 1);
      best = std::min(best, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, before[j - 2] + 1);
      }
      cur[j] = best;
      row_min = std::min(row_min, best);
    }
    // A transposition reaches back two rows, so both must exceed the bound.
    if (row_min > bound && i >= 2 && *std::min_element(prev, prev + q + 1) > bound) return bound + 1;
    std::size_t* spare = before;
    before = prev;
    prev = cur;
    cur = spare;
  }
  return prev[q];
}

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
  return osa_with_bound(a, b, static_cast<std::size_t>(-2));
}

SuggestionEngine::SuggestionEngine(std::size_t default_limit) : default_limit_(default_limit) {}

std::string_view SuggestionEngine::Arena::store(std::string_view text) {
  if (text.size() > left_) {
    constexpr std::size_t BLOCK = 64 * 1024;
    const std::size_t size = std::max(BLOCK, text.size());
    blocks_.push_back(std::make_unique<char[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  char* at = next_;
  std::copy(text.begin(), text.end(), at);
  next_ += text.size();
  left_ -= text.size();
  return {at, text.size()};
}

std::size_t SuggestionEngine::find(std::string_view word) const {
  if (slots_.empty()) return NONE;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash{}(word)&mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return NONE;
    if (words_[slot - 1].text() == word) return slot - 1;
  }
}

void SuggestionEngine::place(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash{}(words_[index].text()) & mask;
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

void SuggestionEngine::reserve(std::size_t words) {
  words_.reserve(words_.size() + words);
  grow_slots(words_.size() + words);
}

bool SuggestionEngine::contains(std::string_view word) const { return find(word) != NONE; }

bool SuggestionEngine::is_priority(std::string_view word) const {
  return priority_.find(word) != priority_.end();
}

std::pair<std::size_t, bool> SuggestionEngine::insert_trimmed(std::string_view word) {
  if (const std::size_t at = find(word); at != NONE) return {at, false};
  std::string valid;
  if (!is_ascii(word)) {
    valid = unicode::sanitize_utf8(word);
    if (valid != word) {
      if (const std::size_t at = find(valid); at != NONE) return {at, false};
      word = valid;
    }
  }
  const std::string_view text = arena_.store(word);
  const std::string key = search_key(text);
  const std::string_view stored_key = key == text ? text : arena_.store(key);
  words_.push_back(Word{text.data(), stored_key.data(), static_cast<std::uint32_t>(text.size()),
                        static_cast<std::uint32_t>(stored_key.size()),
                        static_cast<std::uint32_t>(char_count(text)), false});
  grow_slots(words_.size());
  place(words_.size() - 1);
  return {words_.size() - 1, true};
}

bool SuggestionEngine::insert_word(std::string_view word) {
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
  for (std::string_view text : words) {
    const std::string_view word = trim(text);
    if (word.empty()) continue;
    const auto [at, fresh] = insert_trimmed(word);
    grown |= fresh;
    words_[at].priority = true;
    priority_.emplace(words_[at].text());
  }
  if (grown) {
    rebuild();
  } else {
    rebuild_priority();
  }
}

void SuggestionEngine::load_text(std::string_view text) {
  std::size_t count = 0;
  unicode::for_each_word(text, [&](std::string_view) { ++count; });
  reserve(count);
  bool grown = false;
  unicode::for_each_word(text, [&](std::string_view word) { grown |= insert_trimmed(word).second; });
  if (grown) rebuild();
}

void SuggestionEngine::rebuild() {
  std::sort(words_.begin(), words_.end(), [](const Word& a, const Word& b) {
    const int c = a.key().compare(b.key());
    return c != 0 ? c < 0 : a.text() < b.text();
  });
  indexed_ = words_.size();
  std::fill(slots_.begin(), slots_.end(), 0);
  for (std::size_t i = 0; i < words_.size(); ++i) place(i);
  rebuild_priority();
}

void SuggestionEngine::rebuild_priority() { rebuild_priority_list(); }

void SuggestionEngine::rebuild_priority_list() {
  priority_list_.clear();
  priority_list_.reserve(priority_.size());
  for (const std::string& word : priority_) {
    std::string key = search_key(word);
    std::u32string key_chars = unicode::decode_utf8(key);
    priority_list_.push_back(PriorityEntry{std::move(key), word, std::move(key_chars),
                                           static_cast<std::uint32_t>(char_count(word))});
  }
  std::sort(priority_list_.begin(), priority_list_.end(), [](const PriorityEntry& a, const PriorityEntry& b) {
    return std::tie(a.key, a.word) < std::tie(b.key, b.word);
  });
  priority_list_.erase(std::unique(priority_list_.begin(), priority_list_.end(),
                                   [](const PriorityEntry& a, const PriorityEntry& b) {
                                     return a.key == b.key && a.word == b.word;
                                   }),
                       priority_list_.end());
}

std::vector<std::string_view> SuggestionEngine::sorted_keys() const {
  std::vector<std::string_view> keys;
  for (std::size_t i = 0; i < indexed_; ++i) {
    if (keys.empty() || keys.back() != words_[i].key()) keys.push_back(words_[i].key());
  }
  return keys;
}

std::vector<std::string_view> SuggestionEngine::words_for_key(std::string_view key) const {
  const auto [first, last] = std::equal_range(
      words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(indexed_), key, KeyLess{});
  std::vector<std::string_view> out;
  for (auto it = first; it != last; ++it) out.push_back(it->text());
  return out;
}

std::vector<std::pair<std::string_view, std::string_view>> SuggestionEngine::priority_list() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  out.reserve(priority_list_.size());
  for (const PriorityEntry& p : priority_list_) out.emplace_back(p.key, p.word);
  return out;
}

std::vector<std::string> SuggestionEngine::suggest(std::string_view prefix, std::size_t limit) const {
  const std::string key = search_key(trim(prefix));
  if (key.empty()) return {};
  if (limit == 0) limit = default_limit_;

  const Word* indexed_end = words_.data() + indexed_;
  const Word* begin = std::lower_bound(words_.data(), indexed_end, std::string_view(key), KeyLess{});
  const Word* end =
      std::partition_point(begin, indexed_end, [&](const Word& w) { return w.key().starts_with(key); });
  if (begin == end) return typo_fallback(key, limit);

  auto better = [](const Word* a, const Word* b) {
    if (a->priority != b->priority) return a->priority;
    if (a->chars != b->chars) return a->chars < b->chars;
    return a->text() < b->text();
  };

  // Keep the best `limit` entries in a heap whose top is the worst kept one.
  std::vector<const Word*> best;
  const auto total = static_cast<std::size_t>(end - begin);
  best.reserve(std::min(limit, total));
  for (const Word* e = begin; e != end; ++e) {
    if (best.size() < limit) {
      best.push_back(e);
      std::push_heap(best.begin(), best.end(), better);
    } else if (limit > 0 && better(e, best.front())) {
      std::pop_heap(best.begin(), best.end(), better);
      best.back() = e;
      std::push_heap(best.begin(), best.end(), better);
    }
  }
  std::sort_heap(best.begin(), best.end(), better);

  std::vector<std::string> out;
  out.reserve(best.size());
  for (const Word* e : best) {
    if (out.empty() || out.back() != e->text()) out.emplace_back(e->text());
  }
  return out;
}

std::vector<std::string> SuggestionEngine::typo_fallback(const std::string& key, std::size_t limit) const {
  const std::u32string p = unicode::decode_utf8(key);
  const std::size_t n = p.size();
  if (n <= 3) return {};
  const std::size_t max_distance = n <= 6 ? 1 : 2;

  struct Candidate {
    std::size_t distance;
    int first_differs;
    std::uint32_t chars;
    const std::string* word;
  };
  std::vector<Candidate> candidates;
  for (const PriorityEntry& entry : priority_list_) {
    const std::u32string& k = entry.key_chars;
    const std::size_t gap = n > k.size() ? n - k.size() : k.size() - n;
    if (gap > max_distance) continue;
    const std::size_t d = osa_with_bound(p, k, max_distance);
    if (d == 0 || d > max_distance) continue;
    const int first_differs = !k.empty() && p.front() == k.front() ? 0 : 1;
    candidates.push_back(Candidate{d, first_differs, entry.word_chars, &entry.word});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.distance, a.first_differs, a.chars, *a.word) <
           std::tie(b.distance, b.first_differs, b.chars, *b.word);
  });

  std::vector<std::string> out;
  const std::string* last = nullptr;
  for (const Candidate& c : candidates) {
    if (c.distance != candidates.front().distance || out.size() >= limit) break;
    if (last != nullptr && *last == *c.word) continue;
    out.push_back(*c.word);
    last = c.word;
  }
  return out;
}

}  // namespace mvl_suggest
