#include "mvl_suggest/default_engine.h"

#include <algorithm>

#include "mvl_suggest/word_lists.h"

namespace mvl_embedded {
extern const std::string_view SUGGEST_VIETNAMESE_PRIORITY;
extern const std::string_view SUGGEST_ENGLISH_PRIORITY;
extern const std::string_view SUGGEST_VIETNAMESE_SYLLABLES;
extern const std::string_view SUGGEST_ENGLISH_WORDS;
}  // namespace mvl_embedded

namespace mvl_suggest {

namespace word_lists {
std::string_view vietnamese_priority() { return mvl_embedded::SUGGEST_VIETNAMESE_PRIORITY; }
std::string_view english_priority() { return mvl_embedded::SUGGEST_ENGLISH_PRIORITY; }
std::string_view vietnamese_syllables() { return mvl_embedded::SUGGEST_VIETNAMESE_SYLLABLES; }
std::string_view english_words() { return mvl_embedded::SUGGEST_ENGLISH_WORDS; }
}  // namespace word_lists

SuggestionEngine build_default_engine() {
  SuggestionEngine engine(8);
  const std::vector<std::string_view> vietnamese = split_words(word_lists::vietnamese_priority());
  engine.add_priority(vietnamese);
  const std::vector<std::string_view> english = split_words(word_lists::english_priority());
  engine.add_priority(english);
  // The same as load_text of each bulk list, with one rebuild instead of two.
  // Both lists hold one word a line.
  const std::string_view bulk[] = {word_lists::vietnamese_syllables(), word_lists::english_words()};
  std::size_t lines = 0;
  for (std::string_view list : bulk)
    lines += static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
  engine.reserve(lines);
  for (std::string_view list : bulk) {
    while (!list.empty()) {
      const std::size_t end = list.find('\n');
      engine.insert_word(list.substr(0, end));
      list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
  }
  engine.rebuild();
  return engine;
}

namespace default_engine {
const SuggestionEngine& LazyEngine::get() const {
  static const SuggestionEngine engine = build_default_engine();
  return engine;
}
}  // namespace default_engine

}  // namespace mvl_suggest
