// The process-wide charset tables, made from the data the build generated from
// the embedded document, and the name lookups.
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string>

#include "charset/generated_p.h"
#include "mvl_core/charset.h"
#include "mvl_core/charset_tables.h"

namespace mvl_core::charset {
namespace {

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

// A linear search over ALIASES; a name matching none falls back to CHARSET_KEYS[0].
std::string_view key_of_folded(std::string_view folded) {
  for (const Alias& alias : ALIASES) {
    if (alias.name == folded) return alias.key;
  }
  return CHARSET_KEYS[0];
}

// normalize() for an ASCII name, without allocating: the ASCII white space and
// case mappings are the Unicode ones restricted to ASCII.
std::optional<std::string_view> normalize_ascii(std::string_view name) {
  // Non-ASCII names return nullopt and take the full Unicode path in normalize.
  if (!std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::nullopt;
  auto space = [](char c) { return unicode::is_white_space(static_cast<unsigned char>(c)); };
  while (!name.empty() && space(name.front())) name.remove_prefix(1);
  while (!name.empty() && space(name.back())) name.remove_suffix(1);
  // folded is not null-terminated; the view passed on is sized by name.size().
  char folded[32];
  if (name.size() > sizeof folded) return CHARSET_KEYS[0];  // longer than every alias
  std::transform(name.begin(), name.end(), folded,
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return key_of_folded(std::string_view(folded, name.size()));
}

// Copies the generated spans into the maps. first_chars and max_len come from the generator rather
// than being worked out again from the codes.
CharsetTables tables_from_generated() {
  CharsetTables out;
  for (const generated::Charset& c : generated::CHARSETS) {
    Table& table = out.encoders[std::string(c.key)];
    table.name = c.name;
    for (const generated::LetterCode& e : c.encode) table.map.emplace(e.letter, e.code);
    DecodeTable& decoder = out.decoders[std::string(c.key)];
    for (const generated::CodeLetter& d : c.decode) decoder.map.emplace(d.code, d.letter);
    decoder.first_chars.insert(c.first_chars.begin(), c.first_chars.end());
    decoder.max_len = c.max_len;
  }
  return out;
}

}  // namespace

const CharsetTables& tables() {
  // A function-local static: it is built on the first call, with initialisation guarded by the
  // language against concurrent first calls.
  static const CharsetTables TABLES = tables_from_generated();
  return TABLES;
}

std::string_view normalize(std::string_view name) {
  if (auto key = normalize_ascii(name)) return *key;
  // For example, "  Unicode Tổ Hợp " trims and lowers to "unicode tổ hợp", giving unicode_nfd. The
  // returned view points into static tables, not into the temporary string.
  std::u32string lowered = unicode::to_lower(unicode::trim(unicode::decode_utf8(name)));
  return key_of_folded(unicode::encode_utf8(lowered));
}

std::optional<std::string_view> display_name(std::string_view name) {
  std::string_view key = normalize(name);
  // The two Unicode keys have fixed names. Other keys take the generated name, and a key absent
  // from CHARSETS gives nullopt.
  if (key == "unicode_nfd") return "Unicode tổ hợp (NFD)";
  if (key == "unicode") return "Unicode (NFC)";
  for (const generated::Charset& c : generated::CHARSETS) {
    if (c.key == key) return c.name;
  }
  return std::nullopt;
}

bool is_single_byte(std::string_view name) {
  // The name is normalized here, so aliases count: "VNI" becomes vni_windows and gives true.
  std::string_view key = normalize(name);
  using detail::SINGLE_BYTE_KEYS;
  return std::find(std::begin(SINGLE_BYTE_KEYS), std::end(SINGLE_BYTE_KEYS), key) !=
         std::end(SINGLE_BYTE_KEYS);
}

}  // namespace mvl_core::charset
