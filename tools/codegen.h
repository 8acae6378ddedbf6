// What the build-time table generators share: reading their sources, C++
// literals for the data they write, and writing the generated file.
#pragma once

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <mvl_io/regular_file.h>

namespace codegen {

// A narrow string literal of the bytes: printable ASCII as it is, every other
// byte as a three-digit octal escape (which no following digit can extend).
inline std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  char buf[8];
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out += static_cast<char>(b);
    } else {
      std::snprintf(buf, sizeof buf, "\\%03o", b);
      out += buf;
    }
  }
  return out + "\"";
}

// A char32_t string literal, every character as \UXXXXXXXX.
inline std::string quoted(std::u32string_view text) {
  std::string out = "U\"";
  char buf[16];
  for (char32_t c : text) {
    std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c));
    out += buf;
  }
  return out + "\"";
}

inline std::string hex(unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", value);
  return buf;
}

// The whole file; none, with a message on standard error, when it cannot be
// read (missing, a directory, a read error, larger than mvl_io allows).
inline std::optional<std::string> read_file(std::string_view tool, const std::string& path) {
  mvl_io::FileRead file = mvl_io::read_regular_file(path);
  if (file.ok()) return std::move(file.bytes);
  std::cerr << tool << ": cannot read " << path << ": " << file.error->text() << "\n";
  return std::nullopt;
}

// Writes the generated source; the exit status for main (1 with a message on
// standard error when it cannot be written).
inline int write_file(std::string_view tool, const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (file) return 0;
  std::cerr << tool << ": cannot write " << path << "\n";
  return 1;
}

}  // namespace codegen
