// Runs the real mvl-suggest binary and compares its standard output, standard
// error and exit status with tests/golden/<case>.txt. Set MVL_UPDATE_GOLDEN=1
// to rewrite the files, then review the diff.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mvl_unicode/unicode.h"

// The current environment, handed to posix_spawn so the binary sees the same variables as the
// test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each case's expected output lives in this folder as <name>.txt.
const std::string GOLDEN_DIR = MVL_SUGGEST_GOLDEN_DIR;
// "@FILES@" in arguments and outputs stands for the folder of committed user
// word files, "@TMP@" for a scratch folder with files made by the test.
const std::string FILES_DIR = GOLDEN_DIR + "/files";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, not an
// error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces left to right and resumes after the inserted text, so a replacement containing from is
// not scanned again and cannot loop; an empty from would match at every position and is ignored.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
}

struct Outcome {
  // -1 is kept when the binary could not be started.
  int status = -1;
  std::string out;
  std::string err;
};

// Standard input comes from /dev/null so nothing waits for a terminal; standard output and error
// go to files in the scratch folder, truncated on each run and read back after waitpid returns.
Outcome run_binary(const std::vector<std::string>& args, const std::string& scratch) {
  const std::string out_path = scratch + "/stdout";
  const std::string err_path = scratch + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  std::string bin = MVL_SUGGEST_BIN;
  argv.push_back(bin.data());
  // posix_spawn takes non-const char pointers, so the arguments are copied into strings that stay
  // alive until the spawn returns.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0) return o;
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child killed by a signal is reported the way shells do, as 128 plus the signal number:
  // signal 11 gives 139, which cannot be confused with a normal exit code below 128.
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  o.out = read_file(out_path);
  o.err = read_file(err_path);
  return o;
}

// name is both the test name and the golden file's stem; args are as written, before placeholder
// substitution.
struct GoldenCase {
  const char* name;
  std::vector<std::string> args;
};

// Shown in the golden file so that a reviewer sees what ran; bytes of an
// argument that is not UTF-8 are written as \xNN.
std::string quote_args(const std::vector<std::string>& args) {
  // Each argument is wrapped in brackets so empty or blank ones stay visible; in an invalid one
  // only bytes 0x80 and above are escaped, so "a\xFF" is written as [a\xFF] with a literal
  // backslash.
  std::string s;
  for (const std::string& a : args) {
    s += s.empty() ? "[" : " [";
    if (unicode::is_valid_utf8(a)) {
      s += a;
    } else {
      for (unsigned char c : a) {
        // Four characters of \xNN plus the terminating null.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        s += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(hex);
      }
    }
    s += "]";
  }
  return s;
}

// The first two are Unicode white space and the third is not, so the cases show which characters
// are trimmed from a prefix.
const std::string NBSP = "\u00A0";
const std::string IDEOGRAPHIC_SPACE = "\u3000";
const std::string ZERO_WIDTH_SPACE = "\u200B";

// Each entry is one test and, through EveryGoldenFileHasACase, the only name a file in the golden
// folder may have.
const GoldenCase CASES[] = {
    // Usage and errors.
    {"no_arguments", {}},
    {"help", {"--help"}},
    {"help_short", {"-h"}},
    {"help_after_prefix", {"an", "--help"}},
    {"help_before_prefix", {"--help", "an"}},
    {"second_prefix_before_help", {"an", "b", "--help"}},
    {"limit_joined_by_equals", {"an", "--limit=3"}},
    {"option_case_matters", {"an", "--LIMIT", "3"}},
    {"dash_word_is_a_prefix", {"-x"}},
    {"user_takes_the_prefix_as_path", {"--user", "an"}},
    {"user_without_path_is_ignored", {"an", "--user"}},
    // Limits.
    {"limit_3", {"--limit", "3", "an"}},
    {"limit_plus_3", {"--limit", "+3", "an"}},
    {"limit_003", {"an", "--limit", "003"}},
    {"limit_minus_3", {"--limit", "-3", "an"}},
    {"limit_abc", {"--limit", "abc", "an"}},
    {"limit_missing", {"an", "--limit"}},
    {"limit_overflow", {"--limit", "18446744073709551616", "an"}},
    {"limit_max", {"--limit", "18446744073709551615", "xyl"}},
    {"limit_later_replaces", {"--limit", "2", "an", "--limit", "4"}},
    {"limit_later_bad_resets", {"--limit", "2", "an", "--limit", "x"}},
    {"limit_0", {"--limit", "0", "an"}},
    {"limit_0_with_user", {"--limit", "0", "an", "--user", "@FILES@/words.txt"}},
    {"limit_consumes_next", {"--limit", "--user", "an"}},
    // Prefixes with and without marks, case, white space.
    {"prefix_an", {"an"}},
    {"prefix_duo", {"duo"}},
    {"prefix_duo_marked", {"dươ"}},
    {"prefix_duo_upper_blanks", {" DUO "}},
    {"prefix_duo_title", {"Duo"}},
    {"prefix_u_horn", {"ư"}},
    {"prefix_d_stroke_upper", {"ĐI", "--limit", "5"}},
    {"prefix_nfd", {"vie\xCC\x82\xCC\xA3", "--limit", "5"}},
    {"prefix_viet", {"việ", "--limit", "5"}},
    {"prefix_unicode_blanks", {NBSP + "an" + IDEOGRAPHIC_SPACE, "--limit", "3"}},
    {"prefix_zero_width_space_kept", {ZERO_WIDTH_SPACE + "an"}},
    {"prefix_blank_only", {" \t" + NBSP}},
    {"prefix_no_match", {"qqqq"}},
    {"prefix_not_utf8", {"a\xFF"}},
    // Typo fallback.
    {"typo_thanhk", {"thanhk"}},
    {"typo_biett", {"biett"}},
    {"typo_nguowif", {"nguowif"}},
    {"typo_too_short", {"thx"}},
    {"typo_whole_word_only", {"nguowifx"}},
    // User word files.
    {"user_words", {"ann", "--user", "@FILES@/words.txt"}},
    {"user_keeps_case", {"ha", "--user", "@FILES@/words.txt"}},
    {"user_nfd_words", {"viet", "--user", "@FILES@/nfd.txt"}},
    {"user_two_files", {"xic", "--user", "@FILES@/words.txt", "--user", "@FILES@/nfd.txt", "--limit", "12"}},
    {"user_missing", {"an", "--limit", "5", "--user", "@TMP@/missing.txt"}},
    {"user_directory", {"an", "--limit", "3", "--user", "@TMP@"}},
    {"user_fifo", {"an", "--limit", "3", "--user", "@TMP@/fifo"}},
    {"user_not_utf8", {"ch", "--limit", "3", "--user", "@TMP@/latin1.txt", "--user", "@FILES@/words.txt"}},
    {"user_typo_gives_nothing", {"thanhk", "--user", "@FILES@/words.txt"}},
};

class GoldenTest : public testing::TestWithParam<GoldenCase> {
 protected:
  // Files that cannot be committed are made anew for each test: a word file that is not valid
  // UTF-8 and a FIFO with no writer. The folder name changes on every run, which is why it is
  // shown as @TMP@.
  void SetUp() override {
    char tmpl[] = "/tmp/mvl-suggest-golden-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    scratch_ = tmpl;
    std::ofstream(scratch_ + "/latin1.txt", std::ios::binary) << "ch\xE0o cha\n";
    ASSERT_EQ(::mkfifo((scratch_ + "/fifo").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(scratch_); }
  std::string scratch_;
};

TEST_P(GoldenTest, MatchesGoldenFile) {
  const GoldenCase& c = GetParam();
  std::vector<std::string> args = c.args;
  // Placeholders are expanded in a copy only, so quote_args records the arguments as written in
  // CASES and the golden file does not depend on the machine.
  for (std::string& a : args) {
    replace_all(a, "@FILES@", FILES_DIR);
    replace_all(a, "@TMP@", scratch_);
  }
  Outcome o = run_binary(args, scratch_);
  // Real paths in messages are turned back into placeholders so the recorded output matches
  // wherever the test runs.
  for (std::string* s : {&o.out, &o.err}) {
    replace_all(*s, FILES_DIR, "@FILES@");
    replace_all(*s, scratch_, "@TMP@");
  }
  // Status, stdout and stderr go into one text under fixed headers, so a single comparison covers
  // all three and a diff shows which one changed.
  const std::string actual = "args: " + quote_args(c.args) + "\nstatus: " + std::to_string(o.status) +
                             "\n--- stdout\n" + o.out + "--- stderr\n" + o.err;
  const std::string path = GOLDEN_DIR + "/" + c.name + ".txt";
  const char* update = std::getenv("MVL_UPDATE_GOLDEN");
  // In update mode the file is overwritten with what the binary did just now and the test is
  // skipped rather than passed, so an update run never counts as a check.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    GTEST_SKIP() << "rewrote " << path;
  }
  ASSERT_TRUE(fs::exists(path)) << path << " is missing; run with MVL_UPDATE_GOLDEN=1";
  EXPECT_EQ(actual, read_file(path));
}

// The case name becomes the test name, so names in CASES must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, GoldenTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

// Catches golden files whose case was removed or renamed; only regular files are checked, so the
// files subfolder is passed over.
TEST(GoldenFilesTest, EveryGoldenFileHasACase) {
  std::set<std::string> names;
  for (const GoldenCase& c : CASES) names.insert(std::string(c.name) + ".txt");
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    if (entry.is_regular_file()) {
      EXPECT_TRUE(names.count(entry.path().filename().string())) << "stale " << entry.path();
    }
  }
}

// The program must run with nothing but the C library.
TEST(BinaryTest, NeedsOnlyTheCLibrary) {
  if (MVL_SUGGEST_SANITIZED) GTEST_SKIP() << "sanitizer runtimes are linked in this build";
  // readelf lists the dynamic section; each (NEEDED) line names one shared library between square
  // brackets, and any name outside the allowed set fails. A non-zero exit from readelf fails the
  // test with its output.
  const std::string cmd = std::string("readelf -d '") + MVL_SUGGEST_BIN + "'";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  ASSERT_EQ(::pclose(pipe), 0) << output;
  const std::set<std::string> allowed = {"libc.so.6", "ld-linux-x86-64.so.2", "libgcc_s.so.1"};
  std::istringstream lines(output);
  int needed = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(NEEDED)") == std::string::npos) continue;
    const auto open = line.find('[');
    const auto close = line.find(']');
    ASSERT_NE(open, std::string::npos);
    const std::string lib = line.substr(open + 1, close - open - 1);
    EXPECT_TRUE(allowed.count(lib)) << "unexpected run-time dependency " << lib;
    ++needed;
  }
  // At least one NEEDED entry must be seen, so output in an unexpected format cannot pass by
  // giving nothing to check.
  EXPECT_GT(needed, 0);
}

// An output that takes no writes (a full disk; here standard output open for
// reading only) is reported; the answer is not silently lost.
TEST(BinaryTest, ReportsAnOutputThatCannotBeWritten) {
  // Redirections apply left to right: standard error goes to the pipe first, then standard output
  // is replaced by /dev/null opened for reading, so the first write fails with EBADF and the
  // message reaches the pipe.
  const std::string cmd = std::string("'") + MVL_SUGGEST_BIN + "' an 2>&1 1</dev/null | cat";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  ::pclose(pipe);
  EXPECT_EQ(output, "mvl-suggest: không ghi được kết quả (Bad file descriptor)\n");
  // The status of the popen pipeline would be that of cat, so a second run with standard error
  // discarded checks the exit status on its own.
  const std::string status_cmd = std::string("'") + MVL_SUGGEST_BIN + "' an 1</dev/null 2>/dev/null";
  const int status = std::system(status_cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
