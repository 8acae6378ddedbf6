// Fixed texts of the mvl tool and the printable forms of texts, keys and
// actions used by its trace and demonstration.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "mvl_engine/action.h"
#include "mvl_engine/key.h"

namespace mvl {

inline constexpr std::string_view VERSION_LINE = "Marivelle 0.1.2";

// Fifteen lines joined by line feeds, without a final line feed.
inline constexpr std::string_view USAGE =
    "Marivelle CLI — gõ thử chuỗi phím thô.\n"
    "\n"
    "  mvl                          REPL tương tác\n"
    "  mvl --demo                   chạy bộ ví dụ\n"
    "  mvl --text \"Tieengs Vieejt\"  gõ một dòng rồi in kết quả (lặp lại được)\n"
    "  mvl -V, --version            in phiên bản\n"
    "  --method telex|simple_telex|vni|viqr\n"
    "  --tone old|new\n"
    "  --mode replace|preedit\n"
    "  --nfd --no-spell --allow-coda-k --macro-digits --trace\n"
    "  --macro KHOÁ=GIÁ TRỊ\n"
    "\n"
    "Trong REPL: :telex :vni :viqr :simple_telex :old :new :replace :preedit :toggle\n"
    "            :trace :coda_k :macro_digits :spell :help :q\n"
    "Trong dòng gõ: '<' = Backspace, '~' = Escape, '|' = Enter.";

inline constexpr std::string_view PROMPT = "gõ> ";

// Typed in this order by --demo, then ":vni" and DEMO_VNI_LINE.
inline constexpr std::array<std::string_view, 9> DEMO_LINES = {
    "Tieengs Vieejt laf ngoon ngwx raats hay.",
    "Nguwowif Vieejt Nam ddi hojc owr truwowngf ddaij hojc",
    "hoaf thuys khoer quyeets giuwx",
    "text case windows mix six",
    "ko dc vn",
    "tieengs<g",
    "server boss data this did",
    "Thuowr nhor, xooongj, quyts, khuyur tay",
    "thuowng thuowwng huowu ruowuj",
};
inline constexpr std::string_view DEMO_VNI_LINE = "Vie65t Nam, nguo7i2 d9i";

// The text in double quotes. A double quote and a backslash get a backslash;
// line feed, carriage return and tab are written \n, \r and \t. Characters
// that show nothing by themselves are written \u{hex}: controls (Cc), format
// characters (Cf), separators other than U+0020 (Zs, Zl, Zp), unassigned code
// points (Cn), and combining marks (Mn, Mc, Me) that have no printed
// character before them to sit on. Invalid UTF-8 is read as U+FFFD.
std::string quoted(std::string_view utf8);

// Char('a') with the character escaped as in `quoted`, except that a single
// quote gets the backslash instead of the double quote; a combining mark on
// its own is always escaped. Named keys by their name ("Backspace").
std::string debug_key(const mvl_engine::Key& key);

// PassThrough, or the variant's name with its fields:
// Replace { delete_before: 1, insert: "ă", pass_key: false }.
std::string debug_action(const mvl_engine::Action& action);

// The text followed by spaces up to `width` characters (scalar values).
std::string pad_right(std::string text, std::size_t width);

}  // namespace mvl
