// The charset tables as charset_tablegen writes them at build time from the
// embedded "charsets.json": constant data, nothing to build at run time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "charset/byte_form_p.h"

namespace mvl_core::charset::generated {

struct LetterCode {
  char32_t letter;
  std::string_view code;  // UTF-8
};

struct CodeLetter {
  std::u32string_view code;
  char32_t letter;
};

// One charset of the document, in the order of CharsetTables (sorted by key).
struct Charset {
  std::string_view key;
  std::string_view name;
  std::span<const LetterCode> encode;  // Table::map
  std::span<const CodeLetter> decode;  // DecodeTable::map
  std::span<const char32_t> first_chars;
  std::size_t max_len;
};

extern const std::span<const Charset> CHARSETS;
// The single-byte charsets whose tables allow the direct path.
extern const std::span<const detail::ByteForm> BYTE_FORMS;

}  // namespace mvl_core::charset::generated
