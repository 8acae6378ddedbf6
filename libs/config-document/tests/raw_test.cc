/*
 * Tests the raw layer: parse_object turns text into a JSON object or a typed Error with a 1-based
 * line and column, Fingerprint hashes the exact bytes, read_raw combines reading, fingerprinting
 * and parsing, and backup_corrupt copies unreadable bytes to a new private file beside the config.
 * read_raw treats a missing file as an empty object. Any other failure is an Error, including a
 * path that is not a regular file or one over the size limit. Each test creates its files in its
 * own TempDir.
 */
#include "config_document/raw.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "config_document/json.h"
#include "temp_dir.h"

namespace config_document {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct ParseCase {
  std::string text;
  Error::Kind kind;
  std::string message;  // display text, checked when not empty
};

// A single leading byte-order mark is skipped without counting toward columns, so "{} x" fails at
// column 4 with or without it, while a second mark is an error of its own.
const ParseCase PARSE_CASES[] = {
    {"", Error::Kind::Json, "JSON không hợp lệ: EOF while parsing a value (dòng 1, cột 1)"},
    {"  \n\t", Error::Kind::Json, "JSON không hợp lệ: EOF while parsing a value (dòng 2, cột 2)"},
    {"\xEF\xBB\xBF", Error::Kind::Json, "JSON không hợp lệ: EOF while parsing a value (dòng 1, cột 1)"},
    {"[]", Error::Kind::NotObject, "Config phải là một JSON object"},
    {"\"s\"", Error::Kind::NotObject, ""},
    {"42", Error::Kind::NotObject, ""},
    {"null", Error::Kind::NotObject, ""},
    {"true", Error::Kind::NotObject, ""},
    {"{} x", Error::Kind::Json, "JSON không hợp lệ: trailing characters (dòng 1, cột 4)"},
    {"{}\n{}", Error::Kind::Json, "JSON không hợp lệ: trailing characters (dòng 2, cột 1)"},
    {"{", Error::Kind::Json, "JSON không hợp lệ: EOF while parsing an object (dòng 1, cột 2)"},
    {"{\"a\": [1,", Error::Kind::Json, ""},
    {"{\n  \"tiếng\": tru\n}", Error::Kind::Json, "JSON không hợp lệ: expected value (dòng 2, cột 15)"},
    {"{\"a\" 1}", Error::Kind::Json, ""},
    {"{\"a\": \"\xff\"}", Error::Kind::Json, ""},
    {"{\"]: \" 1}", Error::Kind::Json, ""},
    {"{\"n\": 1e999}", Error::Kind::Json, "JSON không hợp lệ: number out of range (dòng 1, cột 11)"},
    {"{\"a\": \"\x01\"}", Error::Kind::Json, ""},
    {"\xEF\xBB\xBF{} x", Error::Kind::Json, "JSON không hợp lệ: trailing characters (dòng 1, cột 4)"},
    // The parser alone would take the NUL byte for the end of the text.
    {std::string("{}\0junk", 7), Error::Kind::Json,
     "JSON không hợp lệ: NUL byte in the JSON text (dòng 1, cột 3)"},
    {"\xEF\xBB\xBF\xEF\xBB\xBF{}", Error::Kind::Json,
     "JSON không hợp lệ: byte-order mark before the JSON value (dòng 1, cột 1)"},
    // Deep nesting under an unknown key once overflowed the stack or was
    // written back hundreds of times larger.
    {"{\"zzz\":" + repeat("{\"a\":", 100000) + "1" + std::string(100001, '}'), Error::Kind::Json,
     "JSON không hợp lệ: arrays and objects nested deeper than 128 levels (dòng 1, cột 643)"},
    {"{\"zzz\":\n" + std::string(10000, '[') + std::string(10000, ']') + "}", Error::Kind::Json,
     "JSON không hợp lệ: arrays and objects nested deeper than 128 levels (dòng 2, cột 128)"},
};

// Depth errors point at the level that breaks the limit. "{\"zzz\":" is 7 characters and each
// "{\"a\":" is 5, so the 128th inner brace, the 129th level overall, opens at column 7 + 127 × 5 +
// 1 = 643. On the next line, the 128th '[' sits at column 128.
TEST(ParseObject, Failures) {
  for (const auto& c : PARSE_CASES) {
    SCOPED_TRACE(c.text);
    auto r = parse_object(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), c.kind) << r.error().display();
    if (!c.message.empty()) { EXPECT_EQ(r.error().display(), c.message); }
    // JSON errors must carry the line/column suffix and never the parser library's own wording.
    if (c.kind == Error::Kind::Json) {
      EXPECT_NE(r.error().display().find("(dòng "), std::string::npos);
      EXPECT_EQ(r.error().display().find("json.exception"), std::string::npos);
      EXPECT_EQ(r.error().display().find("last read"), std::string::npos);
    }
  }
}

TEST(ParseObject, KeepsEveryMember) {
  auto r = parse_object("\xEF\xBB\xBF{\"z\": 1, \"unknown\": {\"deep\": [1.5, null]}, \"a\": \"ă\"}");
  ASSERT_TRUE(r.ok());
  // Unknown and nested members survive, and iteration starts at "a", so keys come back sorted
  // instead of in file order.
  EXPECT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)["unknown"]["deep"][0], 1.5);
  EXPECT_EQ(r->begin().key(), "a");
}

TEST(ParseObject, NestingUpTo128Levels) {
  // 127 brackets inside the outer object make 128 levels, the deepest accepted; re-parsing shows
  // that canonical_text output stays within that limit.
  auto r = parse_object("{\"a\": " + std::string(127, '[') + std::string(127, ']') + "}");
  ASSERT_TRUE(r.ok());
  auto text = canonical_text(*r);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(parse_object(*text).ok());
}

TEST(Fingerprint, HexAndLength) {
  // A fixed digest for the empty input. hex is always 64 lowercase digits and len is the byte
  // count, and a single added space changes the hash.
  auto empty = Fingerprint::of("");
  EXPECT_EQ(empty.hex, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
  EXPECT_EQ(empty.len, 0u);
  auto a = Fingerprint::of("{}");
  auto b = Fingerprint::of("{}");
  auto c = Fingerprint::of("{ }");
  EXPECT_EQ(a, b);
  EXPECT_NE(a.hex, c.hex);
  EXPECT_EQ(a.hex.size(), 64u);
  EXPECT_EQ(a.hex.find_first_not_of("0123456789abcdef"), std::string::npos);
}

#ifdef MVL_B3SUM
// The library's hash must agree with the b3sum tool over inputs that cross the
// chunk (1 KiB) and SIMD batch boundaries.
TEST(Fingerprint, AgreesWithB3sum) {
  TempDir dir;
  for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 1023u, 1024u, 1025u, 4096u, 16385u, 100000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    // A deterministic pattern keeps a mismatch reproducible; b3sum's digest is read as the first
    // 64 characters of its output.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    std::string file = dir / "in.bin";
    write_file(file, bytes);
    std::string cmd = std::string(MVL_B3SUM) + " --no-names '" + file + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[128] = {};
    ASSERT_NE(std::fgets(out, sizeof out, p), nullptr);
    ::pclose(p);
    EXPECT_EQ(std::string(out, 64), Fingerprint::of(bytes).hex);
  }
}
#endif

TEST(ReadRaw, MissingFileIsEmpty) {
  TempDir dir;
  auto r = read_raw(dir / "absent.json");
  ASSERT_TRUE(r.ok());
  // A missing file is not an error: there is no fingerprint and the object is empty, and
  // read_optional reports it as ok with no bytes.
  EXPECT_FALSE(r->exists);
  EXPECT_FALSE(r->fingerprint.has_value());
  EXPECT_TRUE(r->object.is_object());
  EXPECT_TRUE(r->object.empty());
  auto bytes = read_optional(dir / "absent.json");
  ASSERT_TRUE(bytes.ok());
  EXPECT_FALSE(bytes->has_value());
}

TEST(ReadRaw, DirectoryIsAReadError) {
  TempDir dir;
  auto r = read_raw(dir.path());
  ASSERT_FALSE(r.ok());
  const auto* e = r.error().get<Error::Read>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->path, dir.path());
  EXPECT_EQ(r.error().display(), "Không đọc được " + dir.path() + ": Is a directory");
}

// Only a regular file of bounded size is read; nothing else is read or waited on.
TEST(ReadRaw, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir / "big.json";
  write_file(big, "");
  // One byte over 64 MiB; resize_file sets the size without writing data. A FIFO with no writer
  // would block a plain open, so a hang here points at the file-type check.
  std::filesystem::resize_file(big, (std::uint64_t{64} << 20) + 1);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "không phải tệp thường"},
      {"/dev/zero", "không phải tệp thường"},
      {big, "tệp lớn hơn 64 MiB"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    auto r = read_raw(path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), "Không đọc được " + path + ": " + reason);
  }
}

TEST(ReadText, NamesTheFile) {
  TempDir dir;
  write_file(dir / "ok.json", "{\"a\": \"ă\"}");
  write_file(dir / "latin1.json", "{\"a\": \"\xe0\"}");
  auto ok = read_text(dir / "ok.json");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, "{\"a\": \"ă\"}");
  // Unlike read_raw, read_text reports a missing file as an error, and it also rejects bytes that
  // are not UTF-8, naming the path in both cases.
  auto latin1 = read_text(dir / "latin1.json");
  ASSERT_FALSE(latin1.ok());
  EXPECT_EQ(latin1.error().display(),
            "Không đọc được " + (dir / "latin1.json") + ": không phải văn bản UTF-8 hợp lệ");
  auto missing = read_text(dir / "none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().display(),
            "Không đọc được " + (dir / "none.json") + ": No such file or directory");
}

TEST(ReadRaw, ParentIsAFileIsAReadError) {
  TempDir dir;
  write_file(dir / "file", "x");
  // A parent that is a regular file gives a Read error; it is not treated as a missing file.
  auto r = read_raw(dir / "file/config.json");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), Error::Kind::Read);
}

TEST(ReadRaw, ObjectAndFingerprint) {
  TempDir dir;
  write_file(dir / "a.json", "{}");
  write_file(dir / "b.json", "\xEF\xBB\xBF{}");
  auto a = read_raw(dir / "a.json");
  auto b = read_raw(dir / "b.json");
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_TRUE(a->exists);
  EXPECT_TRUE(a->object.empty());
  // The fingerprint covers the raw bytes including the byte-order mark, so equal objects still
  // differ: 5 bytes against 2.
  EXPECT_EQ(b->fingerprint->len, 5u);
  EXPECT_EQ(a->fingerprint->len, 2u);
  EXPECT_NE(a->fingerprint, b->fingerprint);
}

TEST(ReadRaw, ParseErrorsPassThrough) {
  TempDir dir;
  write_file(dir / "c.json", "[1]");
  auto r = read_raw(dir / "c.json");
  ASSERT_FALSE(r.ok());
  // read_raw returns parse_object's error kind unchanged.
  EXPECT_EQ(r.error().kind(), Error::Kind::NotObject);
}

TEST(BackupCorrupt, TakesTheNextFreeName) {
  TempDir dir;
  const std::string config = dir / "mine.json";
  write_file(dir / "config.bad.1700000000.json", "old0");
  write_file(dir / "config.bad.1700000000.1.json", "old1");
  // The backup name comes from the timestamp, not from the config's name "mine.json". Taken names
  // get .1, .2 and so on, so this copy lands on .2 with mode 0600 and leaves earlier backups
  // untouched.
  auto copy = backup_corrupt_at(config, "broken{", 1700000000);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(*copy, dir / "config.bad.1700000000.2.json");
  EXPECT_EQ(read_file(*copy), "broken{");
  EXPECT_EQ(testing::mode_of(*copy), 0600u);
  EXPECT_EQ(read_file(dir / "config.bad.1700000000.json"), "old0");
}

TEST(BackupCorrupt, NeverWritesThroughADanglingLink) {
  TempDir dir;
  const std::string victim = dir / "victim";
  ASSERT_EQ(::symlink(victim.c_str(), (dir / "config.bad.5.json").c_str()), 0);
  // A dangling symlink counts as a taken name and is not followed, so its target is never created.
  auto copy = backup_corrupt_at(dir / "config.json", "x", 5);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(*copy, dir / "config.bad.5.1.json");
  EXPECT_FALSE(std::filesystem::exists(victim));
}

TEST(BackupCorrupt, UsesTheCurrentTime) {
  TempDir dir;
  auto before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  auto copy = backup_corrupt(dir / "config.json", "x");
  ASSERT_TRUE(copy.has_value());
  std::string name = std::filesystem::path(*copy).filename().string();
  ASSERT_EQ(name.rfind("config.bad.", 0), 0u);
  // "config.bad." is 11 characters, and stoll stops at the next '.', leaving the seconds, which
  // must fall within 5 of the start.
  long long secs = std::stoll(name.substr(11));
  EXPECT_GE(secs, before);
  EXPECT_LE(secs, before + 5);
}

TEST(BackupCorrupt, NothingWhenItCannotWrite) {
  TempDir dir;
  write_file(dir / "file", "x");
  // When the copy cannot be created, the result is nullopt, not an Error, whether the parent is a
  // file or the path is "/".
  EXPECT_EQ(backup_corrupt(dir / "file/config.json", "bytes"), std::nullopt);
  EXPECT_EQ(backup_corrupt("/", "bytes"), std::nullopt);
}

}  // namespace
}  // namespace config_document
