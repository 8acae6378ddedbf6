// NFC and NFD against Unicode's own conformance file, NormalizationTest.txt,
// which the build decompresses from the Unicode Character Database. Every
// line is checked, and every scalar value that the file's @Part1 does not
// list must come through both forms unchanged.
#include "mvl_unicode/unicode.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using unicode::nfc;
using unicode::nfd;

// One data line: the five columns c1..c5 as scalar values.
struct Line {
  int number = 0;
  int part = -1;
  std::array<std::u32string, 5> c;
};

std::string hex(std::u32string_view text) {
  std::string out;
  for (char32_t ch : text) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(ch));
    out += buf;
  }
  return out;
}

// Parses one column ("1E0A 0323"); false when it is not a list of hex scalars.
bool parse_column(const std::string& field, std::u32string& out) {
  std::istringstream in(field);
  std::string word;
  while (in >> word) {
    std::size_t used = 0;
    unsigned long v = 0;
    try {
      v = std::stoul(word, &used, 16);
    } catch (const std::exception&) { return false; }
    if (used != word.size() || !unicode::is_scalar(static_cast<char32_t>(v))) return false;
    out.push_back(static_cast<char32_t>(v));
  }
  return !out.empty();
}

struct ConformanceFile {
  std::string version;  // from the first line, "# NormalizationTest-15.0.0.txt"
  std::vector<Line> lines;
  std::vector<std::string> errors;  // lines that could not be read
};

ConformanceFile read_file(const char* path) {
  ConformanceFile file;
  std::ifstream in(path);
  if (!in) {
    file.errors.push_back(std::string("cannot open ") + path);
    return file;
  }
  std::string text;
  int number = 0, part = -1;
  while (std::getline(in, text)) {
    ++number;
    if (number == 1) {
      const std::string prefix = "# NormalizationTest-", suffix = ".txt";
      if (text.starts_with(prefix) && text.ends_with(suffix))
        file.version = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    }
    if (text.starts_with("@Part")) {
      part = std::atoi(text.c_str() + 5);
      continue;
    }
    text = text.substr(0, text.find('#'));
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Line line{number, part, {}};
    std::istringstream fields(text);
    std::string field;
    std::size_t k = 0;
    for (; k < line.c.size() && std::getline(fields, field, ';'); ++k) {
      if (!parse_column(field, line.c[k])) break;
    }
    if (k != line.c.size()) {
      file.errors.push_back("line " + std::to_string(number) + ": " + text);
      continue;
    }
    file.lines.push_back(std::move(line));
  }
  return file;
}

const ConformanceFile& conformance() {
  static const ConformanceFile file = read_file(MVL_NORMALIZATION_TEST_FILE);
  return file;
}

// Collects mismatches; reports the first few in full and all of them as a count.
class Mismatches {
 public:
  void check(int line, const char* what, std::u32string_view input, const std::u32string& got,
             const std::u32string& want) {
    if (got == want) return;
    if (++count_ <= 20)
      ADD_FAILURE() << (line > 0 ? "line " + std::to_string(line) : std::string("not in @Part1")) << ": "
                    << what << "(" << hex(input) << ") gave " << hex(got) << ", wants " << hex(want);
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Explains a failure that might come from the data and the normaliser
// describing different versions of Unicode.
std::string versions() {
  return "conformance file of Unicode " + conformance().version + ", normaliser of Unicode " +
         utf8proc_unicode_version();
}

TEST(NormalizationConformance, FileIsReadWhole) {
  const auto& file = conformance();
  for (const auto& e : file.errors) ADD_FAILURE() << e;
  EXPECT_FALSE(file.version.empty());
  // @Part0 to @Part3, each with lines.
  std::array<int, 4> per_part{};
  for (const auto& line : file.lines) {
    ASSERT_GE(line.part, 0) << "line " << line.number << " before any @Part";
    ASSERT_LT(line.part, 4) << "line " << line.number;
    ++per_part[static_cast<std::size_t>(line.part)];
  }
  for (int n : per_part) EXPECT_GT(n, 0);
}

TEST(NormalizationConformance, EveryLineHoldsForNfcAndNfd) {
  ASSERT_FALSE(conformance().lines.empty());
  Mismatches m;
  for (const auto& line : conformance().lines) {
    const auto& [c1, c2, c3, c4, c5] = line.c;
    // c2 == NFC(c1) == NFC(c2) == NFC(c3); c4 == NFC(c4) == NFC(c5)
    m.check(line.number, "NFC", c1, nfc(c1), c2);
    m.check(line.number, "NFC", c2, nfc(c2), c2);
    m.check(line.number, "NFC", c3, nfc(c3), c2);
    m.check(line.number, "NFC", c4, nfc(c4), c4);
    m.check(line.number, "NFC", c5, nfc(c5), c4);
    // c3 == NFD(c1) == NFD(c2) == NFD(c3); c5 == NFD(c4) == NFD(c5)
    m.check(line.number, "NFD", c1, nfd(c1), c3);
    m.check(line.number, "NFD", c2, nfd(c2), c3);
    m.check(line.number, "NFD", c3, nfd(c3), c3);
    m.check(line.number, "NFD", c4, nfd(c4), c5);
    m.check(line.number, "NFD", c5, nfd(c5), c5);
  }
  EXPECT_EQ(m.count(), 0) << "mismatches over " << conformance().lines.size() << " lines; " << versions();
}

TEST(NormalizationConformance, UnlistedCharactersAreInvariant) {
  ASSERT_FALSE(conformance().lines.empty());
  std::vector<bool> listed(0x110000);
  for (const auto& line : conformance().lines)
    if (line.part == 1 && line.c[0].size() == 1) listed[line.c[0][0]] = true;
  Mismatches m;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (listed[c] || !unicode::is_scalar(c)) continue;
    const std::u32string one(1, c);
    m.check(0, "NFC", one, nfc(one), one);
    m.check(0, "NFD", one, nfd(one), one);
  }
  EXPECT_EQ(m.count(), 0) << versions();
}

}  // namespace
