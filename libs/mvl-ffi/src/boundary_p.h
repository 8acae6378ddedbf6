// What every exported function shares: the neutral results, the guard that
// keeps failures from crossing into C, and the reading of C text arguments.
#pragma once

#include <marivelle.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace mvl_ffi {

// Every byte 0: kind 0, no deletion, caret 0, NULL text. The record has no
// implicit padding, so a copy carries every byte.
inline MvlAction zero_action() noexcept { return MvlAction{}; }

// Runs `body`; any exception becomes `neutral`. For the functions without a
// session.
template <class R, class Body>
R guard(R neutral, Body&& body) noexcept {
  try {
    return body();
  } catch (...) { return neutral; }
}

// A required text argument as valid UTF-8 (ill-formed sequences as U+FFFD).
std::string read_text(const char* text);
// An optional one: none for NULL.
std::optional<std::string> opt_text(const char* text);

// Removes every U+0000: a returned string is NUL-terminated.
std::string without_nul(std::string text);

}  // namespace mvl_ffi
