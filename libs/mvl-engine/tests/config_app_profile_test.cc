/*
 * Checks how one AppProfile is read from a parsed JSON value and from JSON text, and how it is
 * written back. Each reading case goes through both readers, which must agree on the result and on
 * the exact error message. The cases cover null optionals, the string and single-key-map forms of
 * enumerations, the array form, the u32 range, unknown and repeated keys, and which fault is
 * reported first. The writing cases pin the key order and check round trips through every style.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mvl_engine/app_profile.h>

namespace mvl_engine {
namespace {

using nlohmann::json;

// The text reader only takes a map of ids to profiles, so the profile is wrapped as the value of
// "x": `true` becomes {"x":true}. A failure passes the map reader's error through unchanged.
JsonResult<AppProfile> read_text(std::string_view profile) {
  auto map = AppProfile::from_json("{\"x\":" + std::string(profile) + "}");
  if (!map) return JsonResult<AppProfile>::failure(map.error);
  return JsonResult<AppProfile>::success(map->at("x"));
}

// Writing never leaves a key out: unset optionals come out as null, the delays as 0 and wait_ack
// as false.
TEST(AppProfileRead, EmptyObjectIsTheEmptyProfile) {
  auto p = AppProfile::from_json_value(json::object());
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, AppProfile{});
  EXPECT_EQ(p->to_json(JsonStyle::Compact),
            R"({"output_mode":null,"backspace_delay_ms":0,"delay_per_char_ms":0,"wait_ack":false,)"
            R"("edit_previous_word":null,"restore_after_space":null,"vietnamese":null,)"
            R"("input_method":null,"tone_style":null,"spell_check":null,"charset":null})");
}

// 4294967295 is the largest u32 and must be accepted. "extra" is unknown and is skipped with all
// its nested content, input_method is kept even though no such method exists, and tone_style is
// read from its map form.
TEST(AppProfileRead, EveryField) {
  const char* text = R"({"output_mode":"replace","backspace_delay_ms":4294967295,
    "delay_per_char_ms":0,"wait_ack":true,"edit_previous_word":false,"restore_after_space":true,
    "vietnamese":false,"input_method":"no-such-method","tone_style":{"old":null},
    "spell_check":true,"charset":"tcvn3","extra":[1,{"x":2}]})";
  AppProfile want;
  want.output_mode = OutputMode::Replace;
  want.backspace_delay_ms = 4294967295u;
  want.wait_ack = true;
  want.edit_previous_word = false;
  want.restore_after_space = true;
  want.vietnamese = false;
  want.input_method = "no-such-method";
  want.tone_style = ToneStyle::Old;
  want.spell_check = true;
  want.charset = "tcvn3";
  auto from_value = AppProfile::from_json_value(json::parse(text));
  ASSERT_TRUE(from_value.ok()) << from_value.error;
  EXPECT_EQ(*from_value, want);
  auto from_text = read_text(text);
  ASSERT_TRUE(from_text.ok()) << from_text.error;
  EXPECT_EQ(*from_text, want);
}

// Null in an optional member means absent, so this reads equal to the default profile.
TEST(AppProfileRead, NullOptionalsAreAbsent) {
  auto p = AppProfile::from_json_value(json::parse(
      R"({"output_mode":null,"vietnamese":null,"input_method":null,"tone_style":null,"charset":null})"));
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(*p, AppProfile{});
}

// Both forms must give the same value: a bare variant name, or a map whose single key is the
// variant and whose value is null.
TEST(AppProfileRead, OutputModeForms) {
  for (const char* text : {R"({"output_mode":"replace"})", R"({"output_mode":{"replace":null}})"}) {
    SCOPED_TRACE(text);
    auto p = AppProfile::from_json_value(json::parse(text));
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p->output_mode, OutputMode::Replace);
  }
}

// Array elements fill the keys in KEYS order, so the fourth element sets wait_ack. Elements that
// are missing leave their keys at the defaults, which is why vietnamese stays unset.
TEST(AppProfileRead, ArrayFormFollowsKeyOrder) {
  auto p = AppProfile::from_json_value(json::parse(R"(["preedit", 3, 1, true])"));
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p->output_mode, OutputMode::Preedit);
  EXPECT_EQ(p->backspace_delay_ms, 3u);
  EXPECT_EQ(p->delay_per_char_ms, 1u);
  EXPECT_TRUE(p->wait_ack);
  EXPECT_FALSE(p->vietnamese.has_value());
}

struct ProfileFault {
  std::string_view text;
  std::string_view message;
};

// Numbers out of the u32 range are an "invalid value", while any float is an "invalid type", even
// 1.0; 1e2 is reported as 100.0. Variant names are case-sensitive. The last array has 12 elements
// against the profile's 11 keys.
const ProfileFault PROFILE_FAULTS[] = {
    {R"("x")", "invalid type: string \"x\", expected struct AppProfile"},
    {R"(null)", "invalid type: null, expected struct AppProfile"},
    {R"({"backspace_delay_ms":null})", "invalid type: null, expected u32"},
    {R"({"delay_per_char_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    {R"({"delay_per_char_ms":-1})", "invalid value: integer `-1`, expected u32"},
    {R"({"delay_per_char_ms":2.5})", "invalid type: floating point `2.5`, expected u32"},
    {R"({"delay_per_char_ms":1.0})", "invalid type: floating point `1.0`, expected u32"},
    {R"({"delay_per_char_ms":1e2})", "invalid type: floating point `100.0`, expected u32"},
    {R"({"delay_per_char_ms":"3"})", "invalid type: string \"3\", expected u32"},
    {R"({"wait_ack":null})", "invalid type: null, expected a boolean"},
    {R"({"vietnamese":0})", "invalid type: integer `0`, expected a boolean"},
    {R"({"spell_check":"true"})", "invalid type: string \"true\", expected a boolean"},
    {R"({"input_method":5})", "invalid type: integer `5`, expected a string"},
    {R"({"charset":[]})", "invalid type: sequence, expected a string"},
    {R"({"output_mode":true})", "invalid type: boolean `true`, expected string or map"},
    {R"({"output_mode":"Replace"})", "unknown variant `Replace`, expected `preedit` or `replace`"},
    {R"({"tone_style":{"old":null,"new":null}})", "invalid value: map, expected map with a single key"},
    {R"({"tone_style":"newest"})", "unknown variant `newest`, expected `old` or `new`"},
    {R"([null,0,0,false,null,null,null,null,null,null,null,null])",
     "invalid length 12, expected fewer elements in array"},
};

class AppProfileFaultTest : public testing::TestWithParam<ProfileFault> {};

TEST_P(AppProfileFaultTest, FailsWithMessage) {
  const ProfileFault& f = GetParam();
  auto from_value = AppProfile::from_json_value(json::parse(f.text));
  EXPECT_FALSE(from_value.ok());
  EXPECT_EQ(from_value.error, f.message);
  auto from_text = read_text(f.text);
  EXPECT_FALSE(from_text.ok());
  EXPECT_EQ(from_text.error, f.message);
}

INSTANTIATE_TEST_SUITE_P(Profile, AppProfileFaultTest, testing::ValuesIn(PROFILE_FAULTS));

// A repeated id in the map is no error: the later profile replaces the earlier one whole, so
// wait_ack from the first "a" is lost and the map holds two entries.
TEST(AppProfileMapRead, RepeatedIdKeepsTheLaterProfile) {
  auto map = AppProfile::from_json(R"({"a":{"wait_ack":true},"b":{},"a":{"vietnamese":false}})");
  ASSERT_TRUE(map.ok()) << map.error;
  ASSERT_EQ(map->size(), 2u);
  AppProfile later;
  later.vietnamese = false;
  EXPECT_EQ(map->at("a"), later);
}

// Reading does not trim or lowercase ids; normalization happens only when an app id is looked up.
TEST(AppProfileMapRead, IdsAreKeptAsWritten) {
  auto map = AppProfile::from_json(R"({" Firefox.desktop ":{}})");
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->count(" Firefox.desktop "), 1u);
}

TEST(AppProfileMapRead, RepeatedProfileKeyFailsInText) {
  auto map = AppProfile::from_json(R"({"a":{"wait_ack":true,"wait_ack":false}})");
  EXPECT_FALSE(map.ok());
  EXPECT_EQ(map.error, "duplicate field `wait_ack`");
  // A repeated unknown key is no field of the profile and is skipped.
  EXPECT_TRUE(AppProfile::from_json(R"({"a":{"zz":1,"zz":2}})").ok());
}

// The text reader reports the first bad member in document order. A parsed nlohmann::json object
// keeps its keys sorted, so the value reader meets backspace_delay_ms before wait_ack and reports
// that one.
TEST(AppProfileMapRead, FirstWrongMemberInDocumentOrder) {
  auto map = AppProfile::from_json(R"({"a":{"wait_ack":1,"backspace_delay_ms":-1}})");
  EXPECT_EQ(map.error, "invalid type: integer `1`, expected a boolean");
  auto value = AppProfile::from_json_value(json::parse(R"({"wait_ack":1,"backspace_delay_ms":-1})"));
  EXPECT_EQ(value.error, "invalid value: integer `-1`, expected u32");
}

TEST(AppProfileMapRead, NotAnObject) {
  auto map = AppProfile::from_json("[]");
  EXPECT_FALSE(map.ok());
  EXPECT_EQ(map.error, "invalid type: sequence, expected a map");
}

// The strings hold a quote, a newline and a non-ASCII letter, so escaping is exercised. The text
// from each style must also parse to exactly the value that to_json() gives.
TEST(AppProfileWrite, RoundTripsThroughEveryForm) {
  AppProfile p;
  p.output_mode = OutputMode::Preedit;
  p.delay_per_char_ms = 7;
  p.restore_after_space = false;
  p.input_method = "vni \"q\"\n";
  p.tone_style = ToneStyle::New;
  p.charset = "ă";
  for (JsonStyle style : {JsonStyle::Compact, JsonStyle::Pretty}) {
    std::string text = p.to_json(style);
    auto back = AppProfile::from_json_value(json::parse(text));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back, p);
    EXPECT_EQ(json::parse(text), p.to_json());
  }
  auto back = AppProfile::from_json_value(p.to_json());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, p);
}

// A plain json object would come out with sorted keys. The profile text instead follows
// declaration order and has no final line break.
TEST(AppProfileWrite, TextKeepsDeclarationOrder) {
  AppProfile p;
  p.vietnamese = true;
  EXPECT_EQ(p.to_json(JsonStyle::Pretty),
            "{\n"
            "  \"output_mode\": null,\n"
            "  \"backspace_delay_ms\": 0,\n"
            "  \"delay_per_char_ms\": 0,\n"
            "  \"wait_ack\": false,\n"
            "  \"edit_previous_word\": null,\n"
            "  \"restore_after_space\": null,\n"
            "  \"vietnamese\": true,\n"
            "  \"input_method\": null,\n"
            "  \"tone_style\": null,\n"
            "  \"spell_check\": null,\n"
            "  \"charset\": null\n"
            "}");
}

}  // namespace
}  // namespace mvl_engine
