/*
 * Walks a byte string one UTF-8 sequence at a time, with the length helper as the only validity
 * check. Validation stops at the first ill-formed sequence. The lossy copy and the character count
 * step past an ill-formed sequence one byte at a time.
 */
#include "utf8_p.h"

#include <mvl_unicode/unicode.h>

namespace config_document::detail {

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  std::size_t end = i;
  bool valid;
  unicode::decode_next(s, end, valid);
  // The length is how far decode_next moved `end`. An ill-formed sequence gives 0, which each
  // caller below treats as a single bad byte.
  return valid ? end - i : 0;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_sequence_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string lossy_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_sequence_length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t count_chars(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_sequence_length(s, i);
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

}  // namespace config_document::detail
