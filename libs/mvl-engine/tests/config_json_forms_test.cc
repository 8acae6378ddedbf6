/*
 * Checks the JSON handling shared by every record. Enumerations must be read from a string or a
 * single-key map with exact messages, json_name must give the written variant names, and
 * write_json must have fixed compact and pretty layouts. The text readers must be strict about
 * white space, extra content, encoding and nesting depth. Config and AppProfile stand in for all
 * readers, and both the value path and the text path are compared.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mvl_engine/app_profile.h>
#include <mvl_engine/config.h>
#include <mvl_engine/json_forms.h>

namespace mvl_engine {
namespace {

using nlohmann::json;

// Enumerations are read the same way in every record; "tone_style" and
// "unicode_form" of Config stand for all of them here.
struct EnumCase {
  std::string_view member;  // JSON text of the member value
  std::string_view key;
  int expected;  // -1: the read fails with `message`
  std::string_view message;
};

// expected is the enumerator's integer value: Old 0, New 1, NFC 0, NFD 1. A map form must have
// exactly one key with a null value; {} and two keys fail alike.
const EnumCase ENUM_CASES[] = {
    {R"("old")", "tone_style", 0, ""},
    {R"("new")", "tone_style", 1, ""},
    {R"({"old":null})", "tone_style", 0, ""},
    {R"({"new":null})", "tone_style", 1, ""},
    {R"("Old")", "tone_style", -1, "unknown variant `Old`, expected `old` or `new`"},
    {R"({"old":null,"new":null})", "tone_style", -1, "invalid value: map, expected map with a single key"},
    {R"({})", "tone_style", -1, "invalid value: map, expected map with a single key"},
    {R"({"mid":null})", "tone_style", -1, "unknown variant `mid`, expected `old` or `new`"},
    {R"({"old":1})", "tone_style", -1, "invalid type: integer `1`, expected null"},
    {R"(null)", "tone_style", -1, "invalid type: null, expected string or map"},
    {R"(1)", "tone_style", -1, "invalid type: integer `1`, expected string or map"},
    {R"(["old"])", "tone_style", -1, "invalid type: sequence, expected string or map"},
    {R"("NFD")", "unicode_form", 1, ""},
    {R"("NFC")", "unicode_form", 0, ""},
    {R"({"NFD":null})", "unicode_form", 1, ""},
    {R"("nfd")", "unicode_form", -1, "unknown variant `nfd`, expected `NFC` or `NFD`"},
};

class EnumReadTest : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumReadTest, FromValueAndText) {
  const EnumCase& c = GetParam();
  // For example {"tone_style":"old"}, so both readers see the member inside a whole Config object.
  std::string text = "{\"" + std::string(c.key) + "\":" + std::string(c.member) + "}";
  auto from_value = Config::from_json_value(json::parse(text));
  auto from_text = Config::from_json_text(text);
  if (c.expected < 0) {
    EXPECT_FALSE(from_value.ok());
    EXPECT_EQ(from_value.error, c.message);
    EXPECT_FALSE(from_text.ok());
    EXPECT_EQ(from_text.error, c.message);
    return;
  }
  ASSERT_TRUE(from_value.ok()) << from_value.error;
  ASSERT_TRUE(from_text.ok()) << from_text.error;
  int got_value = c.key == "tone_style" ? static_cast<int>(from_value->tone_style)
                                        : static_cast<int>(from_value->unicode_form);
  int got_text = c.key == "tone_style" ? static_cast<int>(from_text->tone_style)
                                       : static_cast<int>(from_text->unicode_form);
  EXPECT_EQ(got_value, c.expected);
  EXPECT_EQ(got_text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Config, EnumReadTest, testing::ValuesIn(ENUM_CASES));

TEST(JsonNames, AreTheWrittenForms) {
  EXPECT_EQ(json_name(ToneStyle::Old), "old");
  EXPECT_EQ(json_name(ToneStyle::New), "new");
  EXPECT_EQ(json_name(OutputMode::Preedit), "preedit");
  EXPECT_EQ(json_name(OutputMode::Replace), "replace");
  EXPECT_EQ(json_name(UnicodeForm::NFC), "NFC");
  EXPECT_EQ(json_name(UnicodeForm::NFD), "NFD");
}

// Keys come out sorted, b,a,c becoming a,b,c, because a parsed json object keeps them in sorted
// order.
TEST(WriteJson, CompactHasNoWhiteSpace) {
  json v = json::parse(R"({"b":[1,2,{}],"a":{"x":null,"y":[]},"c":"t"})");
  EXPECT_EQ(write_json(v, JsonStyle::Compact), R"({"a":{"x":null,"y":[]},"b":[1,2,{}],"c":"t"})");
}

// Empty containers stay on one line as {} and [], and there is no trailing line break.
TEST(WriteJson, PrettyIndentsTwoSpacesWithoutFinalLineBreak) {
  json v = json::parse(R"({"b":[1,true],"a":{},"c":[],"d":{"e":-2.5}})");
  EXPECT_EQ(write_json(v, JsonStyle::Pretty),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    true\n"
            "  ],\n"
            "  \"c\": [],\n"
            "  \"d\": {\n"
            "    \"e\": -2.5\n"
            "  }\n"
            "}");
}

// Output must match the library's own dump for escapes and for numbers, including the largest u64
// and 1e300.
TEST(WriteJson, AgreesWithTheJsonLibraryOnWellFormedText) {
  json v = json::parse(R"({"k":"ă\n\t\"\\\u0001\u001f","n":[0,18446744073709551615,-9,1.5,1e300],"e":{}})");
  EXPECT_EQ(write_json(v, JsonStyle::Compact), v.dump());
  EXPECT_EQ(write_json(v, JsonStyle::Pretty), v.dump(2));
}

// DEL and '/' are written raw, and so is non-ASCII text; only the quote, backslash and control
// characters below 0x20 are escaped.
TEST(WriteJson, EscapesOnlyQuotesBackslashAndControls) {
  json v = "ă\x7f/\n";
  EXPECT_EQ(write_json(v, JsonStyle::Compact), "\"ă\x7f/\\n\"");
}

TEST(WriteJson, ReplacesIllFormedUtf8) {
  json v = std::string("a\xff") + "b";
  EXPECT_EQ(write_json(v, JsonStyle::Compact),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

// Only space, tab, CR and LF may surround the value. Form feed, vertical tab, a byte-order mark,
// comments, trailing commas, leading zeros, single quotes, NaN, numbers out of double range, a NUL
// byte and a second value are all refused.
TEST(TextReaders, NeedExactlyOneValueWithWhiteSpaceAround) {
  EXPECT_TRUE(Config::from_json_text(" \t\r\n{} \n").ok());
  for (std::string_view bad : std::initializer_list<std::string_view>{
           "", " ", "{} {}", "{}x", "\xEF\xBB\xBF{}", "{}\f", "{} // c", "/* c */ {}", "{\"a\":1,}", "\v{}",
           std::string_view("{}\0", 3), "{\"a\":01}", "{'a':1}", "{\"a\":NaN}", "{\"a\":1e999}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Config::from_json_text(bad).ok());
    EXPECT_FALSE(AppProfile::from_json(bad).ok());
  }
}

TEST(TextReaders, RefuseIllFormedUtf8InStrings) {
  EXPECT_FALSE(Config::from_json_text("{\"input_method\":\"\xff\"}").ok());
}

// Nesting is refused past 128 levels, even under a key that nobody reads, at
// the bracket that passes the limit.
TEST(TextReaders, RefuseDeepNesting) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // 127 arrays inside the outer object make exactly 128 levels, which is still accepted.
  auto r = Config::from_json_text("{\"x\":" + nested(127) + ",\"w_as_u\":true}");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r->w_as_u);
  for (const std::string key : {"x", "macros"}) {
    SCOPED_TRACE(key);
    r = Config::from_json_text("{\"" + key + "\":\n  " + nested(100000) + ",\"w_as_u\":true}");
    EXPECT_EQ(r.error, "parse error at line 2, column 130: arrays and objects nested deeper than 128 levels");
    EXPECT_FALSE(AppProfile::from_json("{\"" + key + "\":" + nested(100000) + "}").ok());
    // A patch refused for depth gives an empty optional, like any other refused patch.
    EXPECT_FALSE(Config::defaults().apply_json_patch("{\"" + key + "\":" + nested(100000) + "}"));
  }
  EXPECT_TRUE(Config::defaults().apply_json_patch("{\"x\":" + nested(127) + "}"));
}

}  // namespace
}  // namespace mvl_engine
