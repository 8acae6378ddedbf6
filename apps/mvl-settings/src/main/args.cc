/*
 * Turns the argument vector into an Args record, or into an ArgError carrying a Vietnamese
 * message. parse_args walks the arguments once. It matches flags directly, and it matches value
 * options through VALUE_OPTIONS in either "--name value" or "--name=value" form. Conflicting
 * combinations are checked only after every argument has been read. Window sizes go through
 * parse_window_size, which applies parse_float's strict grammar before converting with strtof.
 */
#include "main/args.h"

#include <mvl_unicode/unicode.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace marivelle_settings {
namespace {

// Lowercases only the ASCII letters of a, so b must already be lowercase: ("INF", "inf") matches,
// ("inf", "INF") does not.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// A decimal float with optional sign and exponent, or inf/infinity/nan; no
// blanks, no hexadecimal.
std::optional<float> parse_float(std::string_view text) {
  // The grammar is checked by hand, so strtof only sees text it consumes completely: "12.", ".5"
  // and "1e3" pass, while ".", "1e" and " 12" fail.
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  // A sign may precede the special words too, so "-inf" and "+nan" reach strtof.
  bool special = ascii_iequals(body, "inf") || ascii_iequals(body, "infinity") || ascii_iequals(body, "nan");
  if (!special) {
    std::size_t i = 0, digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
      ++i;
      while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
      ++i;
      if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
      std::size_t exp_digits = 0;
      while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
      if (exp_digits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
  }
  // strtof needs a terminated string, so a copy of the whole text, sign included, is converted; a
  // value beyond float range, such as "1e39", comes back as infinity.
  std::string copy(text);
  return std::strtof(copy.c_str(), nullptr);
}

// A value option: its name, and the error text used when its value is missing.
struct ValueOption {
  std::string_view name;
  std::string_view missing;
};

// "--screenshot" is a prefix of "--screenshots", but the exact-match and '=' tests keep
// "--screenshots" and "--screenshots=dir" from matching the shorter name.
constexpr ValueOption VALUE_OPTIONS[] = {
    {"--config", "--config cần đường dẫn"},
    {"--tab", "--tab cần tên tab"},
    {"--import", "--import cần đường dẫn"},
    {"--export", "--export cần đường dẫn"},
    {"--screenshot", "--screenshot cần đường dẫn PNG"},
    {"--screenshots", "--screenshots cần thư mục"},
    {"--window-size", "--window-size cần dạng WxH"},
};

}  // namespace

const std::string_view HELP_TEXT =
    "marivelle-settings — UI cấu hình Marivelle\n"
    "\n"
    "  marivelle-settings                    mở UI\n"
    "  marivelle-settings --config <path>    dùng file config khác\n"
    "  marivelle-settings --tab <name>       mở tab: overview|typing|macros|apps|advanced|diagnostics\n"
    "  marivelle-settings --check            kiểm tra config, in JSON, exit 1 nếu lỗi\n"
    "  marivelle-settings --self-test        load config + dựng UI tất cả tab, headless\n"
    "  marivelle-settings --import <path>    nhập JSON vào config hiện tại (có backup)\n"
    "  marivelle-settings --export <path>    xuất config hiệu lực ra JSON\n"
    "  marivelle-settings --screenshot <png> chụp tab hiện tại (--tab) rồi thoát\n"
    "  marivelle-settings --screenshots <dir> chụp lần lượt 6 tab rồi thoát\n"
    "  marivelle-settings --window-size <WxH> kích thước cửa sổ, mặc định 1040x720\n"
    "  marivelle-settings --tray             bật/tắt tray: --tray hoặc --no-tray\n"
    "  marivelle-settings --hidden            chạy ẩn vào tray (dùng khi autostart)\n"
    "  marivelle-settings --hook              chạy hook nền (nội bộ)\n"
    "  marivelle-settings --help\n"
    "\n"
    "Mặc định: $MARIVELLE_CONFIG hoặc path theo nền tảng.\n";

std::variant<std::pair<float, float>, ArgError> parse_window_size(std::string_view text) {
  // The first x or X splits the text: "1040x720" gives 1040 and 720; "1040x720x1" fails on the
  // height "720x1"; "0x10" parses as 0 by 10 and then fails the range.
  auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    return ArgError{"--window-size phải có dạng WxH, nhận \u201C" + std::string(text) + "\u201D"};
  }
  std::string_view w_text = text.substr(0, x), h_text = text.substr(x + 1);
  auto w = parse_float(w_text);
  if (!w) return ArgError{"chiều rộng không hợp lệ: " + std::string(w_text)};
  auto h = parse_float(h_text);
  if (!h) return ArgError{"chiều cao không hợp lệ: " + std::string(h_text)};
  // The ranges are written negated so that NaN, for which every comparison is false, is refused
  // too; infinity fails the upper bounds.
  if (!(*w >= 900 && *w <= 4096) || !(*h >= 600 && *h <= 2160)) {
    return ArgError{"--window-size ngoài khoảng 900..4096 x 600..2160"};
  }
  return std::pair{*w, *h};
}

std::variant<Args, ArgError> parse_args(const std::vector<std::string>& argv) {
  for (const auto& arg : argv) {
    if (arg == "--hook") return ArgError{"--hook chỉ dùng trên Windows"};
  }
  Args args;
  // Index 0, the program name, is skipped. A later occurrence of a flag or option overwrites an
  // earlier one, so "--tab typing --tab apps" keeps apps.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // Arguments are text; bytes that are not UTF-8 are refused rather than guessed at.
    if (!unicode::is_valid_utf8(arg)) return ArgError{"tham số không hỗ trợ: " + unicode::sanitize_utf8(arg)};
    if (arg == "-h" || arg == "--help") {
      args.help = true;
    } else if (arg == "--check") {
      args.check = true;
    } else if (arg == "--self-test") {
      args.self_test = true;
    } else if (arg == "--hidden") {
      args.hidden = true;
    } else if (arg == "--tray") {
      args.tray = TrayChoice::On;
    } else if (arg == "--no-tray") {
      args.tray = TrayChoice::Off;
    } else {
      const ValueOption* option = nullptr;
      std::optional<std::string> value;
      for (const auto& candidate : VALUE_OPTIONS) {
        if (arg == candidate.name) {
          option = &candidate;
          // The following argument is taken as the value whatever it looks like, so "--config
          // --check" sets the config path to "--check".
          if (i + 1 >= argv.size()) return ArgError{std::string(candidate.missing)};
          value = argv[++i];
          if (!unicode::is_valid_utf8(*value)) {
            return ArgError{"tham số không hỗ trợ: " + unicode::sanitize_utf8(*value)};
          }
          break;
        }
        // The "--name=value" form: "--config=" gives an empty value, and a bare name without '='
        // was already handled by the exact match above.
        if (arg.size() > candidate.name.size() && arg.starts_with(candidate.name) &&
            arg[candidate.name.size()] == '=') {
          option = &candidate;
          value = arg.substr(candidate.name.size() + 1);
          break;
        }
      }
      if (!option) return ArgError{"tham số không hỗ trợ: " + arg};
      std::string_view name = option->name;
      if (name == "--config") {
        args.config = value;
      } else if (name == "--tab") {
        args.tab = value;
      } else if (name == "--import") {
        args.import = value;
      } else if (name == "--export") {
        args.export_path = value;
      } else if (name == "--screenshot") {
        args.screenshot = value;
      } else if (name == "--screenshots") {
        args.screenshots = value;
      } else {
        auto size = parse_window_size(*value);
        if (auto* error = std::get_if<ArgError>(&size)) return *error;
        args.window_size = std::get<std::pair<float, float>>(size);
      }
    }
  }
  // Conflicts are tested after the whole line is read, so the order of arguments does not matter,
  // and --help does not exempt a command line from them.
  if (args.check && args.self_test) return ArgError{"--check và --self-test không dùng cùng lúc"};
  if (args.import && args.export_path) return ArgError{"--import và --export không dùng cùng lúc"};
  if (args.screenshot && args.screenshots)
    return ArgError{"--screenshot và --screenshots không dùng cùng lúc"};
  // headless() means check, self-test, import or export; screenshots and the tray choice need the
  // window.
  if (args.headless() && (args.screenshot || args.screenshots)) {
    return ArgError{"--screenshot/--screenshots không dùng cùng chế độ headless"};
  }
  if (args.headless() && args.tray != TrayChoice::Unset) return ArgError{"--tray chỉ dùng khi mở UI"};
  return args;
}

}  // namespace marivelle_settings
