// Conversion of Vietnamese text between Unicode and the legacy encodings and
// escape notations.
//
// Every operation takes the charset as a name: a key of CHARSET_KEYS, an alias or
// a display name; normalize() reads any name it does not know as "unicode".
// Texts are UTF-8 and are handled as Unicode scalar values (ill-formed input
// reads as U+FFFD). Nothing fails: a character an encoding does not cover passes
// through unchanged. All functions are thread-safe; the tables are made from
// the embedded document at build time.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mvl_core::charset {

// The sixteen charset keys in list order.
inline constexpr std::array<std::string_view, 16> CHARSET_KEYS = {
    "unicode",     "unicode_nfd", "tcvn3",       "vni_windows",     "cp1258",     "viqr",
    "viscii",      "vps",         "bkhcm1",      "bkhcm2",          "vietware_x", "vietware_full",
    "ncr_decimal", "ncr_hex",     "cstring_hex", "cstring_decimal",
};

// The canonical key (a static text) for a key, alias or display name, after
// trimming white space and lower-casing; "unicode" for any other name.
std::string_view normalize(std::string_view name);

// The display name of the charset normalize() picks; nullopt only when the
// embedded document has no table for it.
std::optional<std::string_view> display_name(std::string_view name);

// Whether the charset has a byte form (encode_bytes): the eight 8-bit font
// encodings tcvn3, vni_windows, viscii, vps, bkhcm1, bkhcm2, vietware_x,
// vietware_full.
bool is_single_byte(std::string_view name);

// Text in the charset's text form. Legacy encodings are written one character
// per byte (U+00XX, windows-1252 characters for 0x80-0x9F). Only precomposed
// letters are encoded; the input is not normalised first.
std::string encode(std::string_view text, std::string_view charset);

// Unicode text (NFC) from the charset's text form; longest match, VIQR escapes.
std::string decode(std::string_view text, std::string_view charset);

// The bytes of the text in a byte-form charset. nullopt when the charset has no
// byte form or some character has no byte. Bytes 0x80-0x9F are the
// windows-1252 characters (U+0081 U+008D U+008F U+0090 U+009D for the five
// bytes windows-1252 leaves undefined), so bytes and text forms agree.
std::optional<std::string> encode_bytes(std::string_view text, std::string_view charset);

// Unicode text (NFC) from bytes, each byte read as one character (the inverse of
// the byte mapping above; never as UTF-8), for any charset.
std::string decode_bytes(std::string_view bytes, std::string_view charset);

// encode_bytes and decode_bytes into a buffer the caller keeps from call to
// call: the result is written at the start of `buffer`, which grows as needed
// and never shrinks (its size is not the result's), and its length is
// returned. A reused buffer makes a conversion allocation-free. `text` may be
// ill-formed UTF-8, read as U+FFFD, as everywhere here.
std::optional<std::size_t> encode_bytes_to(std::string_view text, std::string_view charset,
                                           std::string& buffer);
std::size_t decode_bytes_to(std::string_view bytes, std::string_view charset, std::string& buffer);

// encode(decode(text, from), to).
std::string convert(std::string_view text, std::string_view from, std::string_view to);

// Mode "upper", "lower" or "title" (any case, no surrounding space); nullopt for
// another mode. Title upper-cases the first character after each U+0020 and at
// the start, leaving the rest as it is.
std::optional<std::string> change_case(std::string_view text, std::string_view mode);

// Drops every combining mark (after canonical decomposition), đ/Đ become d/D;
// the result is NFC.
std::string remove_diacritics(std::string_view text);

// Legacy charset keys whose decoding changes the text, best guess first: most
// non-ASCII, non-space characters after decoding, then a fixed preference.
std::vector<std::string_view> detect(std::string_view text);

}  // namespace mvl_core::charset
