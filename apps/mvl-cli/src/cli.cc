#include "cli.h"

#include <string>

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

}  // namespace

void interactive_loop(Repl& repl, std::istream& in, std::ostream& out) {
  out << USAGE << '\n';
  std::string line;
  // Once the output is lost there is no one to answer; the caller reports it.
  while (out) {
    out << PROMPT << std::flush;
    if (!std::getline(in, line)) {
      // End of input: finish the prompt's line so the shell starts afresh.
      out << '\n' << std::flush;
      return;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!unicode::is_valid_utf8(line)) {
      out << '\n' << std::flush;
      return;
    }
    if (!line.empty() && line.front() == ':') {
      std::string command = unicode::encode_utf8(unicode::trim(unicode::decode_utf8(line)));
      if (!repl.command(command)) return;
      continue;
    }
    std::string result = repl.type_line(line);  // its trace lines come first
    out << "  => " << result << '\n';
  }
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
  } else {
    interactive_loop(repl, in, out);
  }
  out.flush();
  return 0;
}

}  // namespace mvl
