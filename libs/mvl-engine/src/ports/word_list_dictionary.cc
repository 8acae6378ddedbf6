/*
 * Answers whether a word is English or Vietnamese from two word lists. The built-in lists are
 * sorted spans searched by binary search. Lists given as text are split into words and kept in
 * hash sets, with ill-formed UTF-8 replaced. Words::contains checks both stores, so a word from
 * either source is found.
 */
#include <algorithm>

#include "mvl_engine/testing.h"
#include "mvl_unicode/text.h"
#include "mvl_unicode/unicode.h"
#include "ports/default_words_p.h"

namespace mvl_embedded {
extern const std::string_view default_english_words;
extern const std::string_view default_vietnamese_words;
}  // namespace mvl_embedded

namespace mvl_engine {
namespace {

void add_words(std::unordered_set<std::string>& set, std::string_view text) {
  unicode::for_each_word(text, [&](std::string_view word) { set.insert(unicode::sanitize_utf8(word)); });
}

}  // namespace

std::string_view default_english_words() { return mvl_embedded::default_english_words; }
std::string_view default_vietnamese_words() { return mvl_embedded::default_vietnamese_words; }

WordListDictionary WordListDictionary::from_text(std::string_view english, std::string_view vietnamese) {
  WordListDictionary d;
  add_words(d.english_.own, english);
  add_words(d.vietnamese_.own, vietnamese);
  return d;
}

WordListDictionary WordListDictionary::defaults() {
  WordListDictionary d;
  d.english_.sorted = default_words::ENGLISH;
  d.vietnamese_.sorted = default_words::VIETNAMESE;
  return d;
}

bool WordListDictionary::Words::contains(std::string_view word) const {
  // The binary search needs sorted to be ordered by the same byte comparison as string_view's
  // operator<. The hash set is keyed by std::string, so the word is copied for the lookup.
  return std::binary_search(sorted.begin(), sorted.end(), word) || own.count(std::string(word)) != 0;
}

bool WordListDictionary::is_english(std::string_view word) const { return english_.contains(word); }

bool WordListDictionary::is_vietnamese(std::string_view word) const { return vietnamese_.contains(word); }

}  // namespace mvl_engine
