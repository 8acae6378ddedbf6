// The Latin letters without their marks, as a table made at build time: what
// search keys need for nearly every letter, without the normaliser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mvl_suggest {

// The characters of a letter without its marks; `size` MORE_THAN_THREE when
// they do not fit.
struct Stripped {
  char32_t chars[3];
  std::uint8_t size;
  static constexpr std::uint8_t MORE_THAN_THREE = 0xFF;
  bool operator==(const Stripped&) const = default;
};

// Latin-1 to Latin Extended-B, the combining marks and Latin Extended
// Additional, one after the other.
inline constexpr char32_t LATIN_FIRST = 0x80;
inline constexpr char32_t LATIN_END = 0x250;
inline constexpr char32_t MARKS_FIRST = 0x300;
inline constexpr char32_t MARKS_END = 0x370;
inline constexpr char32_t EXTENDED_FIRST = 0x1E00;
inline constexpr char32_t EXTENDED_END = 0x1F00;
inline constexpr std::size_t LATIN_SIZE =
    (LATIN_END - LATIN_FIRST) + (MARKS_END - MARKS_FIRST) + (EXTENDED_END - EXTENDED_FIRST);
using LatinTable = std::array<Stripped, LATIN_SIZE>;

// Every character of the ranges, in order, through the normaliser (one
// character's decomposition without its non-starters, "đ"/"Đ" as "d"/"D").
LatinTable build_latin_table();

namespace generated {
// build_latin_table() as suggest_tablegen wrote it at build time.
extern const LatinTable LATIN;
}  // namespace generated

}  // namespace mvl_suggest
