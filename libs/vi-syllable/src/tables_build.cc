// The lookup sets derived from the syllable lists, and the text sets they are
// made of. The build-time generator runs build_tables(); the library reads
// what it wrote (tables.cc).
#include <algorithm>

#include "tables_p.h"
#include "vi_syllable/tables.h"

namespace vi_syllable {

namespace {

char32_t bare_letter(char32_t c) {
  switch (c) {
    case U'ă':
    case U'â': return U'a';
    case U'ê': return U'e';
    case U'ô':
    case U'ơ': return U'o';
    case U'ư': return U'u';
    default: return c;
  }
}

template <typename List>
void insert_prefixes(TextSet& set, const List& texts) {
  for (std::u32string_view text : texts) {
    for (const std::u32string& p : prefixes(text)) set.insert(p);
  }
}

template <typename List>
TextSet set_of(const List& texts) {
  TextSet set;
  for (std::u32string_view text : texts) set.insert(text);
  return set;
}

}  // namespace

namespace detail {

// The exact sets hold whole clusters as listed, while relaxed_prefixes and the coda maps also hold
// spellings with marks left off and partial clusters, so text typed so far can be matched before
// its marks are added.
SyllableTables build_tables() {
  SyllableTables t;
  insert_prefixes(t.onset_prefixes, ONSETS);
  insert_prefixes(t.onset_prefixes, EXTRA_ONSETS);
  t.open_exact = set_of(OPEN_CLUSTERS);
  t.closed_exact = set_of(CLOSED_CLUSTERS);
  t.ch_nh_exact = set_of(CH_NH_CLUSTERS);

  auto add_relaxed_prefixes = [&](const auto& clusters) {
    for (std::u32string_view cluster : clusters) {
      // Each prefix of each cluster adds all its relaxed spellings; for "ươ" the prefix "ư" adds
      // "ư" and "u", and "ươ" adds "ươ", "ưo", "uơ" and "uo".
      for (const std::u32string& p : prefixes(cluster)) t.relaxed_prefixes.insert_all(relax(p));
    }
  };
  add_relaxed_prefixes(OPEN_CLUSTERS);
  add_relaxed_prefixes(CLOSED_CLUSTERS);

  for (std::u32string_view coda : CODAS) {
    const bool ch_nh = coda == U"ch" || coda == U"nh";
    for (std::u32string_view cluster : CLOSED_CLUSTERS) {
      // Codas ch and nh accept only the clusters in ch_nh_exact; every other coda accepts each
      // closed cluster.
      if (ch_nh && !t.ch_nh_exact.contains(cluster)) continue;
      const TextSet relaxed = relax(cluster);
      // Every prefix of the coda is a key, so a coda still being typed is found by its first
      // letters; keys are shared between codas, so "c" holds the union of what c and ch allow and
      // "n" that of n, ng and nh.
      for (const std::u32string& p : prefixes(coda)) t.coda_prefix_map[p].insert_all(relaxed);
    }
  }

  // The k variant is a copy of the main map plus one key, "k", that accepts every relaxed closed
  // cluster; the main map has no "k" key.
  t.coda_prefix_map_k = t.coda_prefix_map;
  TextSet& k = t.coda_prefix_map_k[U"k"];
  for (std::u32string_view cluster : CLOSED_CLUSTERS) k.insert_all(relax(cluster));
  return t;
}

}  // namespace detail

namespace {

// A text of at most four characters below U+8000 as one number: its length,
// then its characters at 15 bits each. Texts of the syllable tables are all
// this short, so a look-up compares numbers instead of strings.
constexpr std::uint64_t NOT_PACKED = ~std::uint64_t{0};

// A length of at most 4 takes 3 bits and four characters 60 more, so bit 63 stays clear and a
// packed key never equals NOT_PACKED. Example: "ng" becomes ((2 << 15 | 'n') << 15) | 'g'.
std::uint64_t pack(std::u32string_view text) {
  if (text.size() > 4) return NOT_PACKED;
  std::uint64_t key = text.size();
  for (char32_t c : text) {
    if (c >= 0x8000) return NOT_PACKED;
    key = (key << 15) | c;
  }
  return key;
}

}  // namespace

TextSet::TextSet(std::initializer_list<std::u32string_view> texts) {
  for (std::u32string_view text : texts) insert(text);
}

// Keeps items_ ordered by length, then by value, and packed_ in numeric order; a text already
// present is added to neither, so each vector holds each text once.
void TextSet::insert(std::u32string_view text) {
  auto it = std::lower_bound(items_.begin(), items_.end(), text,
                             [](const std::u32string& a, std::u32string_view b) {
                               return a.size() != b.size() ? a.size() < b.size() : a < b;
                             });
  if (it == items_.end() || *it != text) items_.emplace(it, text);
  // A text that packs is also stored as a number, and contains answers such texts from packed_
  // alone, so both vectors must be filled by this method.
  if (const std::uint64_t key = pack(text); key != NOT_PACKED) {
    auto at = std::lower_bound(packed_.begin(), packed_.end(), key);
    if (at == packed_.end() || *at != key) packed_.insert(at, key);
  }
}

void TextSet::insert_all(const TextSet& other) {
  for (const std::u32string& text : other) insert(text);
}

// Short texts below U+8000 are answered by a binary search over numbers; others fall back to a
// binary search over items_ using the same length-first order insert keeps.
bool TextSet::contains(std::u32string_view text) const {
  if (const std::uint64_t key = pack(text); key != NOT_PACKED) {
    return std::binary_search(packed_.begin(), packed_.end(), key);
  }
  // Texts are at most a few characters: compare the length first.
  auto it = std::lower_bound(items_.begin(), items_.end(), text,
                             [](const std::u32string& a, std::u32string_view b) {
                               return a.size() != b.size() ? a.size() < b.size() : a < b;
                             });
  return it != items_.end() && *it == text;
}

// Entries stay sorted by key in plain string order; a missing key is inserted with an empty set in
// its place and returned, so writing through the result fills the map.
TextSet& TextMap::operator[](std::u32string_view key) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const auto& entry, std::u32string_view k) { return entry.first < k; });
  if (it == entries_.end() || it->first != key) it = entries_.emplace(it, std::u32string(key), TextSet{});
  return it->second;
}

// Returns nullptr for a key that has no entry rather than adding one, so a look-up never changes
// the map.
const TextSet* TextMap::find(std::u32string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const auto& entry, std::u32string_view k) { return entry.first < k; });
  return it != entries_.end() && it->first == key ? &it->second : nullptr;
}

// Prefixes are counted in characters, shortest first, without the empty prefix; an empty text
// gives an empty list.
std::vector<std::u32string> prefixes(std::u32string_view text) {
  std::vector<std::u32string> out;
  out.reserve(text.size());
  for (std::size_t n = 1; n <= text.size(); ++n) out.emplace_back(text.substr(0, n));
  return out;
}

// Starts from one empty form and, for each character, extends every form with it and, when
// bare_letter changes it, also with the bare letter, so n marked letters give 2^n forms and an
// empty text gives a set holding only the empty text.
TextSet relax(std::u32string_view text) {
  std::vector<std::u32string> forms{std::u32string()};
  for (char32_t c : text) {
    const char32_t bare = bare_letter(c);
    std::vector<std::u32string> next;
    next.reserve(forms.size() * 2);
    for (const std::u32string& x : forms) {
      next.push_back(x + c);
      if (bare != c) next.push_back(x + bare);
    }
    forms = std::move(next);
  }
  TextSet set;
  for (const std::u32string& form : forms) set.insert(form);
  return set;
}

}  // namespace vi_syllable
