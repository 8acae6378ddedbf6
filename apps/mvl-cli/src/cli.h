// The whole mvl program over given streams, so tests can drive it.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace mvl {

// Runs mvl with the arguments (without the program name) and returns the exit
// status. With --demo the demonstration runs; else with --text lines those
// are typed; else the interactive loop reads `in`.
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err);

// The longest line the interactive loop takes. Input that never ends a line
// (/dev/zero) would otherwise be gathered until memory runs out.
inline constexpr std::size_t MAX_LINE_BYTES = std::size_t{64} << 20;

// The interactive loop: prompt, one line, a result or a command, until the
// end of input, a line that is not valid UTF-8, or a command that quits.
// Returns why the input could not be read (a system error such as "Is a
// directory", a line longer than MAX_LINE_BYTES, or the number of a line
// that is not valid UTF-8), or none.
class Repl;
std::optional<std::string> interactive_loop(Repl& repl, std::istream& in, std::ostream& out);

}  // namespace mvl
