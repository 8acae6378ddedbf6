// The tables behind mvl_core::charset, built from the embedded "charsets.json".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace mvl_core::charset {

// Hash and equality that let a std::u32string key be looked up by a view.
struct U32Hash {
  using is_transparent = void;
  std::size_t operator()(std::u32string_view s) const noexcept { return std::hash<std::u32string_view>{}(s); }
};
struct U32Equal {
  using is_transparent = void;
  bool operator()(std::u32string_view a, std::u32string_view b) const noexcept { return a == b; }
};

// What encoding writes: letter -> code (UTF-8 text of byte characters or ASCII).
struct Table {
  std::string name;
  std::unordered_map<char32_t, std::string> map;
};

// What decoding reads: code -> letter. A code shared by a capital and its small
// letter reads as the small letter; other shared codes are left out.
struct DecodeTable {
  std::unordered_map<std::u32string, char32_t, U32Hash, U32Equal> map;
  std::unordered_set<char32_t> first_chars;  // first character of every code
  std::size_t max_len = 0;                   // longest code, in characters
};

// Keyed by the charset key as the document spells it.
struct CharsetTables {
  std::map<std::string, Table, std::less<>> encoders;
  std::map<std::string, DecodeTable, std::less<>> decoders;
};

// Thrown when the document is not one valid JSON value; what() starts with
// "charsets.json hỏng". Left uncaught it stops the process with that message.
class BrokenDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the tables from a document text. Throws BrokenDocument for invalid
// JSON; a valid document with missing or mistyped parts gives fewer tables.
CharsetTables build_tables(std::string_view document);

// The process-wide tables of the embedded document, which the build read with
// build_tables (a broken document fails the build); filled on the first call
// from that constant data (thread-safe). The byte conversions do not need them.
const CharsetTables& tables();

}  // namespace mvl_core::charset
