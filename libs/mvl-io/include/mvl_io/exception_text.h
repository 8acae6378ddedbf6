// The last line of defence of a program: an exception that nothing else
// handled becomes an error text instead of aborting the process.
#pragma once

#include <string>

namespace mvl_io {

// For use inside `catch (...)`: "không đủ bộ nhớ" when memory ran out,
// otherwise "lỗi không lường trước: " and the exception's own text.
std::string current_exception_text();

}  // namespace mvl_io
