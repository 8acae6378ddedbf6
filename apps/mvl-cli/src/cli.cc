#include "cli.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "cli_text.h"
#include "options.h"
#include "repl.h"
#include "mvl_unicode/unicode.h"

namespace mvl {
namespace {

void demo_line(Repl& repl, std::string_view line, std::ostream& out) {
  std::string result = repl.type_line(line);
  out << pad_right(quoted(line), 60) << " -> " << quoted(result) << '\n';
}

void demonstration(Repl& repl, std::ostream& out) {
  for (std::string_view line : DEMO_LINES) demo_line(repl, line, out);
  repl.command(":vni");
  demo_line(repl, DEMO_VNI_LINE, out);
}

enum class LineRead : std::uint8_t { Line, End, TooLong };

// One line without its line feed; the last line may lack one. Reads the
// stream's buffer directly: a file buffer that fails to read throws
// std::system_error with the system's error, which std::getline would turn
// into a bare end of input.
LineRead read_line(std::streambuf& in, std::string& line) {
  using Traits = std::streambuf::traits_type;
  line.clear();
  for (;;) {
    const Traits::int_type c = in.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) return line.empty() ? LineRead::End : LineRead::Line;
    if (Traits::to_char_type(c) == '\n') return LineRead::Line;
    if (line.size() == MAX_LINE_BYTES) return LineRead::TooLong;
    line.push_back(Traits::to_char_type(c));
  }
}

}  // namespace

std::optional<std::string> interactive_loop(Repl& repl, std::istream& in, std::ostream& out) {
  out << USAGE << '\n';
  std::string line;
  std::size_t number = 0;
  // Once the output is lost there is no one to answer; the caller reports it.
  while (out) {
    out << PROMPT << std::flush;
    std::optional<std::string> failure;
    LineRead read = LineRead::End;
    try {
      read = in.rdbuf() ? read_line(*in.rdbuf(), line) : LineRead::End;
    } catch (const std::system_error& e) { failure = e.code().message(); }
    if (read == LineRead::TooLong) failure = "dòng dài hơn " + std::to_string(MAX_LINE_BYTES >> 20) + " MiB";
    if (failure || read == LineRead::End) {
      // Finish the prompt's line so the shell starts afresh.
      out << '\n' << std::flush;
      return failure;
    }
    ++number;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // The loop cannot go on past a line it cannot read as text, but the
    // lines after it are dropped: that is no success.
    if (!unicode::is_valid_utf8(line)) {
      out << '\n' << std::flush;
      return "dòng " + std::to_string(number) + " không phải UTF-8 hợp lệ";
    }
    if (!line.empty() && line.front() == ':') {
      std::string command = unicode::encode_utf8(unicode::trim(unicode::decode_utf8(line)));
      if (!repl.command(command)) return std::nullopt;
      continue;
    }
    std::string result = repl.type_line(line);  // its trace lines come first
    out << "  => " << result << '\n';
  }
  return std::nullopt;
}

int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err) {
  ParseResult parsed = parse_options(args);
  if (!parsed.options) {
    out << parsed.out;
    err << parsed.err;
    out.flush();
    err.flush();
    return parsed.exit_code;
  }
  Options& o = *parsed.options;
  Repl repl(std::move(o.config), o.replace, o.trace, out);
  if (o.demo) {
    demonstration(repl, out);
  } else if (!o.lines.empty()) {
    for (const std::string& line : o.lines) out << repl.type_line(line) << '\n';
  } else if (std::optional<std::string> failure = interactive_loop(repl, in, out)) {
    out.flush();
    err << "mvl: không đọc được đầu vào (" << *failure << ")\n" << std::flush;
    return 1;
  }
  out.flush();
  return 0;
}

}  // namespace mvl
