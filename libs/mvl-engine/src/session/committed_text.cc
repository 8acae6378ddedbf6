// The committed text where expansions meet it: an expansion goes into both
// copies, and a cross-word expansion measures on the field's copy what it
// deletes of the composed one, a whole number of grapheme clusters.
#include <optional>
#include <string>
#include <string_view>

#include "mvl_engine/ime_session.h"
#include "mvl_unicode/text.h"
#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_engine {

void ImeSession::CommittedText::append_written(std::u32string_view written) {
  append(session_text::composed(written), written);
}

// Decomposing never shortens a character, so walking back from the end there
// is one place at most where the end of `shown` decomposes to as many
// characters as the end of `text`: that end is the candidate.
std::optional<std::size_t> ImeSession::CommittedText::shown_length(
    std::size_t chars, std::u32string_view word, std::optional<char32_t> sep,
    std::optional<std::u32string_view> lead) const {
  if (chars == 0 || chars > text.size()) return std::nullopt;
  const std::u32string want = unicode::nfd(std::u32string_view(text).substr(text.size() - chars));
  const std::u32string_view field(shown);
  std::size_t s = field.size();
  std::size_t decomposed = 0;
  while (s > 0 && decomposed < want.size()) {
    --s;
    decomposed += unicode::nfd(field.substr(s, 1)).size();
  }
  const std::u32string_view part = field.substr(s);
  if (decomposed != want.size() || unicode::nfd(part) != want) return std::nullopt;
  // The clusters are judged on as much of the field as is known.
  std::u32string known(lead.value_or(std::u32string_view()));
  const std::size_t start = known.size() + s;
  known += field;
  if (start == 0 ? unicode::continues_grapheme(field[0]) : !unicode::is_grapheme_break(known, start)) {
    // Where nothing is known before the match, a mark or a jamo at its start
    // belongs to whatever stands there.
    return std::nullopt;
  }
  if (sep) {
    // From a cluster boundary on, the clusters are those of a text starting there.
    std::u32string after(part);
    after += word;
    after.push_back(*sep);
    if (!unicode::is_grapheme_break(after, after.size() - 1)) return std::nullopt;
  }
  return part.size();
}

}  // namespace mvl_engine
