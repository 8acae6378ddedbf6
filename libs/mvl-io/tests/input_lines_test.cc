/*
 * Feeds read_lines from unlinked temporary files and from a directory, recording every line its
 * callback gets and any failure. The table cases cover empty input, a last line without a line
 * feed, empty lines, kept carriage returns and NUL bytes, and a line that spans two reads.
 * Separate tests cover the length limit, a read error and a callback that stops early.
 */
#include "mvl_io/input_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mvl_io {
namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;

struct Read {
  std::vector<std::string> lines;
  std::optional<std::string> failure;
};

// Reads `fd` with read_lines, taking at most `keep` lines.
Read read_all(int fd, std::size_t max_line_bytes = MIB, std::size_t keep = SIZE_MAX) {
  Read r;
  r.failure = read_lines(fd, max_line_bytes, [&](std::string_view line) {
    r.lines.emplace_back(line);
    // Returns false once `keep` lines are held, which makes read_lines stop without a failure.
    return r.lines.size() < keep;
  });
  return r;
}

// The input held in an unlinked temporary file, so that it may exceed a pipe's buffer.
Read read_text(const std::string& text, std::size_t max_line_bytes = MIB, std::size_t keep = SIZE_MAX) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {{}, "tmpfile"};
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  // The file is rewound after the write, so reading through the same descriptor starts at the
  // first byte.
  std::rewind(file);
  Read r = read_all(::fileno(file), max_line_bytes, keep);
  std::fclose(file);
  return r;
}

struct LinesCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

const std::string LONG(70000, 'x');  // longer than one read

const LinesCase LINES_CASES[] = {
    {"Empty", "", {}},
    {"Lines", "hoa\nquyt\n", {"hoa", "quyt"}},
    {"LastLineWithoutLineFeed", "hoa\nquyt", {"hoa", "quyt"}},
    {"EmptyLines", "\n\n", {"", ""}},
    {"CarriageReturnKept", "hoa\r\n", {"hoa\r"}},
    {"NulKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    {"LineAcrossReads", LONG + "\nz", {LONG, "z"}},
};

class ReadLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadLines, TakesEachLine) {
  Read r = read_text(GetParam().input);
  EXPECT_EQ(r.failure, std::nullopt);
  EXPECT_EQ(r.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadLines, testing::ValuesIn(LINES_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLinesLimit, LongerLineStopsAfterTheLinesBefore) {
  const std::string full(MIB, 'a');
  EXPECT_EQ(read_text(full + "\n").lines, std::vector<std::string>{full});
  // The second line is the limit plus one byte, so "hoa" is taken before the failure and "quyt"
  // never is.
  Read r = read_text("hoa\n" + full + "a\nquyt\n");
  EXPECT_EQ(r.failure, "dòng dài hơn 1 MiB");
  EXPECT_EQ(r.lines, std::vector<std::string>{"hoa"});
  // Without a line feed at all, as /dev/zero gives.
  EXPECT_EQ(read_text(full + "a").failure, "dòng dài hơn 1 MiB");
}

TEST(ReadLinesFailure, DirectoryIsNotAnEmptyInput) {
  const int fd = ::open("/", O_RDONLY);
  ASSERT_GE(fd, 0);
  Read r = read_all(fd);
  ::close(fd);
  // Reading a directory descriptor fails with EISDIR, and its text is returned instead of an empty
  // list of lines.
  EXPECT_EQ(r.failure, "Is a directory");
  EXPECT_TRUE(r.lines.empty());
}

TEST(ReadLinesFailure, TakerStopsReadingWithoutFailure) {
  Read r = read_text("a\nb\nc\n", MIB, 1);
  EXPECT_EQ(r.failure, std::nullopt);
  EXPECT_EQ(r.lines, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace mvl_io
