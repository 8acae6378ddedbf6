// Building the charset tables from the embedded document, and the name lookups.
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "mvl_core/charset.h"
#include "mvl_core/charset_tables.h"

namespace mvl_embedded {
extern const std::string_view CHARSETS_JSON;
}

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

struct Alias {
  std::string_view name;
  std::string_view key;
};

// Accepted names after trimming and lower-casing; anything else is "unicode".
constexpr Alias ALIASES[] = {
    {"unicode", "unicode"},
    {"nfc", "unicode"},
    {"utf8", "unicode"},
    {"utf-8", "unicode"},
    {"unicode_nfd", "unicode_nfd"},
    {"nfd", "unicode_nfd"},
    {"decomposed", "unicode_nfd"},
    {"unicode tổ hợp", "unicode_nfd"},
    {"tcvn3", "tcvn3"},
    {"abc", "tcvn3"},
    {"tcvn3 (abc)", "tcvn3"},
    {"vni_windows", "vni_windows"},
    {"vni", "vni_windows"},
    {"vni windows", "vni_windows"},
    {"cp1258", "cp1258"},
    {"windows-1258", "cp1258"},
    {"windows 1258 codepage", "cp1258"},
    {"viqr", "viqr"},
    {"viscii", "viscii"},
    {"vps", "vps"},
    {"bkhcm1", "bkhcm1"},
    {"bkhcm 1", "bkhcm1"},
    {"bkhcm2", "bkhcm2"},
    {"bkhcm 2", "bkhcm2"},
    {"vietware_x", "vietware_x"},
    {"vietware x", "vietware_x"},
    {"vietware_full", "vietware_full"},
    {"vietware full", "vietware_full"},
    {"ncr_decimal", "ncr_decimal"},
    {"ncr", "ncr_decimal"},
    {"ncr decimal", "ncr_decimal"},
    {"ncr_hex", "ncr_hex"},
    {"ncr hex", "ncr_hex"},
    {"cstring_hex", "cstring_hex"},
    {"unicode c string hex", "cstring_hex"},
    {"cstring_decimal", "cstring_decimal"},
    {"unicode c string decimal", "cstring_decimal"},
};

constexpr std::string_view SINGLE_BYTE_KEYS[] = {
    "vps", "tcvn3", "viscii", "bkhcm1", "bkhcm2", "vietware_x", "vni_windows", "vietware_full",
};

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

const CharsetTables& tables() {
  static const CharsetTables TABLES = build_tables(mvl_embedded::CHARSETS_JSON);
  return TABLES;
}

std::string_view normalize(std::string_view name) {
  std::u32string lowered = unicode::to_lower(unicode::trim(unicode::decode_utf8(name)));
  std::string folded = unicode::encode_utf8(lowered);
  for (const Alias& alias : ALIASES) {
    if (alias.name == folded) return alias.key;
  }
  return CHARSET_KEYS[0];
}

std::optional<std::string_view> display_name(std::string_view name) {
  std::string_view key = normalize(name);
  if (key == "unicode_nfd") return "Unicode tổ hợp (NFD)";
  if (key == "unicode") return "Unicode (NFC)";
  const auto& encoders = tables().encoders;
  auto it = encoders.find(key);
  if (it == encoders.end()) return std::nullopt;
  return std::string_view(it->second.name);
}

bool is_single_byte(std::string_view name) {
  std::string_view key = normalize(name);
  return std::find(std::begin(SINGLE_BYTE_KEYS), std::end(SINGLE_BYTE_KEYS), key) !=
         std::end(SINGLE_BYTE_KEYS);
}

}  // namespace mvl_core::charset
