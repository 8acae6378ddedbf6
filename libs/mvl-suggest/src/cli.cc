/*
 * Implements the command line. run parses the arguments and either answers from the built-in
 * engine alone or, when user word files are given, builds a one-off engine from the matching user
 * words plus the built-in completions. Output and messages are collected in strings. main writes
 * the messages before the output and folds write failures into the exit status.
 */
#include "mvl_suggest/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <mvl_io/fd_write.h>
#include <mvl_io/regular_file.h>

#include "mvl_suggest/default_engine.h"
#include "mvl_suggest/suggestion_engine.h"
#include "mvl_unicode/unicode.h"
#include "text_p.h"

namespace mvl_suggest {

std::optional<std::size_t> parse_limit(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  constexpr std::size_t MAX = std::numeric_limits<std::size_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Rejects the digit before value * 10 + digit could wrap. With a 64-bit size_t,
    // 1844674407370955161 followed by 6 is refused, while followed by 5 it gives SIZE_MAX.
    if (value > (MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

namespace {

std::string open_error(int error) {
  switch (error) {
    case ENOENT: return "không có tệp này";
    case EACCES:
    case EPERM: return "không có quyền đọc";
    case EISDIR: return "đây là thư mục";
    case ENOTDIR: return "đường dẫn có phần không phải thư mục";
    default: return std::string("không đọc được (") + std::strerror(error) + ")";
  }
}

}  // namespace

UserWords read_user_words(const std::string& path, std::string_view prefix, std::uint64_t max_bytes) {
  const std::string key = search_key(trim(prefix));
  std::vector<std::string> words;
  WordPieces pieces;
  auto keep = [&](std::string_view word) {
    if (key_starts_with(word, key)) words.emplace_back(word);
  };
  auto failed = mvl_io::read_regular_file_pieces(path, max_bytes,
                                                 [&](std::string_view piece) { pieces.feed(piece, keep); });
  if (failed) {
    // A system error gets the program's own wording; a size or file-type refusal uses
    // FileError::text.
    return {std::nullopt,
            failed->kind == mvl_io::FileError::Kind::System ? open_error(failed->code) : failed->text()};
  }
  pieces.finish(keep);
  // Nothing of a file counts unless all of it is text.
  if (!pieces.valid_utf8()) return {std::nullopt, "không phải văn bản UTF-8 hợp lệ"};
  // An empty key has no completions; its words are not worth keeping.
  if (key.empty()) words.clear();
  return {std::move(words), {}};
}

namespace {

void print(const std::vector<std::string>& words, std::string& out) {
  for (const std::string& w : words) {
    out += w;
    out += '\n';
  }
}

}  // namespace

int run(std::span<const std::string> args, std::string& out, std::string& err) {
  std::optional<std::string> prefix;
  std::size_t limit = DEFAULT_LIMIT;
  std::vector<std::string> user_files;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help returns at once, so later arguments are not looked at.
    if (arg == "-h" || arg == "--help") {
      out += USAGE;
      out += '\n';
      return 0;
    }
    if (arg == "--limit") {
      limit = DEFAULT_LIMIT;
      // A missing or unparseable value leaves DEFAULT_LIMIT in place, and a later --limit replaces
      // an earlier one.
      if (i + 1 < args.size()) limit = parse_limit(args[++i]).value_or(DEFAULT_LIMIT);
    } else if (arg == "--user") {
      if (i + 1 < args.size()) user_files.push_back(args[++i]);
    } else if (!prefix) {
      prefix = arg;
    } else {
      err += "Tham số không rõ: " + unicode::sanitize_utf8(arg) + "\n";
      return 2;
    }
  }
  if (!prefix) {
    err += "Cần PREFIX\n";
    return 2;
  }

  if (user_files.empty()) {
    print(default_engine::ENGINE->suggest(*prefix, limit), out);
    return 0;
  }

  // One query: of the user's words only those of the prefix are kept, so a
  // long list costs one pass over its bytes.
  SuggestionEngine user(limit);
  bool grown = false;
  for (const std::string& path : user_files) {
    UserWords file = read_user_words(path, *prefix);
    if (file.words) {
      for (const std::string& word : *file.words) grown |= user.insert_word(word);
    } else {
      // A skipped file only gets a warning; the query still runs and exits 0.
      err += "mvl-suggest: bỏ qua " + unicode::sanitize_utf8(path) + ": " + file.reason + "\n";
    }
  }
  // The built-in engine's completions are merged in so that one ranking covers both sources, and
  // BUILT_IN_COMPLETIONS caps how many are taken.
  for (const std::string& word : default_engine::ENGINE->suggest(*prefix, BUILT_IN_COMPLETIONS)) {
    grown |= user.insert_word(word);
  }
  // insert_word leaves the index stale, so a rebuild is needed before suggest whenever a word was
  // new.
  if (grown) user.rebuild();
  print(user.suggest(*prefix, limit), out);
  return 0;
}

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::string out;
  std::string err;
  int status = run(args, out, err);
  // A warning that standard error did not take was told to no one.
  const bool errors_shown = mvl_io::write_all(STDERR_FILENO, err);
  // Lost output gives status 1, even after a run that had already failed.
  if (!mvl_io::write_all(STDOUT_FILENO, out)) {
    mvl_io::report_lost_output("mvl-suggest", errno);
    return 1;
  }
  // When a run succeeded but its messages failed to show, the status becomes 1; a run that already
  // failed keeps its own status.
  return status == 0 && !errors_shown ? 1 : status;
}

}  // namespace mvl_suggest
