// The mvl-suggest command line: "mvl-suggest PREFIX [--limit N] [--user FILE]".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mvl_io/regular_file.h>

namespace mvl_suggest {

inline constexpr std::string_view USAGE = "mvl-suggest PREFIX [--limit N] [--user FILE]";
inline constexpr std::size_t DEFAULT_LIMIT = 8;
// How many completions of the built-in engine a user-word engine takes in.
inline constexpr std::size_t BUILT_IN_COMPLETIONS = 10000;
// User word files larger than this are skipped rather than read, as are
// directories, devices and FIFOs.
inline constexpr std::uint64_t MAX_USER_FILE_BYTES = mvl_io::MAX_FILE_BYTES;

// An unsigned decimal number: an optional "+", then only the digits 0-9,
// no larger than SIZE_MAX.
std::optional<std::size_t> parse_limit(std::string_view text);

// The words of a user word file that a query for `prefix` can use (those whose
// search key starts with the prefix's), in file order, or why the file was
// skipped (in Vietnamese). The file is read in one pass without being held
// whole; it counts only when all of it is UTF-8.
struct UserWords {
  std::optional<std::vector<std::string>> words;
  std::string reason;
};
UserWords read_user_words(const std::string& path, std::string_view prefix,
                          std::uint64_t max_bytes = MAX_USER_FILE_BYTES);

// Runs the command line (arguments without the program name), appending what
// goes to standard output and standard error; returns the exit status.
int run(std::span<const std::string> args, std::string& out, std::string& err);

// Entry point of the program.
int main(int argc, char** argv);

}  // namespace mvl_suggest
