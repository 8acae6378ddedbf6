/*
 * Throws a std::bad_alloc, another std::exception and a value that is not an exception, then
 * checks what current_exception_text gives for each from inside the catch handler.
 */
#include "mvl_io/exception_text.h"

#include <functional>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

namespace mvl_io {
namespace {

TEST(ExceptionText, NamesWhatWasThrown) {
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { throw std::bad_alloc(); }, "không đủ bộ nhớ"},
      {[] { throw std::runtime_error("Is a directory"); }, "lỗi không lường trước: Is a directory"},
      {[] { throw 42; }, "lỗi không lường trước"},
  };
  for (const auto& [thrower, text] : cases) {
    try {
      thrower();
    } catch (...) { EXPECT_EQ(current_exception_text(), text); }
  }
}

}  // namespace
}  // namespace mvl_io
