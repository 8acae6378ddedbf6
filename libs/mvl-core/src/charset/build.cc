// Building the charset tables from a "charsets.json" document. The build-time
// generator runs this on the embedded document; the tests run it on others.
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mvl_core/charset_tables.h"

namespace mvl_core::charset {
namespace {

// Positions where RFC 1456 VISCII has capitals of its own, while the document
// gives those capitals the code of their small letter: decoding reads them back.
constexpr std::pair<char32_t, char32_t> VISCII_EXTRA_CODES[] = {
    {0x02, 0x1EB2}, {0x05, 0x1EB4}, {0x06, 0x1EAA}, {0x14, 0x1EF6},
    {0x19, 0x1EF8}, {0x1E, 0x1EF4}, {0xA0, 0x00D5},
};

// A code read back to one letter, or nothing when letters other than a capital
// and its own small letter share it.
std::optional<char32_t> decoded_letter(std::vector<char32_t> letters) {
  if (letters.size() == 1) return letters[0];
  if (letters.size() != 2 || unicode::to_lower(letters[0]) != unicode::to_lower(letters[1]))
    return std::nullopt;
  std::sort(letters.begin(), letters.end());
  bool first_lower = unicode::is_lowercase(letters[0]);
  bool second_lower = unicode::is_lowercase(letters[1]);
  return first_lower || !second_lower ? letters[0] : letters[1];
}

DecodeTable build_decode_table(const Table& table, bool viscii) {
  std::unordered_map<std::u32string, std::vector<char32_t>> groups;
  for (const auto& [letter, code] : table.map) {
    if (!code.empty()) groups[unicode::decode_utf8(code)].push_back(letter);
  }
  DecodeTable out;
  for (auto& [code, letters] : groups) {
    if (auto letter = decoded_letter(std::move(letters))) out.map.emplace(code, *letter);
  }
  if (viscii) {
    for (auto [code, letter] : VISCII_EXTRA_CODES) out.map[std::u32string(1, code)] = letter;
  }
  for (const auto& [code, letter] : out.map) {
    out.first_chars.insert(code.front());
    out.max_len = std::max(out.max_len, code.size());
  }
  return out;
}

}  // namespace

CharsetTables build_tables(std::string_view document) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(document);
  } catch (const nlohmann::json::parse_error& e) {
    throw BrokenDocument(std::string("charsets.json hỏng: ") + e.what());
  }
  CharsetTables out;
  if (!doc.is_object()) return out;
  auto charsets = doc.find("charsets");
  if (charsets == doc.end() || !charsets->is_object()) return out;

  for (const auto& [key, entry] : charsets->items()) {
    Table table;
    table.name = key;
    if (entry.is_object()) {
      auto name = entry.find("name");
      if (name != entry.end() && name->is_string()) table.name = name->get<std::string>();
      auto map = entry.find("map");
      if (map != entry.end() && map->is_object()) {
        for (const auto& [letter, code] : map->items()) {
          if (letter.empty() || !code.is_string()) continue;
          table.map[unicode::decode_utf8(letter).front()] = code.get<std::string>();
        }
      }
    }
    out.decoders[key] = build_decode_table(table, key == "viscii");
    out.encoders[key] = std::move(table);
  }
  return out;
}

}  // namespace mvl_core::charset
