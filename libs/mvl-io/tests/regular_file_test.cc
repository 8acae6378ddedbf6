/*
 * Exercises read_regular_file in a fresh temporary directory for each test, made in SetUp and
 * removed in TearDown. It covers whole reads with NUL bytes, reads through a symbolic link, an
 * empty file and one larger than a read buffer. It also covers the size limit and the errors for a
 * missing path, a directory, a FIFO and two devices.
 */
#include "mvl_io/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace mvl_io {
namespace {

class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mvl-io-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string make(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

TEST_F(RegularFile, ReadsWholeFileAndLinksToOne) {
  std::string path = make("a.json", std::string("{}\0x", 4));
  auto r = read_regular_file(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.bytes, std::string("{}\0x", 4));
  std::filesystem::create_symlink(path, dir_ + "/link");
  EXPECT_EQ(read_regular_file(dir_ + "/link").bytes, r.bytes);
  EXPECT_TRUE(read_regular_file(make("empty", "")).ok());
  // Larger than one piece of the reader.
  std::string large(200000, 'x');
  // Every seventh byte gets a letter, so pieces joined in the wrong order or repeated would not
  // compare equal.
  for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(read_regular_file(make("large", large)).bytes, large);
}

TEST_F(RegularFile, SizeLimit) {
  std::string path = make("ten", "0123456789");
  // A ten-byte file passes at a limit of ten and fails at nine, so the limit is inclusive.
  EXPECT_TRUE(read_regular_file(path, 10).ok());
  auto r = read_regular_file(path, 9);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->kind, FileError::Kind::TooLarge);
  // A sparse file just over the real limit is refused from its size alone.
  std::string big = dir_ + "/big";
  // The file has no data written, so only its st_size can refuse it. The expected text names the
  // limit shifted right by 20, which is 64 MiB.
  std::filesystem::resize_file(make("big", ""), MAX_FILE_BYTES + 1);
  r = read_regular_file(big);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->text(), "tệp lớn hơn 64 MiB");
}

struct RefusalCase {
  const char* what;
  std::string path;
  FileError::Kind kind;
  int code;
  std::string text;
};

TEST_F(RegularFile, RefusesWhatIsNotARegularFile) {
  std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const RefusalCase cases[] = {
      {"missing", dir_ + "/none", FileError::Kind::System, ENOENT, "No such file or directory"},
      {"directory", dir_, FileError::Kind::System, EISDIR, "Is a directory"},
      // A FIFO without a writer would block an ordinary open for ever.
      {"fifo", fifo, FileError::Kind::NotRegular, 0, "không phải tệp thường"},
      {"endless device", "/dev/zero", FileError::Kind::NotRegular, 0, "không phải tệp thường"},
      {"empty device", "/dev/null", FileError::Kind::NotRegular, 0, "không phải tệp thường"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = read_regular_file(c.path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, c.kind);
    EXPECT_EQ(r.error->code, c.code);
    EXPECT_EQ(r.error->text(), c.text);
    // missing() holds for ENOENT alone. It is false for the directory's EISDIR and for the
    // NotRegular cases, whose code is 0.
    EXPECT_EQ(r.error->missing(), c.code == ENOENT);
  }
}

}  // namespace
}  // namespace mvl_io
