/*
 * Pins the user-facing text of each Error kind and how the errno-based constructors fill in a
 * reason. display gives each kind its own Vietnamese lead-in. Conflict renders its paths as a
 * bracketed list of quoted strings, with quotes, backslashes and newlines escaped.
 */
#include "config_document/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace config_document {
namespace {

struct DisplayCase {
  Error error;
  std::string text;
};

TEST(Error, DisplayTexts) {
  // The invalid byte in the Write path is replaced in the display text instead of being copied
  // through, and Corrupt shows only its reason, not the backup path.
  const DisplayCase cases[] = {
      {Error(Error::Read{"/a/config.json", "Is a directory", 21}),
       "Không đọc được /a/config.json: Is a directory"},
      {Error(Error::Write{"/a/\xff.json", "No space left on device", 28}),
       "Không ghi được /a/\xEF\xBF\xBD.json: No space left on device"},
      {Error(Error::Json{"trailing characters (dòng 1, cột 4)"}),
       "JSON không hợp lệ: trailing characters (dòng 1, cột 4)"},
      {Error(Error::NotObject{}), "Config phải là một JSON object"},
      {Error(Error::Schema{"invalid type: null, expected a boolean"}),
       "Config không khớp schema: invalid type: null, expected a boolean"},
      {Error(Error::Corrupt{"Config phải là một JSON object", "/a/config.bad.1.json"}),
       "File config bị hỏng: Config phải là một JSON object"},
      {Error(Error::Conflict{{"input_method", "macros.vn"}}),
       "Xung đột cấu hình ở: [\"input_method\", \"macros.vn\"]"},
      {Error(Error::Conflict{{"macros.a\"b\\c\nd"}}), "Xung đột cấu hình ở: [\"macros.a\\\"b\\\\c\\nd\"]"},
      {Error(Error::Conflict{{}}), "Xung đột cấu hình ở: []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.display(), c.text);
  }
}

TEST(Error, KindsInOrder) {
  EXPECT_EQ(Error(Error::Read{}).kind(), Error::Kind::Read);
  EXPECT_EQ(Error(Error::Conflict{}).kind(), Error::Kind::Conflict);
  // Pins Conflict at 6, so adding or reordering kinds ahead of it fails here.
  EXPECT_EQ(static_cast<int>(Error(Error::Conflict{}).kind()), 6);
  // read turns errno 2 into the matching system message.
  EXPECT_EQ(Error::read("/x", 2).display(), "Không đọc được /x: No such file or directory");
}

TEST(Error, WriteFromErrno) {
  EXPECT_EQ(Error::write("/x", ENOSPC).display(), "Không ghi được /x: No space left on device");
  // A write that accepted no bytes carries no errno.
  Error zero = Error::write("/x", 0);
  // With code 0 there is no system message, so a fixed reason is used and the stored code stays 0.
  EXPECT_EQ(zero.display(), "Không ghi được /x: failed to write whole buffer");
  EXPECT_EQ(zero.get<Error::Write>()->code, 0);
}

}  // namespace
}  // namespace config_document
