/*
 * Hands out one engine over the build-time index, constructed on the first get() call and reused
 * afterwards.
 */
#include "mvl_suggest/default_engine.h"

#include "built_in_p.h"
#include "index_p.h"

namespace mvl_suggest::default_engine {

const SuggestionEngine& LazyEngine::get() const {
  static const SuggestionEngine engine(BUILT_IN_LIMIT, generated::BUILT_IN);
  return engine;
}

}  // namespace mvl_suggest::default_engine
