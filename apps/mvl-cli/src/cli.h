// The whole mvl program over given streams, so tests can drive it.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace mvl {

// Runs mvl with the arguments (without the program name) and returns the exit
// status. With --demo the demonstration runs; else with --text lines those
// are typed; else the interactive loop reads `in`.
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err);

// The interactive loop: prompt, one line, a result or a command, until the
// end of input, a line that is not valid UTF-8, or a command that quits.
class Repl;
void interactive_loop(Repl& repl, std::istream& in, std::ostream& out);

}  // namespace mvl
