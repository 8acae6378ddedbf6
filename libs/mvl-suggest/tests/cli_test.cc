/*
 * Tests the command-line layer: parse_limit's strict decimal parsing, read_user_words loading a
 * word file, and run, which takes an argument vector, writes into output and error strings and
 * returns an exit status. read_user_words keeps only the words whose search key starts with the
 * prefix, or returns no list together with a reason. Each UserFileTest gets its own scratch
 * directory from mkdtemp in SetUp, and TearDown removes it with all its contents, so files made
 * with write() never outlive a test. The run cases compare the built-in engine with the one used
 * when --user is given, passing a missing file so that only built-in words can appear.
 */
#include "mvl_suggest/cli.h"

#include "mvl_suggest/suggestion_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mvl_suggest {
namespace {

// One parse_limit input and its expected result; nullopt means the text is refused.
struct LimitCase {
  std::string text;
  std::optional<std::size_t> value;
};
class ParseLimitTest : public testing::TestWithParam<LimitCase> {};
TEST_P(ParseLimitTest, Parses) { EXPECT_EQ(parse_limit(GetParam().text), GetParam().value); }
// Accepted forms are ASCII digits with at most one leading plus, with leading zeros allowed, up to
// 18446744073709551615, the largest 64-bit value. One more than that, a minus sign, blanks on
// either side, a hex prefix, a non-ASCII digit, a lone plus and the empty text all give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLimitTest,
    testing::Values(LimitCase{"3", 3}, LimitCase{"+3", 3}, LimitCase{"003", 3}, LimitCase{"0", 0},
                    LimitCase{"18446744073709551615", std::size_t{18446744073709551615U}},
                    LimitCase{"18446744073709551616", std::nullopt},
                    LimitCase{"99999999999999999999999", std::nullopt}, LimitCase{"-3", std::nullopt},
                    LimitCase{"abc", std::nullopt}, LimitCase{"", std::nullopt}, LimitCase{"+", std::nullopt},
                    LimitCase{"++3", std::nullopt}, LimitCase{"3a", std::nullopt},
                    LimitCase{" 3", std::nullopt}, LimitCase{"3 ", std::nullopt},
                    LimitCase{"٣", std::nullopt}, LimitCase{"0x10", std::nullopt}));

class UserFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so the template must be a writable array; a null return
    // stops the test before any file is written.
    char tmpl[] = "/tmp/mvl-suggest-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Removing entries needs write access to the directory, not to the files, so the file chmod'ed
  // to 0 is deleted too.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the bytes verbatim; the temporary stream is flushed and closed at the end of the
  // statement, before the returned path is used.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

using Words = std::vector<std::string>;

TEST_F(UserFileTest, KeepsTheWordsOfThePrefix) {
  // The bytes before xin do not end up in the first word, and the no-break space and the double
  // blank both act as separators.
  const std::string path = write("words.txt", "\xEF\xBB\xBFxin chào\nXinh\u00A0xa  chao\n");
  // Matching ignores case and marks, but each kept word keeps its own spelling and its order in
  // the file.
  EXPECT_EQ(read_user_words(path, "x").words, (Words{"xin", "Xinh", "xa"}));
  // The prefix is trimmed and lower-cased, so " CHAO" keeps both chào and chao.
  EXPECT_EQ(read_user_words(path, " CHAO").words, (Words{"chào", "chao"}));
  EXPECT_EQ(read_user_words(path, "q").words, Words{});
  // A blank prefix has no completions to keep.
  EXPECT_EQ(read_user_words(path, " ").words, Words{});
  // An empty file still yields a present, empty list, not a skip with a reason.
  EXPECT_EQ(read_user_words(write("empty.txt", ""), "x").words, Words{});
}

// The file is read in pieces: words that straddle them, a word longer than a
// piece, and a bad byte far from the start.
TEST_F(UserFileTest, ReadsInPiecesAsAWhole) {
  std::string text;
  const char* syllables[] = {"an", "ăn", "ánh", "ba", "Ân", "anh\u00A0", "ưa", "a"};
  for (int i = 0; text.size() < 300000; ++i) {
    text += syllables[i % 8];
    text += syllables[(i * 7) % 8];
    text += i % 5 == 0 ? "\n" : " ";
  }
  // The text ends without a separator, so the last word is ended only by the end of the file.
  text += std::string(100000, 'a') + " tail";
  Words expected;
  // The expected words come from splitting the whole text in memory with the same helpers, so any
  // difference comes from how pieces are joined.
  for (std::string_view word : split_words(text)) {
    if (key_starts_with(word, "an")) expected.emplace_back(word);
  }
  const UserWords got = read_user_words(write("long.txt", text), "an");
  ASSERT_TRUE(got.words);
  EXPECT_EQ(got.words->size(), expected.size());
  EXPECT_EQ(*got.words, expected);
  // A single byte at offset 250000 must reject the whole file, not return the words read before
  // it.
  text.insert(250000, "\xC3");
  const UserWords bad = read_user_words(write("bad.txt", text), "an");
  EXPECT_FALSE(bad.words);
  EXPECT_EQ(bad.reason, "không phải văn bản UTF-8 hợp lệ");
}

TEST_F(UserFileTest, ExplainsEverySkip) {
  struct Case {
    std::string path;
    std::string reason;
  };
  // Two files whose bytes are not valid UTF-8 and one whose mode is set to 0 below.
  const std::string bad = write("latin1.txt", "ch\xE0o\n");
  const std::string truncated = write("cut.txt", "vi\xE1\xBB");
  const std::string locked = write("locked.txt", "x");
  ::chmod(locked.c_str(), 0);
  // Each path fails for its own reason; the last treats a regular file as a directory, which is
  // told apart from a missing file.
  const Case cases[] = {
      {dir_ + "/missing.txt", "không có tệp này"},
      {dir_, "đây là thư mục"},
      {bad, "không phải văn bản UTF-8 hợp lệ"},
      {truncated, "không phải văn bản UTF-8 hợp lệ"},
      {dir_ + "/cut.txt/x", "đường dẫn có phần không phải thư mục"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const UserWords f = read_user_words(c.path, "ch");
    EXPECT_FALSE(f.words);
    EXPECT_EQ(f.reason, c.reason);
  }
  // Root reads anything, so the permission case only shows for other users.
  if (::geteuid() != 0) { EXPECT_EQ(read_user_words(locked, "x").reason, "không có quyền đọc"); }
}

TEST_F(UserFileTest, RefusesFilesOverTheLimit) {
  // A file of exactly 3 << 20 bytes (3 MiB) passes a limit of the same size, so only files larger
  // than the limit are refused; at 2 << 20 it is refused and the reason states the limit in MiB.
  const std::string path = write("big.txt", std::string(3 << 20, 'a'));
  EXPECT_TRUE(read_user_words(path, "a", 3 << 20).words);
  const UserWords f = read_user_words(path, "a", 2 << 20);
  EXPECT_FALSE(f.words);
  EXPECT_EQ(f.reason, "tệp lớn hơn 2 MiB");
  // The named cap is 64 MiB.
  EXPECT_EQ(MAX_USER_FILE_BYTES, 64U << 20);
}

// Neither read without end nor waited on: a FIFO without a writer once
// blocked the program for ever.
TEST_F(UserFileTest, RefusesWhatIsNotARegularFile) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO with no writer stands for the blocking case and /dev/zero for the endless one; both
  // must give the same reason.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const UserWords f = read_user_words(path, "a");
    EXPECT_FALSE(f.words);
    EXPECT_EQ(f.reason, "không phải tệp thường");
  }
}

struct RunResult {
  int status;
  std::string out;
  std::string err;
};
// Calls run in-process and collects its status with both output streams.
RunResult run_args(std::vector<std::string> args) {
  RunResult r;
  r.status = run(args, r.out, r.err);
  return r;
}

// With limit 0 the built-in engine falls back to eight lines, while with --user nothing is
// printed, although the next test shows the same words are still there.
TEST(RunTest, LimitZeroUsesEachEngineDefault) {
  RunResult r = run_args({"--limit", "0", "an"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);
  r = run_args({"--limit", "0", "an", "--user", "/nonexistent/words"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(RunTest, UserEngineRanksWithoutPriority) {
  // Built-in priority words lose their place: "ăn" now sorts by bytes among
  // all two-letter completions, after "àn" and "án".
  RunResult r = run_args({"an", "--limit", "3", "--user", "/nonexistent/words"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "an\nàn\nán\n");
  // A missing user file is reported on standard error, yet the exit status stays 0.
  EXPECT_EQ(r.err, "mvl-suggest: bỏ qua /nonexistent/words: không có tệp này\n");
}

TEST(RunTest, LargeLimitListsEveryCompletion) {
  RunResult r = run_args({"ng", "--limit", "100000"});
  const RunResult user = run_args({"ng", "--limit", "100000", "--user", "/nonexistent"});
  // A limit far above the number of matches lists all of them, so the two engines, whose rankings
  // differ, print the same number of lines.
  EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 8);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::count(user.out.begin(), user.out.end(), '\n'));
}

}  // namespace
}  // namespace mvl_suggest
