#include "mvl_engine/testing.h"
#include "mvl_unicode/unicode.h"

namespace mvl_embedded {
extern const std::string_view default_english_words;
extern const std::string_view default_vietnamese_words;
}  // namespace mvl_embedded

namespace mvl_engine {
namespace {

void add_words(std::unordered_set<std::string>& set, std::string_view text) {
  std::u32string chars = unicode::decode_utf8(text);
  std::u32string word;
  for (char32_t c : chars) {
    if (unicode::is_white_space(c)) {
      if (!word.empty()) set.insert(unicode::encode_utf8(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) set.insert(unicode::encode_utf8(word));
}

}  // namespace

std::string_view default_english_words() { return mvl_embedded::default_english_words; }
std::string_view default_vietnamese_words() { return mvl_embedded::default_vietnamese_words; }

WordListDictionary WordListDictionary::from_text(std::string_view english, std::string_view vietnamese) {
  WordListDictionary d;
  add_words(d.english_, english);
  add_words(d.vietnamese_, vietnamese);
  return d;
}

WordListDictionary WordListDictionary::defaults() {
  static const WordListDictionary lists = from_text(default_english_words(), default_vietnamese_words());
  return lists;
}

bool WordListDictionary::is_english(std::string_view word) const {
  return english_.count(std::string(word)) != 0;
}

bool WordListDictionary::is_vietnamese(std::string_view word) const {
  return vietnamese_.count(std::string(word)) != 0;
}

}  // namespace mvl_engine
