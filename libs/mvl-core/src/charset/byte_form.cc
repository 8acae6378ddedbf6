#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <map>

#include "charset/byte_form_p.h"
#include "mvl_core/charset.h"

namespace mvl_core::charset::detail {
namespace {

constexpr char32_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The 134 precomposed Vietnamese letters.
bool is_vietnamese_letter(char32_t c) {
  static constexpr char32_t OUTSIDE_BLOCK[] = {
      0xC0, 0xC1, 0xC2,  0xC3,  0xC8,  0xC9,  0xCA,  0xCC,  0xCD,  0xD2,  0xD3,  0xD4,  0xD5,  0xD9,  0xDA,
      0xDD, 0xE0, 0xE1,  0xE2,  0xE3,  0xE8,  0xE9,  0xEA,  0xEC,  0xED,  0xF2,  0xF3,  0xF4,  0xF5,  0xF9,
      0xFA, 0xFD, 0x102, 0x103, 0x110, 0x111, 0x128, 0x129, 0x168, 0x169, 0x1A0, 0x1A1, 0x1AF, 0x1B0,
  };
  if (c >= 0x1EA0 && c <= 0x1EF9) return true;
  return std::find(std::begin(OUTSIDE_BLOCK), std::end(OUTSIDE_BLOCK), c) != std::end(OUTSIDE_BLOCK);
}

// Reads one scalar value of well-formed UTF-8 at p (p < end); nullopt when the
// bytes there are ill-formed.
inline std::optional<char32_t> next_scalar(const unsigned char*& p, const unsigned char* end) {
  const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  std::size_t pos = 0;
  bool valid;
  const char32_t c = unicode::decode_next(rest, pos, valid);
  if (!valid) return std::nullopt;
  p += pos;
  return c;
}

}  // namespace

char32_t byte_to_char(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? CP1252_HIGH[byte - 0x80] : byte;
}

std::optional<std::uint8_t> char_to_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  const char32_t* it = std::find(std::begin(CP1252_HIGH), std::end(CP1252_HIGH), c);
  if (it == std::end(CP1252_HIGH)) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + (it - std::begin(CP1252_HIGH)));
}

std::string bytes_to_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) unicode::append_utf8(out, byte_to_char(b));
  return out;
}

std::unique_ptr<ByteForm> ByteForm::build(const Table& encoder, const DecodeTable& decoder) {
  auto form = std::make_unique<ByteForm>();
  auto code_bytes = [](const std::string& code) -> std::optional<std::vector<std::uint8_t>> {
    std::vector<std::uint8_t> out;
    for (char32_t c : unicode::decode_utf8(code)) {
      auto b = char_to_byte(c);
      if (!b) return std::nullopt;
      out.push_back(*b);
    }
    return out;
  };
  auto entry = [&](char32_t c) -> Bytes& {
    return c < LOW_END ? form->low_[c] : form->viet_[c - VIET_BEGIN];
  };

  for (char32_t c = 0; c < LOW_END; ++c) {
    if (auto b = char_to_byte(c)) form->low_[c] = Bytes{1, {*b, 0, 0}};
  }
  for (const auto& [letter, code] : encoder.map) {
    if (!is_vietnamese_letter(letter)) return nullptr;
    Bytes& e = entry(letter);
    e = Bytes{};
    if (auto bytes = code_bytes(code)) {
      // The encoder writes into a buffer as long as its UTF-8 input.
      if (bytes->size() > utf8_length(letter)) return nullptr;
      e.len = static_cast<std::uint8_t>(bytes->size());
      std::copy(bytes->begin(), bytes->end(), e.b);
    }
  }

  for (int b = 0; b < 256; ++b) {
    char32_t c = byte_to_char(static_cast<std::uint8_t>(b));
    Utf8& u = form->single_[b];
    std::string s = unicode::encode_utf8(std::u32string(1, c));
    u.len = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), u.s);
  }
  for (const auto& [code, letter] : decoder.map) {
    std::string utf8;
    for (char32_t c : code) unicode::append_utf8(utf8, c);
    auto bytes = code_bytes(utf8);
    if (!bytes) continue;  // never matches byte input
    if (!is_vietnamese_letter(letter) || bytes->size() > 2) return nullptr;
    if (bytes->size() == 1) {
      std::string s = unicode::encode_utf8(std::u32string(1, letter));
      Utf8& u = form->single_[(*bytes)[0]];
      u.len = static_cast<std::uint8_t>(s.size());
      std::copy(s.begin(), s.end(), u.s);
    } else {
      std::uint8_t& slot = form->pair_slot_[(*bytes)[0]];
      if (slot == 0) {
        form->pairs_.emplace_back();
        form->pairs_.back().fill(0);
        slot = static_cast<std::uint8_t>(form->pairs_.size());
      }
      form->pairs_[slot - 1][(*bytes)[1]] = letter;
    }
  }
  return form;
}

ByteForm::Bytes ByteForm::lookup(char32_t c) const {
  if (c < LOW_END) return low_[c];
  if (c >= VIET_BEGIN && c < VIET_END) return viet_[c - VIET_BEGIN];
  Bytes out;
  if (auto b = char_to_byte(c)) out = Bytes{1, {*b, 0, 0}};
  return out;
}

std::optional<std::string> ByteForm::encode(std::string_view utf8) const {
  std::string out(utf8.size(), '\0');
  char* w = out.data();
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      const Bytes& e = low_[*p++];
      if (e.len == NO_BYTE) return std::nullopt;
      for (std::uint8_t i = 0; i < e.len; ++i) *w++ = static_cast<char>(e.b[i]);
      continue;
    }
    auto c = next_scalar(p, end);
    if (!c) return std::nullopt;
    Bytes e = lookup(*c);
    if (e.len == NO_BYTE) return std::nullopt;
    for (std::uint8_t i = 0; i < e.len; ++i) *w++ = static_cast<char>(e.b[i]);
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

std::string ByteForm::decode(std::string_view bytes) const {
  std::string out(bytes.size() * 3, '\0');
  char* w = out.data();
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  while (p < end) {
    unsigned char b = *p;
    if (std::uint8_t slot = pair_slot_[b]; slot != 0 && p + 1 < end) {
      if (char32_t letter = pairs_[slot - 1][p[1]]; letter != 0) {
        // Vietnamese letters are two or three bytes of UTF-8.
        if (letter < 0x800) {
          *w++ = static_cast<char>(0xC0 | (letter >> 6));
        } else {
          *w++ = static_cast<char>(0xE0 | (letter >> 12));
          *w++ = static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        }
        *w++ = static_cast<char>(0x80 | (letter & 0x3F));
        p += 2;
        continue;
      }
    }
    const Utf8& u = single_[b];
    for (std::uint8_t i = 0; i < u.len; ++i) *w++ = u.s[i];
    ++p;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

const ByteForm* byte_form(std::string_view key) {
  static const auto FORMS = [] {
    std::map<std::string, std::unique_ptr<ByteForm>, std::less<>> forms;
    const CharsetTables& t = tables();
    for (std::string_view k : CHARSET_KEYS) {
      if (!is_single_byte(k)) continue;
      auto enc = t.encoders.find(k);
      auto dec = t.decoders.find(k);
      if (enc == t.encoders.end() || dec == t.decoders.end()) continue;
      forms.emplace(std::string(k), ByteForm::build(enc->second, dec->second));
    }
    return forms;
  }();
  auto it = FORMS.find(key);
  return it == FORMS.end() ? nullptr : it->second.get();
}

}  // namespace mvl_core::charset::detail
