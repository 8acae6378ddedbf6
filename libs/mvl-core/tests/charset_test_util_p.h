// Helpers shared by the charset tests.
#pragma once

#include <mvl_unicode/unicode.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace charset_test {

// "54 69 D5" -> the three bytes.
inline std::string hex_bytes(std::string_view hex) {
  // Each whitespace-separated token is read as hex, and reading stops at the first token that does
  // not parse. For example, "54 69 D5" gives the three bytes 0x54, 0x69 and 0xD5.
  std::istringstream in{std::string(hex)};
  std::string out;
  unsigned value;
  while (in >> std::hex >> value) out.push_back(static_cast<char>(value));
  return out;
}

// Reverses hex_bytes: each byte becomes two upper-case digits, with one space between bytes. An
// empty input gives "".
inline std::string to_hex(std::string_view bytes) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    // The high nibble goes first: 0xD5 >> 4 is 13, giving 'D', and 0xD5 & 15 is 5, giving '5'.
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

// Wraps one code point in a one-character UTF-32 string and encodes it as UTF-8.
inline std::string utf8(char32_t c) { return unicode::encode_utf8(std::u32string(1, c)); }

// The 134 letters: the 67 small ones, then their capitals in the same order.
inline const std::array<char32_t, 134>& letters() {
  // Built once, on the first call, and shared by every later call.
  static const std::array<char32_t, 134> LETTERS = [] {
    std::array<char32_t, 134> out{};
    constexpr char32_t SMALL_OUTSIDE_BLOCK[] = {0xE0,  0xE1,  0xE2,  0xE3,  0xE8,  0xE9, 0xEA, 0xEC,
                                                0xED,  0xF2,  0xF3,  0xF4,  0xF5,  0xF9, 0xFA, 0xFD,
                                                0x103, 0x111, 0x129, 0x169, 0x1A1, 0x1B0};
    std::size_t n = 0;
    for (char32_t c : SMALL_OUTSIDE_BLOCK) out[n++] = c;
    // Takes every second code point from 0x1EA1 to 0x1EF9, which is 45 of them. With the 22 listed
    // above they fill exactly the 67 small slots.
    for (char32_t c = 0x1EA1; c <= 0x1EF9; c += 2) out[n++] = c;
    // Fills slots 67 to 133 with upper-case forms, so out[67 + i] is the capital of out[i].
    for (std::size_t i = 0; i < 67; ++i) out[67 + i] = unicode::to_upper_single(out[i]);
    return out;
  }();
  return LETTERS;
}

}  // namespace charset_test
