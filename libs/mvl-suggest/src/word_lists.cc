/*
 * Returns the four embedded word lists as views and builds the default engine from them, in the
 * order Vietnamese priority, English priority, Vietnamese syllables, English words.
 */
#include "mvl_suggest/word_lists.h"

#include "built_in_p.h"
#include "mvl_suggest/default_engine.h"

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
  return build_engine({word_lists::vietnamese_priority(), word_lists::english_priority(),
                       word_lists::vietnamese_syllables(), word_lists::english_words()});
}

}  // namespace mvl_suggest
