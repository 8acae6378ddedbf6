/*
 * Turns the tool's arguments into a ParseResult that either carries Options or says what to print
 * and which status to exit with. parse_options walks the arguments once, left to right, folding
 * each into an Options seeded from starting_config. The first argument that decides the run ends
 * the walk: -V and -h return their text through print_and_exit, and every bad argument returns
 * through refuse or the unknown-argument branch. run prints out and err of a result without
 * options and exits with its status; otherwise it builds a Repl from the options.
 */
#include "options.h"

#include "cli_text.h"
#include "mvl_unicode/unicode.h"

namespace mvl {
namespace {

using mvl_engine::Config;

// Status 2 with the message and a line feed for standard error; options stays empty, so run prints
// it and stops.
ParseResult refuse(std::string message) {
  ParseResult r;
  r.exit_code = 2;
  r.err = std::move(message) + "\n";
  return r;
}

// Status stays 0 and options stays empty, so run prints the text with its line feed and types
// nothing.
ParseResult print_and_exit(std::string_view text) {
  ParseResult r;
  r.out = std::string(text) + "\n";
  return r;
}

// Splits KEY=VALUE; the key is trimmed and lower-cased, the value kept as is.
std::optional<std::pair<std::string, std::string>> split_macro(std::string_view value) {
  // Only the first '=' splits, so "ĐH=đại học=ĐH " gives the key "đh" and the value "đại học=ĐH ".
  std::size_t eq = value.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // A key that is empty after trimming (" =x" as well as "=x") is refused like a missing '='.
  std::u32string key = unicode::to_lower(unicode::trim(unicode::decode_utf8(value.substr(0, eq))));
  if (key.empty()) return std::nullopt;
  return std::pair{unicode::encode_utf8(key), std::string(value.substr(eq + 1))};
}

}  // namespace

Config starting_config() {
  Config config = Config::defaults();
  // These three replace whatever macros the defaults hold; --macro entries are added on top later.
  config.macros = {{"ko", "không"}, {"dc", "được"}, {"vn", "Việt Nam"}};
  return config;
}

ParseResult parse_options(std::span<const std::string_view> args) {
  Options o;
  o.config = starting_config();
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Values are skipped over here because value() advances i past them, so they get their own
    // check below.
    if (!unicode::is_valid_utf8(arg)) { return refuse("Tham số không phải UTF-8 hợp lệ: " + quoted(arg)); }
    // Takes the next argument whatever it looks like, so "--method -V" makes "-V" a method name;
    // at the last argument it gives nothing.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Returning here leaves later arguments unread, so "-V --bogus" prints the version, while
    // "--bogus -V" is refused because the unknown argument comes first.
    if (arg == "-V" || arg == "--version") return print_and_exit(VERSION_LINE);
    if (arg == "-h" || arg == "--help") return print_and_exit(USAGE);
    if (arg == "--nfd") {
      o.config.unicode_form = mvl_engine::UnicodeForm::NFD;
    } else if (arg == "--no-spell") {
      o.config.spell_check = false;
    } else if (arg == "--allow-coda-k") {
      o.config.allow_coda_k = true;
    } else if (arg == "--macro-digits") {
      o.config.macro_digits = true;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--method" || arg == "--tone" || arg == "--mode" || arg == "--macro" ||
               arg == "--text") {
      std::optional<std::string_view> v = value();
      if (!v) return refuse("Thiếu giá trị cho " + std::string(arg));
      if (!unicode::is_valid_utf8(*v)) { return refuse("Tham số không phải UTF-8 hợp lệ: " + quoted(*v)); }
      if (arg == "--method") {
        // Stored as given, unchecked and with its case kept: "VNI" stays "VNI".
        o.config.input_method = std::string(*v);
      } else if (arg == "--tone") {
        if (*v == "old") {
          o.config.tone_style = mvl_engine::ToneStyle::Old;
        } else if (*v == "new") {
          o.config.tone_style = mvl_engine::ToneStyle::New;
        } else {
          return refuse("--tone phải là old hoặc new");
        }
      } else if (arg == "--mode") {
        if (*v == "replace") {
          o.replace = true;
        } else if (*v == "preedit") {
          o.replace = false;
        } else {
          return refuse("--mode phải là replace hoặc preedit");
        }
      } else if (arg == "--macro") {
        auto pair = split_macro(*v);
        if (!pair) return refuse("--macro cần dạng KHOÁ=GIÁ TRỊ, nhận: " + quoted(*v));
        // Assignment, so a later pair with the same lower-cased key wins: "x=1" then "X=2" leaves
        // x mapped to "2".
        o.config.macros[pair->first] = pair->second;
      } else {
        o.lines.emplace_back(*v);
      }
    } else {
      ParseResult r;
      r.exit_code = 2;
      // Matching is exact and case-sensitive, so "--DEMO" and a bare "-" land here.
      r.err = "Tham số không rõ: " + std::string(arg) + "\n\n" + std::string(USAGE) + "\n";
      return r;
    }
  }
  ParseResult r;
  r.options = std::move(o);
  return r;
}

}  // namespace mvl
