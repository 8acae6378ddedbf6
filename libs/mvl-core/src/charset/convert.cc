// Conversions between Unicode and the charsets of the embedded tables.
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "charset/byte_form_p.h"
#include "mvl_core/charset.h"
#include "mvl_core/charset_tables.h"

namespace mvl_core::charset {
namespace {

bool is_ascii_punctuation(char32_t c) {
  // The four ASCII punctuation ranges lying between space, digits and letters. A backslash (0x5C)
  // counts, which is what lets the VIQR escape of a backslash decode back.
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Letters with a code get that code, and every other character passes through as its own UTF-8, so
// no character makes the encoding fail.
std::string encode_with_table(std::string_view text, const Table& table) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : unicode::decode_utf8(text)) {
    auto it = table.map.find(c);
    if (it != table.map.end()) {
      out += it->second;
    } else {
      unicode::append_utf8(out, c);
    }
  }
  return out;
}

// The VIQR codes as character sequences, for the escape test.
const std::unordered_set<std::u32string, U32Hash, U32Equal>& viqr_codes(const Table& viqr) {
  // Built from the table passed on the first call and kept for the process; later calls return
  // that same set whatever table they pass.
  static const auto CODES = [&viqr] {
    std::unordered_set<std::u32string, U32Hash, U32Equal> codes;
    for (const auto& [letter, code] : viqr.map) codes.insert(unicode::decode_utf8(code));
    return codes;
  }();
  return CODES;
}

// Writes each letter's code, and puts a backslash before ASCII punctuation that
// would otherwise join what was written for the previous character into a code.
std::string encode_viqr(std::string_view text, const Table& viqr) {
  const auto& codes = viqr_codes(viqr);
  std::u32string out;
  std::u32string previous;
  for (char32_t c : unicode::decode_utf8(text)) {
    // A backslash is doubled. Since it is punctuation itself, decode_with_table reads the pair
    // back as one backslash.
    if (c == U'\\') {
      out += U"\\\\";
      previous.clear();
      continue;
    }
    if (is_ascii_punctuation(c) && !codes.empty()) {
      // previous holds everything written for the last character, a whole code or the character
      // itself. If that output followed by c would be a code, c is escaped so decoding keeps it
      // literal.
      std::u32string joined = previous + c;
      if (codes.contains(joined)) {
        out += U'\\';
        out += c;
        previous.clear();
        continue;
      }
    }
    auto it = viqr.map.find(c);
    if (it != viqr.map.end()) {
      previous = unicode::decode_utf8(it->second);
    } else {
      previous.assign(1, c);
    }
    out += previous;
  }
  return unicode::encode_utf8(out);
}

// Matches codes greedily, longest first, and leaves unmatched characters as they are.
std::string decode_with_table(std::string_view text, const DecodeTable& table, bool viqr) {
  std::u32string in = unicode::decode_utf8(text);
  std::u32string_view view(in);
  std::u32string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    char32_t c = in[i];
    // Under VIQR, a backslash followed by punctuation yields that punctuation and ends any code
    // before it.
    if (viqr && c == U'\\' && i + 1 < in.size() && is_ascii_punctuation(in[i + 1])) {
      out += in[i + 1];
      i += 2;
      continue;
    }
    bool matched = false;
    // first_chars skips the map lookups for characters that start no code.
    if (table.first_chars.contains(c)) {
      // For example, with max_len 3 and two characters left, substrings of length 2 and then 1 are
      // tried, so a code wins over its own prefix.
      for (std::size_t n = std::min(table.max_len, in.size() - i); n >= 1; --n) {
        auto it = table.map.find(view.substr(i, n));
        if (it != table.map.end()) {
          out += it->second;
          i += n;
          matched = true;
          break;
        }
      }
    }
    if (!matched) {
      out += c;
      ++i;
    }
  }
  // Composing at the end turns base letters followed by combining marks, whether decoded or passed
  // through, into precomposed letters.
  return unicode::encode_utf8(unicode::nfc(out));
}

std::string encode_key(std::string_view text, std::string_view key) {
  // The Unicode keys only normalize. An unknown key returns the text unchanged, and VIQR needs the
  // escaping encoder.
  if (key == "unicode") return unicode::nfc(text);
  if (key == "unicode_nfd") return unicode::nfd(text);
  const auto& encoders = tables().encoders;
  auto it = encoders.find(key);
  if (it == encoders.end()) return std::string(text);
  if (key == "viqr") return encode_viqr(text, it->second);
  return encode_with_table(text, it->second);
}

std::string decode_key(std::string_view text, std::string_view key) {
  // Decoding always ends in NFC, including for unknown keys.
  if (key == "unicode" || key == "unicode_nfd") return unicode::nfc(text);
  const auto& decoders = tables().decoders;
  auto it = decoders.find(key);
  if (it == decoders.end()) return unicode::nfc(text);
  return decode_with_table(text, it->second, key == "viqr");
}

// Preference among decodings that score the same.
constexpr std::string_view DETECT_RANK[] = {
    "tcvn3",         "vni_windows", "viscii", "vps",     "bkhcm1",      "bkhcm2",      "vietware_x",
    "vietware_full", "cp1258",      "viqr",   "ncr_hex", "ncr_decimal", "cstring_hex", "cstring_decimal",
};

// Keys not in DETECT_RANK get its size, so they rank after every listed key.
std::size_t detect_rank(std::string_view key) {
  return static_cast<std::size_t>(std::find(std::begin(DETECT_RANK), std::end(DETECT_RANK), key) -
                                  std::begin(DETECT_RANK));
}

}  // namespace

namespace detail {

// Runs the text encoder, then reads each resulting character as a byte. Any character that stands
// for no byte, such as an unmapped letter left as itself, fails the whole conversion.
std::optional<std::string> encode_bytes_via_text(std::string_view text, std::string_view key) {
  std::string out;
  for (char32_t c : unicode::decode_utf8(encode_key(text, key))) {
    auto b = char_to_byte(c);
    if (!b) return std::nullopt;
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

std::string decode_bytes_via_text(std::string_view bytes, std::string_view key) {
  return decode_key(bytes_to_text(bytes), key);
}

}  // namespace detail

std::string encode(std::string_view text, std::string_view charset) {
  return encode_key(text, normalize(charset));
}

std::string decode(std::string_view text, std::string_view charset) {
  return decode_key(text, normalize(charset));
}

std::optional<std::string> encode_bytes(std::string_view text, std::string_view charset) {
  std::string_view key = normalize(charset);
  if (!is_single_byte(key)) return std::nullopt;
  // The direct tables give the same result as the text path, which serves single-byte keys without
  // a ByteForm.
  if (const detail::ByteForm* form = detail::byte_form(key)) return form->encode(text);
  return detail::encode_bytes_via_text(text, key);
}

std::string decode_bytes(std::string_view bytes, std::string_view charset) {
  std::string_view key = normalize(charset);
  if (is_single_byte(key)) {
    // Keys that are not single-byte still decode, by reading each byte as its byte character.
    if (const detail::ByteForm* form = detail::byte_form(key)) return form->decode(bytes);
  }
  return detail::decode_bytes_via_text(bytes, key);
}

namespace {

// Grows the buffer but never shrinks it; callers read only the first returned bytes.
std::size_t copy_to(std::string_view result, std::string& buffer) {
  if (buffer.size() < result.size()) buffer.resize(result.size());
  result.copy(buffer.data(), result.size());
  return result.size();
}

}  // namespace

std::optional<std::size_t> encode_bytes_to(std::string_view text, std::string_view charset,
                                           std::string& buffer) {
  std::string_view key = normalize(charset);
  if (!is_single_byte(key)) return std::nullopt;
  if (const detail::ByteForm* form = detail::byte_form(key)) return form->encode(text, buffer);
  auto bytes = detail::encode_bytes_via_text(text, key);
  if (!bytes) return std::nullopt;
  return copy_to(*bytes, buffer);
}

std::size_t decode_bytes_to(std::string_view bytes, std::string_view charset, std::string& buffer) {
  std::string_view key = normalize(charset);
  if (is_single_byte(key)) {
    if (const detail::ByteForm* form = detail::byte_form(key)) return form->decode(bytes, buffer);
  }
  return copy_to(detail::decode_bytes_via_text(bytes, key), buffer);
}

std::string convert(std::string_view text, std::string_view from, std::string_view to) {
  return encode(decode(text, from), to);
}

std::optional<std::string> change_case(std::string_view text, std::string_view mode) {
  // The mode is matched without regard to case; an unknown mode gives nullopt.
  std::string m = unicode::to_lower(mode);
  if (m == "upper") return unicode::to_upper(text);
  if (m == "lower") return unicode::to_lower(text);
  if (m != "title") return std::nullopt;
  std::u32string out;
  // Only U+0020 starts a new piece, and the other characters are left as given, so "hÀ nội" gives
  // "HÀ Nội".
  bool piece_start = true;
  for (char32_t c : unicode::decode_utf8(text)) {
    if (piece_start) {
      out += unicode::to_upper(c);
    } else {
      out += c;
    }
    piece_start = c == U' ';
  }
  return unicode::encode_utf8(out);
}

// Decomposes, drops every combining mark, and maps đ and Đ, which have no decomposition, to d and
// D.
std::string remove_diacritics(std::string_view text) {
  std::u32string out;
  for (char32_t c : unicode::nfd(unicode::decode_utf8(text))) {
    if (unicode::combining_class(c) != 0) continue;
    if (c == 0x111) c = U'd';
    if (c == 0x110) c = U'D';
    out += c;
  }
  return unicode::encode_utf8(unicode::nfc(out));
}

std::vector<std::string_view> detect(std::string_view text) {
  struct Candidate {
    std::string_view key;
    std::size_t score;
  };
  std::vector<Candidate> found;
  // Each table key is tried as a decoding; a key whose decoding leaves the text unchanged is
  // dropped.
  for (std::string_view key : CHARSET_KEYS) {
    if (key == "unicode" || key == "unicode_nfd") continue;
    std::string decoded = decode_key(text, key);
    if (decoded == text) continue;
    std::size_t score = 0;
    // The score is the number of non-ASCII, non-space characters in the decoding, so richer
    // Vietnamese output scores higher.
    for (char32_t c : unicode::decode_utf8(decoded)) {
      if (c >= 0x80 && !unicode::is_white_space(c)) ++score;
    }
    found.push_back({key, score});
  }
  // Higher score first, then DETECT_RANK; the stable sort keeps CHARSET_KEYS order among unlisted
  // keys with equal scores.
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score > b.score;
    return detect_rank(a.key) < detect_rank(b.key);
  });
  std::vector<std::string_view> out;
  for (const Candidate& c : found) out.push_back(c.key);
  return out;
}

}  // namespace mvl_core::charset
