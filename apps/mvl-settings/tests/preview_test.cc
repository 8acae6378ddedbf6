// The typing preview against the engine itself: the same keys typed into a
// harness give the same text, and the trace names every action.
#include "preview/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marivelle_settings::preview {
namespace {

using mvl_engine::Action;
using mvl_engine::Config;
using mvl_engine::OutputMode;

// One scenario typed two ways. `keys` is the preview's own spelling, and `names` is the harness's
// list. As the rows pair them, '<' stands for Backspace, '|' for Enter and '~' for Escape, so "a<"
// matches {"a", "Backspace"}.
struct EngineCase {
  const char* name;
  std::string keys;
  // The keys as the engine's harness names them.
  std::vector<std::string> names;
  // What the field then holds; none where only the engine decides.
  const char* output;
};

// Makes one single-character name per byte, so "xin" becomes {"x", "i", "n"}. A multibyte UTF-8
// character would split into several names, which is why the rows only pass plain ASCII through
// it.
std::vector<std::string> names_of(std::string_view text) {
  std::vector<std::string> names;
  for (char c : text) names.emplace_back(1, c);
  return names;
}

// `a` is taken by value, so the caller's vector is untouched and the result can be extended in
// place. This lets a row chain name lists left to right, as in names_of("xin") + {"Enter"} +
// names_of("chaof").
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each row runs in both output modes, which gives twelve tests from six rows. A null `output`
// leaves only the comparison with the harness, because the text after Escape is the engine's to
// decide.
const EngineCase ENGINE_CASES[] = {
    {"StartText", "Tieengs Vieejt", names_of("Tieengs Vieejt"), "Tiếng Việt"},
    {"Empty", "", {}, ""},
    {"TypedThenDeleted", "a<", names_of("a") + std::vector<std::string>{"Backspace"}, ""},
    {"BackspaceInsideAWord", "vieet<<",
     names_of("vieet") + std::vector<std::string>{"Backspace", "Backspace"}, "vi"},
    {"EnterEndsALine", "xin|chaof", names_of("xin") + std::vector<std::string>{"Enter"} + names_of("chaof"),
     "xin\nchào"},
    {"EscapeKeepsTheRawKeys", "vieetj~", names_of("vieetj") + std::vector<std::string>{"Escape"}, nullptr},
};

class MatchesTheEngine : public testing::TestWithParam<std::tuple<EngineCase, OutputMode>> {};

// The harness gets the named keys and the preview gets the compact string, both with a default
// Config. Matching `engine.text()` proves that the preview's key spelling reaches the same keys.
TEST_P(MatchesTheEngine, SameTextAsTheHarness) {
  const auto& [c, mode] = GetParam();
  mvl_engine::Harness engine(mode, Config{}, "", "");
  engine.type_keys(c.names);
  const PreviewResult result = run(Config{}, mode, "", c.keys);
  EXPECT_EQ(result.output, engine.text());
  if (c.output) { EXPECT_EQ(result.output, c.output); }
  // The trace has one line per key, so "vieet<<" has seven lines and each '<' counts as one key,
  // just like "Backspace".
  EXPECT_EQ(result.trace.size(), c.names.size());
}

// Test names join the row name and the mode, for example "EmptyPreedit" or "StartTextReplace".
INSTANTIATE_TEST_SUITE_P(Preview, MatchesTheEngine,
                         testing::Combine(testing::ValuesIn(ENGINE_CASES),
                                          testing::Values(OutputMode::Preedit, OutputMode::Replace)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == OutputMode::Replace ? "Replace" : "Preedit");
                         });

// In "Tieengs Vieejt" the 'j' is at index 12 and the space at index 7, counting from 'T' at 0.
// Replace mode rewrites as it goes, so the 'j' deletes one character and inserts "ệ", and the last
// 't' just passes. Preedit keeps the whole word "Việt" open until the end.
TEST(Preview, PreeditKeepsTheLastWordUnfinishedReplaceCommitsIt) {
  const PreviewResult preedit = run(Config{}, OutputMode::Preedit, "", "Tieengs Vieejt");
  const PreviewResult replace = run(Config{}, OutputMode::Replace, "", "Tieengs Vieejt");
  EXPECT_EQ(preedit.trace.back(), "t -> preedit \"Việt\"");
  EXPECT_EQ(replace.trace[12], "j -> replace -1 +\"ệ\"");
  EXPECT_EQ(replace.trace.back(), "t -> pass");
  // The space key's line begins with the space itself.
  EXPECT_EQ(preedit.trace[7].substr(0, 4), "  ->") << preedit.trace[7];
}

// Only the trace is capped at MAX_TRACE. All 45 keys are still typed, so the output keeps every
// character and still matches the harness fed the same string.
TEST(Preview, TracesFortyKeysAndTypesTheRest) {
  const std::string keys(45, 'a');
  const PreviewResult result = run(Config{}, OutputMode::Replace, "", keys);
  EXPECT_EQ(result.trace.size(), MAX_TRACE);
  mvl_engine::Harness engine(OutputMode::Replace, Config{}, "", "");
  engine.type_str(keys);
  EXPECT_EQ(result.output, engine.text());
  EXPECT_EQ(result.output.size(), 45u);
}

TEST(Preview, DecomposedOutputShowsItsMarksAsEscapesInTheTrace) {
  Config config;
  config.unicode_form = mvl_engine::UnicodeForm::NFD;
  const PreviewResult result = run(config, OutputMode::Preedit, "", "as");
  EXPECT_EQ(result.output, "a\u0301");
  EXPECT_EQ(result.trace.back(), "s -> preedit \"a\\u{301}\"");
}

// The list holds "Zed.desktop" while the run passes "zed", and that pair counts as excluded, so
// the letters stay raw. "kate" is not listed, so Telex applies.
TEST(Preview, AnExcludedApplicationTypesPlainLetters) {
  Config config;
  config.excluded_apps = {"Zed.desktop"};
  EXPECT_EQ(run(config, OutputMode::Preedit, "zed", "Tieengs").output, "Tieengs");
  EXPECT_EQ(run(config, OutputMode::Preedit, "kate", "Tieengs").output, "Tiếng");
}

// A replace shows how many characters it deletes as "-N" and the inserted text quoted. A true last
// argument adds " + key". The preedit length argument does not appear in the name.
TEST(Preview, ActionNames) {
  const std::pair<Action, std::string> cases[] = {
      {Action::pass_through(), "pass"},
      {Action::preedit("vie", 3), "preedit \"vie\""},
      {Action::replace(2, "iệ", false), "replace -2 +\"iệ\""},
      {Action::replace(0, "a", true), "replace -0 +\"a\" + key"},
      {Action::commit("Việt", false), "commit \"Việt\""},
      {Action::commit("", true), "commit \"\" + key"},
  };
  for (const auto& [action, expected] : cases) EXPECT_EQ(action_name(action), expected);
}

TEST(Preview, Quoting) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"Việt", "\"Việt\""},
      {"say \"hi\" \\ ok", "\"say \\\"hi\\\" \\\\ ok\""},
      {std::string("a\nb\rc\td\0e", 9), "\"a\\nb\\rc\\td\\0e\""},
      {"\x1b\x7f", "\"\\u{1b}\\u{7f}\""},
      {"e\u0302\u0323", "\"e\\u{302}\\u{323}\""},
      {"a\u200bb\u00a0c", "\"a\\u{200b}b\\u{a0}c\""},
      {"\U000F0000", "\"\\u{f0000}\""},
      {"😀 ơ", "\"😀 ơ\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(preview::quoted(text), expected) << expected;
}

}  // namespace
}  // namespace marivelle_settings::preview
