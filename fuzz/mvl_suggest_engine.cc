// Any priority words, word text and prefix: suggestions are known words, at
// most the limit, without repeats, completions start with the prefix's key,
// and the search key agrees with its plain definition. An engine over the
// index of another (as the built-in engine is over the index made at build
// time) answers the same, before and after a change gives it its own copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "index_p.h"
#include "mvl_suggest/suggestion_engine.h"
#include "mvl_unicode/unicode.h"

using namespace mvl_suggest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t limit = data[0] & 0x0F;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // Three parts separated by NUL: priority words, other words, prefix.
  const std::size_t a = rest.find('\0');
  const std::string_view priority = rest.substr(0, a);
  rest = a == std::string_view::npos ? std::string_view() : rest.substr(a + 1);
  const std::size_t b = rest.find('\0');
  const std::string_view words = rest.substr(0, b);
  const std::string_view prefix = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);

  SuggestionEngine engine(data[0] >> 4);
  engine.add_priority(split_words(priority));
  engine.load_text(words);

  for (std::string_view t : {priority, words, prefix}) {
    if (search_key(t) != unicode::to_lower(remove_diacritics(t))) std::abort();
  }
  const std::vector<std::string_view> keys = engine.sorted_keys();
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (!(keys[i - 1] < keys[i])) std::abort();
  }

  const std::vector<std::string> got = engine.suggest(prefix, limit);
  const std::size_t cap = limit == 0 ? engine.default_limit() : limit;
  if (got.size() > cap) std::abort();
  std::set<std::string> seen;
  const std::string key = search_key(trim(prefix));
  bool completions = !got.empty() && search_key(got.front()).starts_with(key);
  for (const std::string& w : got) {
    if (!engine.contains(w) || !seen.insert(w).second) std::abort();
    if (completions && !search_key(w).starts_with(key)) std::abort();
    if (!completions && !engine.is_priority(w)) std::abort();
  }

  const detail::Index index = engine.index();
  SuggestionEngine over(engine.default_limit(), index);
  if (over.suggest(prefix, limit) != got || over.word_count() != engine.word_count()) std::abort();
  for (std::string_view w : split_words(words)) {
    if (over.contains(w) != engine.contains(w) || over.is_priority(w) != engine.is_priority(w)) std::abort();
  }
  over.load_text(priority);  // nothing new: only the copy
  if (over.suggest(prefix, limit) != got || over.sorted_keys() != keys) std::abort();
  return 0;
}
