// Cross-checks against the C library's converters (iconv), called in-process.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

#include "charset/byte_form_p.h"
#include "charset_test_util_p.h"
#include "mvl_core/charset.h"
#include "mvl_core/charset_tables.h"

namespace mvl_core::charset {
namespace {

using charset_test::letters;
using charset_test::to_hex;
using charset_test::utf8;

// The whole input through one iconv conversion; nullopt when iconv refuses it.
std::optional<std::string> run_iconv(const char* from, const char* to, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 8 + 16, '\0');
  std::string input(in);
  char* src = input.data();
  std::size_t src_left = input.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

struct Converter {
  std::string_view key;
  const char* iconv_name;
};
const Converter CONVERTERS[] = {{"tcvn3", "TCVN5712-1"}, {"viscii", "VISCII"}, {"cp1258", "CP1258"}};

// A letter's code as bytes (cp1258 has no byte form, but its codes are bytes).
std::string code_bytes(char32_t letter, std::string_view key) {
  std::string out;
  for (char32_t c : unicode::decode_utf8(encode(utf8(letter), key))) {
    out.push_back(static_cast<char>(*detail::char_to_byte(c)));
  }
  return out;
}

class IconvTest : public testing::TestWithParam<Converter> {
 protected:
  void SetUp() override {
    if (!run_iconv("UTF-8", GetParam().iconv_name, "a"))
      GTEST_SKIP() << "iconv lacks " << GetParam().iconv_name;
  }
};

TEST_P(IconvTest, DecodingAgreesOnEveryCode) {
  const Converter& c = GetParam();
  std::string all;
  for (char32_t letter : letters()) {
    std::string bytes = code_bytes(letter, c.key);
    SCOPED_TRACE(utf8(letter) + " " + to_hex(bytes));
    EXPECT_EQ(decode_bytes(bytes, c.key), run_iconv(c.iconv_name, "UTF-8", bytes));
    all += bytes + " ";
  }
  EXPECT_EQ(decode_bytes(all, c.key), run_iconv(c.iconv_name, "UTF-8", all));
}

// Where the two tables are meant to agree: all letters except those the code
// chart deliberately writes otherwise.
bool iconv_agrees(std::string_view key, char32_t letter) {
  if (key == "tcvn3") {
    // VN1 gives the capitals with a tone bytes of their own.
    return unicode::is_lowercase(letter) ||
           std::u32string_view(U"ĂÂÊÔƠƯĐ").find(letter) != std::u32string_view::npos;
  }
  if (key == "viscii") return std::u32string_view(U"ẲẴẪỶỸỴÕ").find(letter) == std::u32string_view::npos;
  // cp1258: iconv uses the precomposed bytes the code page has.
  return std::u32string_view(U"àáèéíóùúÀÁÈÉÍÓÙÚ").find(letter) == std::u32string_view::npos;
}

TEST_P(IconvTest, EncodingAgreesWhereTheTablesAgree) {
  const Converter& c = GetParam();
  std::size_t compared = 0;
  for (char32_t letter : letters()) {
    if (!iconv_agrees(c.key, letter)) continue;
    SCOPED_TRACE(utf8(letter));
    EXPECT_EQ(code_bytes(letter, c.key), run_iconv("UTF-8", c.iconv_name, utf8(letter)));
    if (is_single_byte(c.key)) { EXPECT_EQ(encode_bytes(utf8(letter), c.key), code_bytes(letter, c.key)); }
    ++compared;
  }
  EXPECT_EQ(compared, c.key == "tcvn3" ? 74u : c.key == "viscii" ? 127u : 118u);
}

INSTANTIATE_TEST_SUITE_P(Glibc, IconvTest, testing::ValuesIn(CONVERTERS),
                         [](const auto& info) { return std::string(info.param.key); });

// VISCII is a one-to-one 8-bit set: every byte reads the same both ways.
TEST(IconvVisciiTest, EveryByteDecodesAsIconvDoes) {
  if (!run_iconv("UTF-8", "VISCII", "a")) GTEST_SKIP() << "iconv lacks VISCII";
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    SCOPED_TRACE(to_hex(byte));
    EXPECT_EQ(decode_bytes(byte, "viscii"), run_iconv("VISCII", "UTF-8", byte));
  }
}

}  // namespace
}  // namespace mvl_core::charset
