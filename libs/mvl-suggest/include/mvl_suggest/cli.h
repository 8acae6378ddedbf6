// The mvl-suggest command line: "mvl-suggest PREFIX [--limit N] [--user FILE]".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mvl_suggest {

inline constexpr std::string_view USAGE = "mvl-suggest PREFIX [--limit N] [--user FILE]";
inline constexpr std::size_t DEFAULT_LIMIT = 8;
// How many completions of the built-in engine a user-word engine takes in.
inline constexpr std::size_t BUILT_IN_COMPLETIONS = 10000;
// User word files larger than this are skipped rather than read.
inline constexpr std::uint64_t MAX_USER_FILE_BYTES = std::uint64_t{64} << 20;

// An unsigned decimal number: an optional "+", then only the digits 0-9,
// no larger than SIZE_MAX.
std::optional<std::size_t> parse_limit(std::string_view text);

// The text of a user word file, or why it was skipped (in Vietnamese).
struct UserFile {
  std::optional<std::string> text;
  std::string reason;
};
UserFile read_user_file(const std::string& path, std::uint64_t max_bytes = MAX_USER_FILE_BYTES);

// Runs the command line (arguments without the program name), appending what
// goes to standard output and standard error; returns the exit status.
int run(std::span<const std::string> args, std::string& out, std::string& err);

// Entry point of the program.
int main(int argc, char** argv);

}  // namespace mvl_suggest
