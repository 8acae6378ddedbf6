// The process-wide syllable tables, filled from the sets the build generated.
#include "generated_p.h"
#include "vi_syllable/tables.h"

namespace vi_syllable {

namespace {

void fill(TextSet& set, generated::Texts texts) {
  // In TextSet order already: every insert lands at the end.
  for (std::u32string_view text : texts) set.insert(text);
}

void fill(TextMap& map, std::span<const generated::MapEntry> entries) {
  for (const generated::MapEntry& e : entries) fill(map[e.key], e.texts);
}

}  // namespace

const SyllableTables& tables() {
  // Function-local statics are initialised exactly once; concurrent first callers
  // wait for the build to finish.
  static const SyllableTables T = [] {
    SyllableTables t;
    fill(t.onset_prefixes, generated::ONSET_PREFIXES);
    fill(t.open_exact, generated::OPEN_EXACT);
    fill(t.closed_exact, generated::CLOSED_EXACT);
    fill(t.ch_nh_exact, generated::CH_NH_EXACT);
    fill(t.relaxed_prefixes, generated::RELAXED_PREFIXES);
    fill(t.coda_prefix_map, generated::CODA_PREFIX_MAP);
    fill(t.coda_prefix_map_k, generated::CODA_PREFIX_MAP_K);
    return t;
  }();
  return T;
}

}  // namespace vi_syllable
