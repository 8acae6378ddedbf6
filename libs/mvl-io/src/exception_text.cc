/*
 * Rethrows the exception being handled and maps it to a message; a bare throw with no active
 * exception calls std::terminate.
 */
#include "mvl_io/exception_text.h"

#include <exception>
#include <new>

namespace mvl_io {

std::string current_exception_text() {
  try {
    throw;
  } catch (const std::bad_alloc&) { return "không đủ bộ nhớ"; } catch (const std::exception& e) {
    return std::string("lỗi không lường trước: ") + e.what();
  } catch (...) { return "lỗi không lường trước"; }
}

}  // namespace mvl_io
