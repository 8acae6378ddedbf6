/*
 * Builds an engine from the priority lists first. It then inserts each line of both bulk lists
 * without indexing and indexes them all with one rebuild.
 */
#include "built_in_p.h"

#include <algorithm>
#include <vector>

namespace mvl_suggest {

SuggestionEngine build_engine(const BuiltInLists& lists) {
  SuggestionEngine engine(BUILT_IN_LIMIT);
  const std::vector<std::string_view> vietnamese = split_words(lists.vietnamese_priority);
  engine.add_priority(vietnamese);
  const std::vector<std::string_view> english = split_words(lists.english_priority);
  engine.add_priority(english);
  // The same as load_text of each bulk list, with one rebuild instead of two.
  const std::string_view bulk[] = {lists.vietnamese_syllables, lists.english_words};
  std::size_t lines = 0;
  for (std::string_view list : bulk)
    lines += static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
  engine.reserve(lines);
  for (std::string_view list : bulk) {
    while (!list.empty()) {
      const std::size_t end = list.find('\n');
      engine.insert_word(list.substr(0, end));
      // For a last line without a line feed, end + 1 would wrap to 0 and never shrink the list, so
      // the whole rest is dropped instead.
      list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
  }
  engine.rebuild();
  return engine;
}

}  // namespace mvl_suggest
