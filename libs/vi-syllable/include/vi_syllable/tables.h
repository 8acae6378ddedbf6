// The written onsets, vowel clusters and codas of Vietnamese syllables, and the
// lookup sets derived from them (at build time; tables() reads them once per
// process).
//
// All texts are lower case and composed (NFC); every prefix or length counts
// scalar values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vi_syllable {

inline constexpr std::u32string_view VOWELS = U"aăâeêioôơuưy";
inline constexpr std::u32string_view FRONT_VOWELS = U"eêiy";
inline constexpr std::u32string_view MARKED_VOWELS = U"ăâêôơư";

inline constexpr std::array<std::u32string_view, 25> ONSETS = {
    U"ngh", U"ng", U"nh", U"gh", U"kh", U"ph", U"th", U"tr", U"ch", U"b", U"c", U"d", U"đ",
    U"g",   U"h",  U"k",  U"l",  U"m",  U"n",  U"p",  U"r",  U"s",  U"t", U"v", U"x"};

// Onsets that parsing recognises by rules of their own.
inline constexpr std::array<std::u32string_view, 2> EXTRA_ONSETS = {U"gi", U"qu"};

// Vowel clusters that may end a syllable.
inline constexpr std::array<std::u32string_view, 45> OPEN_CLUSTERS = {
    U"a",   U"e",   U"ê",   U"i",   U"o",   U"ô",   U"ơ",   U"u",   U"ư",  U"y",   U"ai",  U"ao",
    U"au",  U"ay",  U"âu",  U"ây",  U"eo",  U"êu",  U"ia",  U"iu",  U"oa", U"oe",  U"oi",  U"ôi",
    U"ơi",  U"ua",  U"uê",  U"ui",  U"uy",  U"ưa",  U"ưi",  U"ưu",  U"uơ", U"iêu", U"yêu", U"oai",
    U"oay", U"oao", U"oeo", U"uây", U"uôi", U"ươi", U"ươu", U"uya", U"uyu"};

// Vowel clusters that may stand before a coda.
inline constexpr std::array<std::u32string_view, 23> CLOSED_CLUSTERS = {
    U"a",  U"ă",  U"â",  U"e",  U"ê",  U"i",  U"o",  U"ô",  U"ơ",  U"u",   U"ư", U"oa",
    U"oă", U"oe", U"uâ", U"uê", U"uy", U"iê", U"yê", U"uô", U"ươ", U"uyê", U"oo"};

inline constexpr std::array<std::u32string_view, 8> CODAS = {U"c",  U"ch", U"m", U"n",
                                                             U"ng", U"nh", U"p", U"t"};
// CODAS plus "k", for the allow_coda_k option.
inline constexpr std::array<std::u32string_view, 9> CODAS_K = {U"c",  U"ch", U"m", U"n", U"ng",
                                                               U"nh", U"p",  U"t", U"k"};
inline constexpr std::array<std::u32string_view, 4> STOPS = {U"c", U"ch", U"p", U"t"};
inline constexpr std::array<std::u32string_view, 5> STOPS_K = {U"c", U"ch", U"p", U"t", U"k"};

// The only clusters allowed before the codas "ch" and "nh".
inline constexpr std::array<std::u32string_view, 6> CH_NH_CLUSTERS = {U"a", U"ê", U"i", U"oa", U"uê", U"uy"};

// A small set of texts kept sorted; lookups take a view and never allocate.
class TextSet {
 public:
  TextSet() = default;
  TextSet(std::initializer_list<std::u32string_view> texts);

  void insert(std::u32string_view text);
  void insert_all(const TextSet& other);
  bool contains(std::u32string_view text) const;
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const TextSet&) const = default;

 private:
  std::vector<std::u32string> items_;
  // The items that pack into a number (see pack() in tables_build.cc), sorted.
  std::vector<std::uint64_t> packed_;
};

// A small map from a text to a TextSet, kept sorted by key.
class TextMap {
 public:
  // The set under key, created empty when the key is new.
  TextSet& operator[](std::u32string_view key);
  // Null when the key is absent.
  const TextSet* find(std::u32string_view key) const;
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<std::u32string, TextSet>> entries_;
};

struct SyllableTables {
  TextSet onset_prefixes;     // every prefix of ONSETS and EXTRA_ONSETS
  TextSet open_exact;         // OPEN_CLUSTERS
  TextSet closed_exact;       // CLOSED_CLUSTERS
  TextSet ch_nh_exact;        // CH_NH_CLUSTERS
  TextSet relaxed_prefixes;   // relax of every prefix of every open and closed cluster
  TextMap coda_prefix_map;    // coda prefix -> relaxed closed clusters allowed before it
  TextMap coda_prefix_map_k;  // coda_prefix_map plus "k" -> every relaxed closed cluster
};

// The process-wide tables, filled on the first call from the sets the build
// derived (thread-safe) and read-only afterwards; the reference stays valid
// until the process ends.
const SyllableTables& tables();

// The non-empty prefixes of text, shortest first; none for an empty text.
std::vector<std::u32string> prefixes(std::u32string_view text);

// Every spelling of text in which any selection of its marked vowels is replaced
// by the bare letter (ă â -> a, ê -> e, ô ơ -> o, ư -> u), text itself included.
TextSet relax(std::u32string_view text);

}  // namespace vi_syllable
