/*
 * Tests the mvl tool from its printable forms up to whole runs. The first groups check quoted,
 * debug_key, debug_action, pad_right and the usage text; the next check parse_options, then the
 * Repl and its commands, then run and the interactive loop over string streams. Table rows use
 * SCOPED_TRACE with their name, so a failing row is named. ReplTest gives each test a fresh Repl
 * in replace mode over starting_config, writing to an ostringstream that tests compare exactly and
 * clear with out.str(""). FailingBuffer fails a read the way a file does, so the loop's error path
 * is reached without a real file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli.h"
#include "cli_text.h"
#include "options.h"
#include "repl.h"

namespace mvl {
namespace {

using mvl_engine::Action;
using mvl_engine::Key;

// ---------------------------------------------------------------- forms

struct FormCase {
  std::string_view name, input, expected;
};

// Inputs are raw UTF-8 bytes; the view with an explicit length of 5 keeps the embedded NUL that a
// plain literal would cut off.
const FormCase QUOTED_CASES[] = {
    {"plain", "Việt Nam", "\"Việt Nam\""},
    {"empty", "", "\"\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"single quote kept", "it's", "\"it's\""},
    {"line feed, return, tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
    {"other controls by code point", std::string_view("\x1b[\0x\x7f", 5), "\"\\u{1b}[\\u{0}x\\u{7f}\""},
    {"C1 control", "\xc2\x85", "\"\\u{85}\""},
    {"format characters", "a\u200bb\ufeff", "\"a\\u{200b}b\\u{feff}\""},
    {"separators other than space", "a\u00a0b\u2028c\u2029 ", "\"a\\u{a0}b\\u{2028}c\\u{2029} \""},
    {"unassigned", "\u0378", "\"\\u{378}\""},
    {"decomposed letters print", "Vie\u0323\u0302t", "\"Vie\u0323\u0302t\""},
    {"mark at the start is alone", "\u0301a", "\"\\u{301}a\""},
    {"mark after an escape is alone", "\n\u0301", "\"\\n\\u{301}\""},
    {"mark after a space sits on it", " \u0301", "\" \u0301\""},
    {"emoji and private use print", "😀\ue000", "\"😀\ue000\""},
    {"invalid UTF-8 reads as U+FFFD", "a\xff", "\"a\ufffd\""},
};

TEST(QuotedForm, Table) {
  for (const FormCase& c : QUOTED_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quoted(c.input), c.expected);
  }
}

TEST(DebugForm, Keys) {
  struct Case {
    Key key;
    std::string_view expected;
  };
  // Unlike quoted, the single quote gets the backslash here and the double quote does not; a lone
  // combining mark is always escaped, since nothing precedes it.
  const Case cases[] = {
      {Key::character(U'a'), "Char('a')"},
      {Key::character(U'ă'), "Char('ă')"},
      {Key::character(U'\''), "Char('\\'')"},
      {Key::character(U'"'), "Char('\"')"},
      {Key::character(U'\\'), "Char('\\\\')"},
      {Key::character(U'\n'), "Char('\\n')"},
      {Key::character(U'\x01'), "Char('\\u{1}')"},
      {Key::character(U'\u0301'), "Char('\\u{301}')"},
      {Key::character(U' '), "Char(' ')"},
      {Key(Key::Kind::Backspace), "Backspace"},
      {Key(Key::Kind::Enter), "Enter"},
      {Key(Key::Kind::Escape), "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(debug_key(c.key), c.expected);
  }
}

TEST(DebugForm, Actions) {
  EXPECT_EQ(debug_action(Action::pass_through()), "PassThrough");
  EXPECT_EQ(debug_action(Action::preedit("viê", 3)), "Preedit { text: \"viê\", cursor: 3 }");
  EXPECT_EQ(debug_action(Action::replace(1, "ă", false)),
            "Replace { delete_before: 1, insert: \"ă\", pass_key: false }");
  EXPECT_EQ(debug_action(Action::replace(0, "", true)),
            "Replace { delete_before: 0, insert: \"\", pass_key: true }");
  // The text of an action goes through quoted, so its quotes and line feed come out escaped.
  EXPECT_EQ(debug_action(Action::commit("a \"b\"\n", true)),
            "Commit { text: \"a \\\"b\\\"\\n\", pass_key: true }");
}

TEST(DebugForm, PadCountsCharacters) {
  // "Char('ă')" is 10 bytes but 9 characters, so 3 spaces bring it to 12; text already wider than
  // the width is left as it is.
  EXPECT_EQ(pad_right("Char('ă')", 12), "Char('ă')   ");
  EXPECT_EQ(pad_right("Backspace", 12), "Backspace   ");
  EXPECT_EQ(pad_right("abcdefghijklmn", 12), "abcdefghijklmn");
}

TEST(FixedTexts, UsageHasFifteenLinesAndNoFinalLineFeed) {
  // Fourteen line feeds and no final one make fifteen lines.
  EXPECT_EQ(std::count(USAGE.begin(), USAGE.end(), '\n'), 14);
  EXPECT_NE(USAGE.back(), '\n');
  EXPECT_TRUE(USAGE.starts_with("Marivelle CLI — gõ thử chuỗi phím thô.\n\n"));
}

// Every option the command line takes (help aside) and every command of the
// loop (one of each synonym) is in the help.
TEST(FixedTexts, UsageListsWhatIsTaken) {
  // Splits on spaces, commas and line feeds, so "-V," in the usage counts as "-V"; runs of
  // separators add an empty word, which only containment checks never notice.
  auto words = [](std::string_view text) {
    std::set<std::string_view> set;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = std::min(text.find_first_of(" ,\n", start), text.size());
      set.insert(text.substr(start, end - start));
      start = end + 1;
    }
    return set;
  };
  const std::set<std::string_view> usage = words(USAGE);
  for (std::string_view taken : words(
           "-V --version --demo --text --method --tone --mode --nfd --no-spell --allow-coda-k --macro-digits "
           "--trace --macro :telex :vni :viqr :simple_telex :old :new :replace :preedit :toggle :trace "
           ":coda_k :macro_digits :spell :help :q")) {
    EXPECT_TRUE(usage.contains(taken)) << taken;
  }
}

// ---------------------------------------------------------------- options

ParseResult parse(std::vector<std::string_view> args) { return parse_options(args); }

// The usage as print_and_exit and :help write it, with a line feed.
const std::string USAGE_LINE = std::string(USAGE) + "\n";

struct RefusalCase {
  std::string_view name;
  std::vector<std::string_view> args;
  std::string err;
};

// Rows show that order matters ("--bogus" before "-V" is refused), that an empty string is still a
// value, and that invalid bytes in the message appear as U+FFFD.
const RefusalCase REFUSALS[] = {
    {"unknown", {"--bogus"}, "Tham số không rõ: --bogus\n\n" + USAGE_LINE},
    {"unknown before -V", {"--bogus", "-V"}, "Tham số không rõ: --bogus\n\n" + USAGE_LINE},
    {"case matters", {"--DEMO"}, "Tham số không rõ: --DEMO\n\n" + USAGE_LINE},
    {"bare dash", {"-"}, "Tham số không rõ: -\n\n" + USAGE_LINE},
    {"missing method", {"--method"}, "Thiếu giá trị cho --method\n"},
    {"missing tone", {"--trace", "--tone"}, "Thiếu giá trị cho --tone\n"},
    {"missing mode", {"--mode"}, "Thiếu giá trị cho --mode\n"},
    {"missing macro", {"--macro"}, "Thiếu giá trị cho --macro\n"},
    {"missing text", {"--text"}, "Thiếu giá trị cho --text\n"},
    {"bad tone", {"--tone", "New"}, "--tone phải là old hoặc new\n"},
    {"bad mode", {"--mode", ""}, "--mode phải là replace hoặc preedit\n"},
    {"macro without =", {"--macro", "vn"}, "--macro cần dạng KHOÁ=GIÁ TRỊ, nhận: \"vn\"\n"},
    {"macro with blank key", {"--macro", " =x"}, "--macro cần dạng KHOÁ=GIÁ TRỊ, nhận: \" =x\"\n"},
    {"macro with empty key", {"--macro", "=x"}, "--macro cần dạng KHOÁ=GIÁ TRỊ, nhận: \"=x\"\n"},
    {"invalid UTF-8 argument", {"--a\xff"}, "Tham số không phải UTF-8 hợp lệ: \"--a\ufffd\"\n"},
    {"invalid UTF-8 value", {"--text", "\xc3"}, "Tham số không phải UTF-8 hợp lệ: \"\ufffd\"\n"},
};

TEST(Options, Refusals) {
  for (const RefusalCase& c : REFUSALS) {
    SCOPED_TRACE(c.name);
    ParseResult r = parse(c.args);
    // A refusal has no options, status 2 and nothing for standard output.
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Options, VersionAndHelpStopAtOnce) {
  for (std::string_view flag : {"-V", "--version"}) {
    // Arguments after -V, even unknown ones, are never examined.
    ParseResult r = parse({flag, "extra", "--bogus"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "Marivelle 0.1.2\n");
    EXPECT_EQ(r.err, "");
  }
  for (std::string_view flag : {"-h", "--help"}) {
    // Earlier valid options do not stop -h from ending the parse with the usage.
    ParseResult r = parse({"--trace", flag, "--bogus"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, USAGE_LINE);
  }
  // A value is taken whatever it is, so -V here is a method name.
  ParseResult r = parse({"--method", "-V"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->config.input_method, "-V");
}

TEST(Options, Defaults) {
  ParseResult r = parse({});
  ASSERT_TRUE(r.options);
  const Options& o = *r.options;
  // The defaults are compared whole, so any new Config field is covered by equality.
  mvl_engine::Config expected = mvl_engine::Config::defaults();
  expected.macros = {{"ko", "không"}, {"dc", "được"}, {"vn", "Việt Nam"}};
  EXPECT_EQ(o.config, expected);
  EXPECT_TRUE(o.replace);
  EXPECT_FALSE(o.trace);
  EXPECT_FALSE(o.demo);
  EXPECT_TRUE(o.lines.empty());
}

TEST(Options, EveryOptionLands) {
  ParseResult r =
      parse({"--method", "VNI", "--tone", "old", "--mode", "preedit", "--nfd", "--no-spell", "--allow-coda-k",
             "--macro-digits", "--trace", "--demo", "--text", "b", "--text", "--demo", "--tone", "new"});
  ASSERT_TRUE(r.options);
  const Options& o = *r.options;
  EXPECT_EQ(o.config.input_method, "VNI");  // stored unchanged
  EXPECT_EQ(o.config.tone_style, mvl_engine::ToneStyle::New);
  EXPECT_EQ(o.config.unicode_form, mvl_engine::UnicodeForm::NFD);
  EXPECT_FALSE(o.config.spell_check);
  EXPECT_TRUE(o.config.allow_coda_k);
  EXPECT_TRUE(o.config.macro_digits);
  EXPECT_FALSE(o.replace);
  EXPECT_TRUE(o.trace);
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.lines, (std::vector<std::string>{"b", "--demo"}));
}

TEST(Options, Macros) {
  ParseResult r =
      parse({"--macro", " VN =Việt  Nam", "--macro", "ĐH=đại học=ĐH ", "--macro", "x=1", "--macro", "X=2"});
  ASSERT_TRUE(r.options);
  const auto& m = r.options->config.macros;
  EXPECT_EQ(m.at("vn"), "Việt  Nam");
  EXPECT_EQ(m.at("đh"), "đại học=ĐH ");
  EXPECT_EQ(m.at("x"), "2");  // the later pair wins
  EXPECT_EQ(m.at("ko"), "không");
  EXPECT_EQ(m.size(), 5u);
}

// ---------------------------------------------------------------- repl

TEST(LineKeys, Notation) {
  EXPECT_EQ(line_key(U'<'), Key(Key::Kind::Backspace));
  EXPECT_EQ(line_key(U'|'), Key(Key::Kind::Enter));
  EXPECT_EQ(line_key(U'~'), Key(Key::Kind::Escape));
  // Any other character, such as '>', is an ordinary character key.
  EXPECT_EQ(line_key(U'A'), Key::character(U'A'));
  EXPECT_EQ(line_key(U'>'), Key::character(U'>'));
}

class ReplTest : public testing::Test {
 protected:
  std::ostringstream out;
  // Built fresh for each test, with trace off and replace mode on.
  Repl repl{starting_config(), true, false, out};
};

TEST_F(ReplTest, TypesLinesIntoAFreshField) {
  EXPECT_EQ(repl.type_line("Tieengs Vieejt"), "Tiếng Việt");
  EXPECT_EQ(repl.type_line("tieengs<g"), "tiếng");
  EXPECT_EQ(repl.type_line("ko dc vn"), "không được Việt Nam");
  // The closing Enter adds no line feed; one typed with '|' does.
  EXPECT_EQ(repl.type_line("a|b"), "a\nb");
  EXPECT_EQ(repl.type_line(""), "");
  // A word left open by the previous line does not leak into the next.
  EXPECT_EQ(repl.type_line("vie"), "vie");
  EXPECT_EQ(repl.type_line("ej"), "ẹ");
  // With trace off, type_line writes nothing to out.
  EXPECT_EQ(out.str(), "");
}

TEST_F(ReplTest, PreeditModeCommitsAtTheClosingEnter) {
  repl.replace = false;
  repl.rebuild();
  // In preedit mode the closing Enter commits the word, so the result holds it and no preedit is
  // left behind.
  EXPECT_EQ(repl.type_line("Vieejt"), "Việt");
  EXPECT_EQ(repl.harness.field.field().preedit, "");
}

TEST_F(ReplTest, NfdResultBytes) {
  // Changing config alone has no effect until rebuild builds a harness from it.
  repl.config.unicode_form = mvl_engine::UnicodeForm::NFD;
  repl.rebuild();
  EXPECT_EQ(repl.type_line("Vieejt"), "Vie\xcc\xa3\xcc\x82t");
}

TEST_F(ReplTest, TraceLines) {
  repl.trace = true;
  // One trace line per key: the key padded to 12, its action, then the field's text; the Backspace
  // removes "á", so the result is empty.
  EXPECT_EQ(repl.type_line("as<"), "");
  EXPECT_EQ(out.str(),
            "  Char('a')    -> PassThrough  | \"a\"\n"
            "  Char('s')    -> Replace { delete_before: 1, insert: \"á\", pass_key: false }  | \"á\"\n"
            "  Backspace    -> Replace { delete_before: 1, insert: \"\", pass_key: false }  | \"\"\n");
}

TEST_F(ReplTest, StatusLines) {
  // Starting state from starting_config with replace on.
  EXPECT_EQ(repl.status_line(), "  [telex | new | replace]");
  repl.config.input_method = "vni";
  repl.config.tone_style = mvl_engine::ToneStyle::Old;
  repl.replace = false;
  repl.config.spell_check = false;
  EXPECT_EQ(repl.status_line(), "  [vni | old | preedit | no-spell]");
  repl.config.allow_coda_k = true;
  EXPECT_EQ(repl.status_line(), "  [vni | old | preedit | coda_k,no-spell]");
  repl.config.macro_digits = true;
  repl.config.spell_check = true;
  EXPECT_EQ(repl.status_line(), "  [vni | old | preedit | coda_k,macro_digits]");
}

TEST_F(ReplTest, Commands) {
  struct Case {
    std::string_view command;
    std::string printed;
  };
  // Rows run in order on one Repl, each starting from the state the previous one left; :spell,
  // :coda_k and :macro_digits flip, so their second use removes the extra again. Unknown commands
  // still print the status line.
  const Case cases[] = {
      {":vni", "  [vni | new | replace]\n"},
      {":viqr", "  [viqr | new | replace]\n"},
      {":simple_telex", "  [simple_telex | new | replace]\n"},
      {":old", "  [simple_telex | old | replace]\n"},
      {":preedit", "  [simple_telex | old | preedit]\n"},
      {":spell", "  [simple_telex | old | preedit | no-spell]\n"},
      {":coda_k", "  [simple_telex | old | preedit | coda_k,no-spell]\n"},
      {":macro_digits", "  [simple_telex | old | preedit | coda_k,macro_digits,no-spell]\n"},
      {":spell", "  [simple_telex | old | preedit | coda_k,macro_digits]\n"},
      {":coda_k", "  [simple_telex | old | preedit | macro_digits]\n"},
      {":macro_digits", "  [simple_telex | old | preedit]\n"},
      {":new", "  [simple_telex | new | preedit]\n"},
      {":replace", "  [simple_telex | new | replace]\n"},
      {":telex", "  [telex | new | replace]\n"},
      {":VNI", "  Lệnh không rõ (thử :help)\n  [telex | new | replace]\n"},
      {":", "  Lệnh không rõ (thử :help)\n  [telex | new | replace]\n"},
      {":help", USAGE_LINE + "  [telex | new | replace]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    out.str("");
    EXPECT_TRUE(repl.command(c.command));
    EXPECT_EQ(out.str(), c.printed);
  }
  // A quit returns false and prints nothing.
  for (std::string_view quit : {":q", ":quit", ":exit"}) {
    out.str("");
    EXPECT_FALSE(repl.command(quit));
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(ReplTest, RebuildTakesTheNewMethod) {
  repl.command(":vni");
  EXPECT_EQ(repl.type_line("Vie65t"), "Việt");
  repl.command(":old");
  // After the rebuild both the VNI method and the old tone style apply.
  EXPECT_EQ(repl.type_line("hoa2"), "hòa");
}

TEST_F(ReplTest, TraceCommandSwitchesWithoutRebuild) {
  repl.command(":toggle");  // English now; a rebuild would undo it
  repl.command(":trace");
  EXPECT_TRUE(repl.trace);
  out.str("");
  EXPECT_EQ(repl.type_line("as"), "as");
  // Telex would turn "as" into "á"; the PassThrough shows :trace kept the English switch set by
  // :toggle.
  EXPECT_NE(out.str().find("  Char('s')    -> PassThrough  | \"as\"\n"), std::string::npos);
  repl.command(":trace");
  EXPECT_FALSE(repl.trace);
}

TEST_F(ReplTest, ToggleLastsUntilARebuild) {
  EXPECT_TRUE(repl.command(":toggle"));
  EXPECT_EQ(out.str(), "  Tiếng Việt: TẮT\n  [telex | new | replace]\n");
  // type_line resets the word but not the switch, so English typing goes on from line to line.
  EXPECT_EQ(repl.type_line("vieejt"), "vieejt");
  EXPECT_EQ(repl.type_line("as"), "as");  // carries over between lines
  out.str("");
  repl.command(":toggle");
  EXPECT_EQ(out.str(), "  Tiếng Việt: BẬT\n  [telex | new | replace]\n");
  repl.command(":toggle");
  // Rebuilding from config brings Vietnamese back, since the switch is not part of the
  // configuration.
  repl.command(":new");  // rebuilds from the tool's configuration
  EXPECT_EQ(repl.type_line("vieejt"), "việt");
}

// ---------------------------------------------------------------- whole runs

struct RunOutput {
  int code;
  std::string out, err;
};

RunOutput run_with(std::vector<std::string_view> args, std::istream& in) {
  std::ostringstream out, err;
  int code = run(args, in, out, err);
  return {code, out.str(), err.str()};
}

// Wraps the text in an istringstream, so end of input comes right after it.
RunOutput run_with(std::vector<std::string_view> args, std::string input = "") {
  std::istringstream in(input);
  return run_with(std::move(args), in);
}

// The usage line and the first prompt are written before anything is read.
const std::string BANNER = USAGE_LINE + "gõ> ";

TEST(Run, TextLinesInOrder) {
  RunOutput r = run_with({"--text", "a", "--text", "Vieejt", "--text", "--demo"});
  EXPECT_EQ(r.code, 0);
  // Each --text line is typed and printed with a line feed; "--demo" taken as a value is typed
  // like any other text.
  EXPECT_EQ(r.out, "a\nViệt\n--demo\n");
  EXPECT_EQ(r.err, "");
}

TEST(Run, DemoIgnoresTextLines) {
  RunOutput r = run_with({"--text", "zzz", "--demo"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.find("zzz"), std::string::npos);
  // The quoted "ko dc vn" is 10 characters, so 50 spaces pad it to 60; the VNI line below is 25
  // and gets 35.
  EXPECT_NE(r.out.find("\"ko dc vn\"" + std::string(50, ' ') + " -> \"không được Việt Nam\"\n"),
            std::string::npos);
  EXPECT_TRUE(
      r.out.ends_with("  [vni | new | replace]\n"
                      "\"Vie65t Nam, nguo7i2 d9i\"" +
                      std::string(35, ' ') + " -> \"Việt Nam, người đi\"\n"));
}

TEST(Run, RefusalGoesToStandardError) {
  // The refusal comes before --text, so nothing is typed and standard output stays empty.
  RunOutput r = run_with({"--tone", "x", "--text", "a"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "--tone phải là old hoặc new\n");
}

TEST(Loop, Table) {
  struct Case {
    std::string_view name;
    std::string input, expected_after_banner;
  };
  // Each typed line answers "  => result" and the next prompt follows; end of input adds one line
  // feed to close the prompt's line, while a quit adds nothing. A leading space or tab keeps a
  // line from being a command, and trimming leaves inner spaces, so ":  vni" is unknown.
  const Case cases[] = {
      {"end of input", "", "\n"},
      {"typed lines", "Vieejt\n\nko\n", "  => Việt\ngõ>   => \ngõ>   => không\ngõ> \n"},
      {"last line without line feed", "as", "  => á\ngõ> \n"},
      {"carriage returns are dropped", "as\r\r\n:q\r\n", "  => á\ngõ> "},
      {"quit ends the loop", ":q\nas\n", ""},
      {"trailing space still quits", ":quit \nas\n", ""},
      {"leading space is text", " :q\n:exit", "  =>  :q\ngõ> "},
      {"padded command", ":  vni \t\n", "  Lệnh không rõ (thử :help)\n  [telex | new | replace]\ngõ> \n"},
      {"trimmed command", "\t:vni \nVie65t\n", "  => \t:vni \ngõ>   => Vie65t\ngõ> \n"},
      {"command then line", ":vni\t\nVie65t\n", "  [vni | new | replace]\ngõ>   => Việt\ngõ> \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutput r = run_with({}, c.input);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER + c.expected_after_banner);
    EXPECT_EQ(r.err, "");
  }
}

// Hands out its text, then fails the way a file buffer does when read(2)
// fails: with the system's error as an exception.
class FailingBuffer : public std::streambuf {
 public:
  FailingBuffer(std::string text, int error) : text_(std::move(text)), error_(error) {
    // The whole text is the get area; once it is used up, underflow is called and throws.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // The loop reports the code's message text, so EISDIR shows as "Is a directory".
  int_type underflow() override { throw std::system_error(error_, std::generic_category(), "read"); }

 private:
  std::string text_;
  int error_;
};

TEST(Loop, InputThatCannotBeRead) {
  struct Case {
    std::string_view name;
    std::string input;
    int error;  // errno once the input is used up; 0: a plain end
    std::string expected_after_banner, err;
  };
  // 64 is MAX_LINE_BYTES shifted right by 20, as the loop formats it.
  const std::string too_long = "mvl: không đọc được đầu vào (dòng dài hơn 64 MiB)\n";
  auto not_utf8 = [](int line) {
    return "mvl: không đọc được đầu vào (dòng " + std::to_string(line) + " không phải UTF-8 hợp lệ)\n";
  };
  // Exactly MAX_LINE_BYTES bytes: accepted, trimmed to ":q" and quit, so nothing follows the
  // banner.
  std::string longest_command = ":q";
  longest_command.resize(MAX_LINE_BYTES, ' ');
  const Case cases[] = {
      {"a directory", "", EISDIR, "\n", "mvl: không đọc được đầu vào (Is a directory)\n"},
      {"fails after a line", "as\n", EIO, "  => á\ngõ> \n",
       "mvl: không đọc được đầu vào (Input/output error)\n"},
      {"fails inside a line", "as", EIO, "\n", "mvl: không đọc được đầu vào (Input/output error)\n"},
      {"line one byte too long", std::string(MAX_LINE_BYTES + 1, '\0'), 0, "\n", too_long},
      {"too long after a line", "as\n" + std::string(MAX_LINE_BYTES + 1, 'a') + "\n", 0, "  => á\ngõ> \n",
       too_long},
      // The loop ends at a line that is not UTF-8, and says which: commands
      // and empty lines count.
      {"not UTF-8", "a\n\xff\nb\n", 0, "  => a\ngõ> \n", not_utf8(2)},
      {"not UTF-8 after a command", ":vni\n\nVie65t\xc3\n", 0, "  [vni | new | replace]\ngõ>   => \ngõ> \n",
       not_utf8(3)},
      {"not UTF-8 without a line feed", "\xed\xa0\x80", 0, "\n", not_utf8(1)},
      {"longest line is taken", longest_command, 0, "", ""},
      {"longest line and its line feed", longest_command + "\nas\n", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream text(c.input);
    FailingBuffer failing(c.input, c.error);
    // With no error the istringstream's buffer gives a plain end; otherwise the failing buffer
    // serves the same text and then throws.
    std::istream in(c.error != 0 ? static_cast<std::streambuf*>(&failing) : text.rdbuf());
    RunOutput r = run_with({}, in);
    // Any message on standard error goes with status 1.
    EXPECT_EQ(r.code, c.err.empty() ? 0 : 1);
    EXPECT_EQ(r.out, BANNER + c.expected_after_banner);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Loop, TraceLinesComeBeforeTheResult) {
  RunOutput r = run_with({"--trace"}, "a\n");
  // The trace line for each key is written before the "  =>" result line.
  EXPECT_EQ(r.out, BANNER + "  Char('a')    -> PassThrough  | \"a\"\n  => a\ngõ> \n");
}

}  // namespace
}  // namespace mvl
