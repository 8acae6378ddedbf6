// The committed text where expansions meet it: an expansion goes into both
// copies, and a cross-word expansion measures on the field's copy what it
// deletes of the composed one.
#include <optional>
#include <string>
#include <string_view>

#include "mvl_engine/ime_session.h"
#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_engine {

void ImeSession::CommittedText::append_written(std::u32string_view written) {
  append(session_text::composed(written), written);
}

// Walking back over both copies at once, each committed character is met as
// itself or in the output form; an expansion written in another equivalent
// form is met a cluster (a starter and the marks after it) at a time. None
// when the copies part, or when the count would end inside such a cluster.
std::optional<std::size_t> ImeSession::CommittedText::shown_length(std::size_t chars,
                                                                   UnicodeForm form) const {
  if (chars > text.size()) return std::nullopt;
  const std::u32string_view all(text);
  const std::size_t stop = all.size() - chars;
  std::size_t s = shown.size();
  for (std::size_t t = all.size(); t > stop;) {
    const char32_t c = all[t - 1];
    const std::u32string_view before = std::u32string_view(shown).substr(0, s);
    if (before.ends_with(c)) {
      --s, --t;
      continue;
    }
    const std::u32string_view one(&c, 1);
    const std::u32string out = form == UnicodeForm::NFD ? unicode::nfd(one) : unicode::nfc(one);
    if (before.ends_with(out)) {
      s -= out.size(), --t;
      continue;
    }
    std::size_t p = s;
    while (p > 0 && unicode::combining_class(shown[p - 1]) != 0) --p;
    if (p == 0) return std::nullopt;
    --p;
    const std::u32string cluster = unicode::nfc(before.substr(p));
    if (cluster.size() > t - stop || !all.substr(0, t).ends_with(cluster)) return std::nullopt;
    s = p, t -= cluster.size();
  }
  return shown.size() - s;
}

}  // namespace mvl_engine
