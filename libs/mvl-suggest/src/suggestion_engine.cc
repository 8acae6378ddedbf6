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
  if (is_ascii(text)) {
    std::string key(text);
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }
  return unicode::encode_utf8(unicode::to_lower(strip_marks(unicode::decode_utf8(text))));
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < text.size()) {
    std::size_t len = 1;
    const auto byte = static_cast<unsigned char>(text[pos]);
    const char32_t c = byte < 0x80 ? byte : next_char(text, pos, len);
    if (is_white_space(c)) {
      if (start != std::string_view::npos) {
        words.push_back(text.substr(start, pos - start));
        start = std::string_view::npos;
      }
    } else if (start == std::string_view::npos) {
      start = pos;
    }
    pos += len;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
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

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t len = 0;
    next_char(text, pos, len);
    pos += len;
    ++n;
  }
  return n;
}

std::size_t osa_distance(std::u32string_view a, std::u32string_view b) {
  const std::size_t q = b.size();
  std::vector<std::size_t> before(q + 1), prev(q + 1), cur(q + 1);
  for (std::size_t j = 0; j <= q; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= q; ++j) {
      std::size_t best = std::min(prev[j] + 1, cur[j - 1] + 1);
      best = std::min(best, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, before[j - 2] + 1);
      }
      cur[j] = best;
    }
    std::swap(before, prev);
    std::swap(prev, cur);
  }
  return prev[q];
}

SuggestionEngine::SuggestionEngine(std::size_t default_limit) : default_limit_(default_limit) {}

bool SuggestionEngine::contains(std::string_view word) const { return words_.find(word) != words_.end(); }

bool SuggestionEngine::is_priority(std::string_view word) const {
  return priority_.find(word) != priority_.end();
}

bool SuggestionEngine::insert_trimmed(std::string_view word) {
  if (words_.find(word) != words_.end()) return false;
  std::string stored = is_ascii(word) ? std::string(word) : unicode::sanitize_utf8(word);
  WordInfo info{search_key(stored), static_cast<std::uint32_t>(char_count(stored))};
  return words_.emplace(std::move(stored), std::move(info)).second;
}

bool SuggestionEngine::insert_word(std::string_view word) {
  word = trim(word);
  return !word.empty() && insert_trimmed(word);
}

void SuggestionEngine::add_priority(std::initializer_list<std::string_view> words) {
  add_priority(std::span<const std::string_view>(words.begin(), words.size()));
}

void SuggestionEngine::add_priority(std::span<const std::string_view> words) {
  // A rebuild per new word gives the same result as one rebuild at the end,
  // since nothing reads the index in between.
  bool grown = false;
  for (std::string_view text : words) {
    std::string_view word = trim(text);
    if (word.empty()) continue;
    std::string stored = is_ascii(word) ? std::string(word) : unicode::sanitize_utf8(word);
    priority_.insert(stored);
    grown |= insert_trimmed(stored);
  }
  if (grown) {
    rebuild();
  } else {
    rebuild_priority();
  }
}

void SuggestionEngine::load_text(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  words_.reserve(words_.size() + words.size());
  bool grown = false;
  for (std::string_view word : words) grown |= insert_trimmed(word);
  if (grown) rebuild();
}

void SuggestionEngine::rebuild() {
  struct Item {
    const std::string* key;
    const std::string* word;
    std::uint32_t chars;
  };
  std::vector<Item> order;
  order.reserve(words_.size());
  for (const auto& [word, info] : words_) order.push_back(Item{&info.key, &word, info.chars});
  std::sort(order.begin(), order.end(), [](const Item& a, const Item& b) {
    const int c = a.key->compare(*b.key);
    return c != 0 ? c < 0 : *a.word < *b.word;
  });
  entries_.clear();
  entries_.reserve(order.size());
  sorted_keys_.clear();
  key_start_.clear();
  for (const Item& item : order) {
    if (sorted_keys_.empty() || sorted_keys_.back() != *item.key) {
      sorted_keys_.emplace_back(*item.key);
      key_start_.push_back(static_cast<std::uint32_t>(entries_.size()));
    }
    entries_.push_back(Entry{item.word, item.chars, false});
  }
  key_start_.push_back(static_cast<std::uint32_t>(entries_.size()));
  rebuild_priority();
}

void SuggestionEngine::rebuild_priority() {
  rebuild_priority_list();
  mark_priority_entries();
}

void SuggestionEngine::rebuild_priority_list() {
  priority_list_.clear();
  priority_list_.reserve(priority_.size());
  for (const std::string& word : priority_) {
    std::string key = search_key(word);
    std::u32string key_chars = unicode::decode_utf8(key);
    priority_list_.push_back(
        PriorityEntry{std::move(key), word, std::move(key_chars), static_cast<std::uint32_t>(char_count(word))});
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

void SuggestionEngine::mark_priority_entries() {
  for (Entry& e : entries_) e.priority = priority_.find(*e.word) != priority_.end();
}

std::vector<std::string_view> SuggestionEngine::words_for_key(std::string_view key) const {
  auto it = std::lower_bound(sorted_keys_.begin(), sorted_keys_.end(), key);
  std::vector<std::string_view> out;
  if (it == sorted_keys_.end() || *it != key) return out;
  auto i = static_cast<std::size_t>(it - sorted_keys_.begin());
  for (std::uint32_t e = key_start_[i]; e < key_start_[i + 1]; ++e) out.emplace_back(*entries_[e].word);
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

  const auto first = std::lower_bound(sorted_keys_.begin(), sorted_keys_.end(), key);
  const auto last = std::partition_point(first, sorted_keys_.end(),
                                         [&](std::string_view k) { return k.starts_with(key); });
  if (first == last) return typo_fallback(key, limit);

  const Entry* begin = entries_.data() + key_start_[static_cast<std::size_t>(first - sorted_keys_.begin())];
  const Entry* end = entries_.data() + key_start_[static_cast<std::size_t>(last - sorted_keys_.begin())];
  auto better = [](const Entry* a, const Entry* b) {
    if (a->priority != b->priority) return a->priority;
    if (a->chars != b->chars) return a->chars < b->chars;
    return *a->word < *b->word;
  };

  // Keep the best `limit` entries in a heap whose top is the worst kept one.
  std::vector<const Entry*> best;
  const auto total = static_cast<std::size_t>(end - begin);
  best.reserve(std::min(limit, total));
  for (const Entry* e = begin; e != end; ++e) {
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
  for (const Entry* e : best) {
    if (out.empty() || out.back() != *e->word) out.push_back(*e->word);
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
    const std::size_t d = osa_distance(p, k);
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
