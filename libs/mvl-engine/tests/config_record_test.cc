/*
 * Checks the Config record: its default values, and writing every key in declaration order in both
 * styles. The value form and the text form must agree and read back equal. Reading covers missing
 * and unknown keys, repeated keys and map entries, the array form, and how app_profiles is laid
 * over the built-ins. Faults must carry exact messages and JSON-pointer paths to the faulty value.
 * Partial JSON patches and resolve_profile, which looks up an app id after normalizing it, are
 * checked as well.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mvl_engine/config.h>

namespace mvl_engine {
namespace {

using nlohmann::json;

// A configuration away from the defaults in every key.
Config sample() {
  // The sample holds an empty macro key and value, a quote and a newline, and an unsorted
  // excluded_apps list with a repeat and an empty string. These show the list is kept as a
  // sequence, as written.
  Config c;
  c.input_method = "VNI";
  c.tone_style = ToneStyle::Old;
  c.spell_check = false;
  c.w_as_u = true;
  c.bracket_keys = true;
  c.quick_telex = true;
  c.allow_coda_k = true;
  c.macro_enabled = false;
  c.macro_digits = true;
  c.macro_undo = false;
  c.macro_in_off_mode = true;
  c.macros = {{"vn", "Việt Nam"}, {"nl", "dòng\nmới \"x\""}, {"", ""}};
  c.auto_capitalize = true;
  c.excluded_apps = {"b", "a", "b", ""};
  c.app_modes = {{"kitty", false}, {"code", true}};
  c.default_vietnamese = false;
  c.edit_previous_word = false;
  AppProfile mine;
  mine.charset = "viqr";
  mine.tone_style = ToneStyle::New;
  c.app_profiles["mine"] = mine;
  // app_profiles starts from the built-ins, so this changes code's vietnamese in place and keeps
  // its other built-in settings.
  c.app_profiles["code"].vietnamese = false;
  c.restore_after_space = false;
  c.smart_caps = true;
  c.unicode_form = UnicodeForm::NFD;
  // The largest u32 must survive writing and reading.
  c.schema_version = 4294967295u;
  return c;
}

TEST(ConfigDefaults, Values) {
  Config c = Config::defaults();
  EXPECT_EQ(c.input_method, "telex");
  EXPECT_EQ(c.tone_style, ToneStyle::New);
  EXPECT_TRUE(c.spell_check);
  EXPECT_FALSE(c.w_as_u || c.bracket_keys || c.quick_telex || c.allow_coda_k);
  EXPECT_TRUE(c.macro_enabled);
  EXPECT_FALSE(c.macro_digits);
  EXPECT_TRUE(c.macro_undo);
  EXPECT_FALSE(c.macro_in_off_mode || c.auto_capitalize || c.smart_caps);
  EXPECT_TRUE(c.macros.empty() && c.excluded_apps.empty() && c.app_modes.empty());
  EXPECT_TRUE(c.default_vietnamese && c.edit_previous_word && c.restore_after_space);
  EXPECT_EQ(c.app_profiles, default_app_profiles());
  EXPECT_EQ(c.unicode_form, UnicodeForm::NFC);
  EXPECT_EQ(c.schema_version, 1u);
}

TEST(ConfigWrite, TextHasEveryKeyInDeclarationOrder) {
  std::string text = Config::defaults().to_json(JsonStyle::Compact);
  std::size_t at = 0;
  for (std::string_view key : Config::KEYS) {
    std::string quoted = "\"";
    quoted.append(key).append("\":");
    // Each key is searched for after the previous one's position, so any change to the order fails
    // the test.
    std::size_t found = text.find(quoted, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  EXPECT_EQ(text.substr(0, 56), R"({"input_method":"telex","tone_style":"new","spell_check")");
  EXPECT_EQ(text.substr(text.size() - 40), R"("unicode_form":"NFC","schema_version":1})");
  // 22 keys, one for each entry of Config::KEYS.
  EXPECT_EQ(json::parse(text).size(), 22u);
}

TEST(ConfigWrite, PrettyTextEndsAtTheBrace) {
  std::string text = Config::defaults().to_json(JsonStyle::Pretty);
  EXPECT_EQ(text.substr(0, 28), "{\n  \"input_method\": \"telex\",");
  EXPECT_EQ(text.back(), '}');
  EXPECT_NE(text.find("\n  \"app_profiles\": {\n    \"alacritty\": {\n      \"output_mode\": \"preedit\",\n"),
            std::string::npos);
}

TEST(ConfigWrite, StringsAreUtf8WithMinimalEscapes) {
  Config c;
  c.macros = {{"a", "ă\n"}};
  std::string text = c.to_json(JsonStyle::Compact);
  EXPECT_NE(text.find(R"("macros":{"a":"ă\n"})"), std::string::npos);
}

TEST(ConfigWrite, ValueFormMatchesTheText) {
  Config c = sample();
  json value = c.to_json();
  EXPECT_EQ(value.size(), 22u);
  EXPECT_EQ(json::parse(c.to_json(JsonStyle::Compact)), value);
  EXPECT_EQ(json::parse(c.to_json(JsonStyle::Pretty)), value);
  // 25 built-ins plus "mine"; "code" was changed in place, not added.
  EXPECT_EQ(value["app_profiles"].size(), 26u);
  EXPECT_EQ(value["schema_version"], 4294967295u);
  EXPECT_EQ(value["excluded_apps"], json::parse(R"(["b","a","b",""])"));
}

TEST(ConfigRoundTrip, EveryFormReadsBackEqual) {
  for (const Config& c : {Config::defaults(), sample()}) {
    auto from_value = Config::from_json_value(c.to_json());
    ASSERT_TRUE(from_value.ok()) << from_value.error;
    EXPECT_EQ(*from_value, c);
    for (JsonStyle style : {JsonStyle::Compact, JsonStyle::Pretty}) {
      auto from_text = Config::from_json_text(c.to_json(style));
      ASSERT_TRUE(from_text.ok()) << from_text.error;
      EXPECT_EQ(*from_text, c);
    }
  }
}

TEST(ConfigRead, EmptyObjectHasNoProfiles) {
  // A missing app_profiles key gives an empty map, while an explicit {} in the next test gives the
  // built-ins.
  for (auto r : {Config::from_json_value(json::object()), Config::from_json_text("{}")}) {
    ASSERT_TRUE(r.ok());
    Config want;
    want.app_profiles.clear();
    EXPECT_EQ(*r, want);
  }
}

TEST(ConfigRead, EmptyProfileObjectGivesTheBuiltIns) {
  auto r = Config::from_json_text(R"({"app_profiles":{}})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, Config::defaults());
}

TEST(ConfigRead, UserProfileReplacesTheBuiltInWhole) {
  // Each user entry replaces its built-in whole, so code loses the built-in preedit and delay.
  auto r =
      Config::from_json_text(R"({"app_profiles":{"code":{"vietnamese":false},"Firefox":{"wait_ack":true}}})");
  ASSERT_TRUE(r.ok()) << r.error;
  AppProfile code;
  code.vietnamese = false;
  EXPECT_EQ(resolve_profile(*r, "code"), code);
  EXPECT_EQ(resolve_profile(*r, "firefox"), default_app_profiles().at("firefox"));
  // "Firefox" is stored as written, but resolve_profile normalizes the asked id to firefox. It
  // therefore finds the built-in, and the user's capitalized entry is never reached.
  EXPECT_EQ(resolve_profile(*r, "Firefox"), default_app_profiles().at("firefox"));
}

TEST(ConfigRead, KeepsInputMethodAsWritten) {
  auto r = Config::from_json_text(R"({"input_method":"VNI"})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->input_method, "VNI");
}

TEST(ConfigRead, UnknownKeysAreIgnored) {
  // Unknown keys are skipped even when repeated; a repeated known key would fail.
  auto r = Config::from_json_text(R"({"zzz":[{"a":null}],"macros":{"a":"b"},"zzz":1})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r->macros.at("a"), "b");
}

TEST(ConfigRead, SchemaVersion) {
  auto r = Config::from_json_text(R"({"schema_version":7})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->schema_version, 7u);
  // The text reader accepts -0 as 0.
  r = Config::from_json_text(R"({"schema_version":-0})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r->schema_version, 0u);
  r = Config::from_json_value(json{{"schema_version", 0}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->schema_version, 0u);
}

// Repeated entries inside a map are no error; the later value wins. excluded_apps is a list, so
// both "a" entries stay.
TEST(ConfigRead, RepeatedMapEntriesKeepTheLaterValue) {
  auto r = Config::from_json_text(
      R"({"macros":{"a":"1","a":"2"},"app_modes":{"x":true,"x":false},"excluded_apps":["a","a"]})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r->macros.at("a"), "2");
  EXPECT_FALSE(r->app_modes.at("x"));
  EXPECT_EQ(r->excluded_apps.size(), 2u);
}

TEST(ConfigRead, ArrayFormFollowsKeyOrder) {
  json full = json::array();
  Config c = sample();
  json value = c.to_json();
  for (std::string_view key : Config::KEYS) full.push_back(value[std::string(key)]);
  auto r = Config::from_json_value(full);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*r, c);
  auto t = Config::from_json_text(full.dump());
  ASSERT_TRUE(t.ok()) << t.error;
  EXPECT_EQ(*t, c);

  // A shorter array sets only the leading keys. The rest keep their defaults, except app_profiles,
  // which stays empty as it does when the key is missing from an object.
  auto three = Config::from_json_text(R"(["vni","old",false])");
  ASSERT_TRUE(three.ok()) << three.error;
  Config want;
  want.input_method = "vni";
  want.tone_style = ToneStyle::Old;
  want.spell_check = false;
  want.app_profiles.clear();
  EXPECT_EQ(*three, want);
}

struct ConfigFault {
  std::string_view text;
  std::string_view message;
};

// Only non-negative integers within u32 count for schema_version. 18446744073709551616 is one past
// the largest u64, so it is read as floating point. The long array has 23 elements against 22
// keys.
const ConfigFault CONFIG_FAULTS[] = {
    {R"(null)", "invalid type: null, expected struct Config"},
    {R"("x")", "invalid type: string \"x\", expected struct Config"},
    {R"(true)", "invalid type: boolean `true`, expected struct Config"},
    {R"({"spell_check":null})", "invalid type: null, expected a boolean"},
    {R"({"spell_check":1})", "invalid type: integer `1`, expected a boolean"},
    {R"({"smart_caps":"yes"})", "invalid type: string \"yes\", expected a boolean"},
    {R"({"input_method":null})", "invalid type: null, expected a string"},
    {R"({"input_method":["vni"]})", "invalid type: sequence, expected a string"},
    {R"({"macros":5})", "invalid type: integer `5`, expected a map"},
    {R"({"macros":["a"]})", "invalid type: sequence, expected a map"},
    {R"({"macros":{"a":1}})", "invalid type: integer `1`, expected a string"},
    {R"({"app_modes":{"a":"on"}})", "invalid type: string \"on\", expected a boolean"},
    {R"({"app_modes":null})", "invalid type: null, expected a map"},
    {R"({"app_profiles":null})", "invalid type: null, expected a map"},
    {R"({"app_profiles":[]})", "invalid type: sequence, expected a map"},
    {R"({"app_profiles":{"x":{"wait_ack":null}}})", "invalid type: null, expected a boolean"},
    {R"({"excluded_apps":{}})", "invalid type: map, expected a sequence"},
    {R"({"excluded_apps":"kitty"})", "invalid type: string \"kitty\", expected a sequence"},
    {R"({"excluded_apps":["a",2]})", "invalid type: integer `2`, expected a string"},
    {R"({"schema_version":1.0})", "invalid type: floating point `1.0`, expected u32"},
    {R"({"schema_version":-1})", "invalid value: integer `-1`, expected u32"},
    {R"({"schema_version":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    {R"({"schema_version":"1"})", "invalid type: string \"1\", expected u32"},
    {R"({"schema_version":18446744073709551616})",
     "invalid type: floating point `1.8446744073709552e+19`, expected u32"},
    {R"({"tone_style":"Old"})", "unknown variant `Old`, expected `old` or `new`"},
    {R"({"unicode_form":"nfc"})", "unknown variant `nfc`, expected `NFC` or `NFD`"},
    {R"({"unicode_form":{"NFC":null,"NFD":null}})", "invalid value: map, expected map with a single key"},
    {R"(["telex","new",true,false,false,false,false,true,false,true,false,{},false,[],{},true,true,{},)"
     R"(true,false,"NFC",1,null])",
     "invalid length 23, expected fewer elements in array"},
    {R"(["telex",null])", "invalid type: null, expected string or map"},
};

class ConfigFaultTest : public testing::TestWithParam<ConfigFault> {};

TEST_P(ConfigFaultTest, BothReadersFailWithTheMessage) {
  const ConfigFault& f = GetParam();
  auto from_value = Config::from_json_value(json::parse(f.text));
  EXPECT_FALSE(from_value.ok());
  EXPECT_EQ(from_value.error, f.message);
  auto from_text = Config::from_json_text(f.text);
  EXPECT_FALSE(from_text.ok());
  EXPECT_EQ(from_text.error, f.message);
}

INSTANTIATE_TEST_SUITE_P(Config, ConfigFaultTest, testing::ValuesIn(CONFIG_FAULTS));

// The value reader meets keys in the parsed object's sorted order, so macros comes before w_as_u.
// The text reader stops at the first bad member in document order.
TEST(ConfigRead, FirstWrongMemberByKeyOrderInValueAndDocumentOrderInText) {
  const char* text = R"({"w_as_u":1,"macros":2})";
  EXPECT_EQ(Config::from_json_value(json::parse(text)).error, "invalid type: integer `2`, expected a map");
  EXPECT_EQ(Config::from_json_text(text).error, "invalid type: integer `1`, expected a boolean");
}

TEST(ConfigRead, RepeatedKeyFailsInTextOnly) {
  const char* text = R"({"w_as_u":false,"w_as_u":true})";
  auto r = Config::from_json_text(text);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "duplicate field `w_as_u`");
  EXPECT_EQ(Config::from_json_text(R"({"app_profiles":{},"spell_check":true,"app_profiles":{}})").error,
            "duplicate field `app_profiles`");

  // A patch does not check for repeated keys: the later value wins.
  auto patched = Config::defaults().apply_json_patch(text);
  ASSERT_TRUE(patched.has_value());
  EXPECT_TRUE(patched->w_as_u);
}

class ConfigPatchTest : public testing::Test {
 protected:
  Config current_ = sample();
};

TEST_F(ConfigPatchTest, EmptyPatchKeepsEverything) {
  auto r = current_.apply_json_patch(" {}\n");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, current_);
}

TEST_F(ConfigPatchTest, ChangesOnlyTheNamedKey) {
  auto r = current_.apply_json_patch(R"({"spell_check":true,"not_a_key":[1]})");
  ASSERT_TRUE(r.has_value());
  Config want = current_;
  want.spell_check = true;
  EXPECT_EQ(*r, want);
}

// Map values in a patch replace the whole map. app_profiles is laid over the built-ins, not over
// the sample, so mine and the changed code are gone.
TEST_F(ConfigPatchTest, MapsAreReplacedWhole) {
  auto r = current_.apply_json_patch(R"({"macros":{"x":"y"},"app_profiles":{"other":{}}})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->macros, (std::map<std::string, std::string>{{"x", "y"}}));
  AppProfileMap want = default_app_profiles();
  want["other"] = AppProfile{};
  EXPECT_EQ(r->app_profiles, want);
}

TEST_F(ConfigPatchTest, RefusedPatchesGiveNothing) {
  Config before = current_;
  // The top level must be exactly one object. A bad member anywhere refuses the whole patch, and
  // the current config is left unchanged.
  for (std::string_view patch : std::initializer_list<std::string_view>{
           "", "   ", "[]", "null", "1", "{} {}", "{}x", "{", "\xEF\xBB\xBF{}", std::string_view("{}\0x", 4),
           R"({"macros":5})", R"({"w_as_u":null})", R"({"app_profiles":{"x":{"wait_ack":1}}})",
           R"({"schema_version":-1})"}) {
    SCOPED_TRACE(patch);
    EXPECT_FALSE(current_.apply_json_patch(patch).has_value());
  }
  EXPECT_EQ(current_, before);
}

struct ResolveCase {
  const char* app;      // nullptr: no id
  const char* profile;  // built-in id, or nullptr for the empty profile
};

// soffice.bin maps to libreoffice, which has no profile, and gedit is unknown; both resolve to the
// empty profile, and so does an empty or missing id.
const ResolveCase RESOLVE_CASES[] = {
    {"Code.exe", "code"},
    {"/usr/share/applications/code.desktop", "code"},
    {"vscode", "code"},
    {"org.mozilla.Firefox", "firefox"},
    {"", nullptr},
    {nullptr, nullptr},
    {"libreoffice", nullptr},
    {"soffice.bin", nullptr},
    {"gedit", nullptr},
};

class ResolveProfileTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveProfileTest, UnderTheDefaults) {
  const ResolveCase& c = GetParam();
  std::optional<std::string_view> app;
  if (c.app) app = c.app;
  AppProfile want = c.profile ? default_app_profiles().at(c.profile) : AppProfile{};
  EXPECT_EQ(resolve_profile(Config::defaults(), app), want);
}

INSTANTIATE_TEST_SUITE_P(Apps, ResolveProfileTest, testing::ValuesIn(RESOLVE_CASES));

TEST(ResolveProfile, CodeProfileDetails) {
  AppProfile p = resolve_profile(Config::defaults(), "Code.exe");
  EXPECT_EQ(p.output_mode, OutputMode::Preedit);
  EXPECT_EQ(p.backspace_delay_ms, 3u);
}

TEST(ResolveProfile, KeysAreNotNormalised) {
  Config c;
  c.app_profiles.clear();
  c.app_profiles["Kitty"] = AppProfile{};
  c.app_profiles["Kitty"].vietnamese = false;
  // The asked id is normalized to kitty but the map key stays "Kitty", so the lookup misses. An
  // empty id gives the empty profile even when a "" key exists.
  EXPECT_EQ(resolve_profile(c, "Kitty"), AppProfile{});
  c.app_profiles[""] = c.app_profiles["Kitty"];
  EXPECT_EQ(resolve_profile(c, ""), AppProfile{});
}

}  // namespace
}  // namespace mvl_engine

namespace mvl_engine {
namespace {

struct PathCase {
  std::string_view text;
  std::string_view path;
};

// The path is a JSON pointer to the faulty value: '/' inside a key is written ~1 and '~' is
// written ~0, and array elements are named by index. An enumeration fault points at the member
// itself, not inside its map.
const PathCase PATH_CASES[] = {
    {R"(null)", ""},
    {R"({"spell_check":null})", "/spell_check"},
    {R"({"app_profiles":{"code":{"wait_ack":null}}})", "/app_profiles/code/wait_ack"},
    {R"({"app_profiles":{"code":[null,-1]}})", "/app_profiles/code/1"},
    {R"({"macros":{"a/b~":1}})", "/macros/a~1b~0"},
    {R"({"app_modes":{"x":null}})", "/app_modes/x"},
    {R"({"excluded_apps":["a",2]})", "/excluded_apps/1"},
    {R"(["telex",null])", "/1"},
    {R"({"tone_style":{"mid":null}})", "/tone_style"},
};

class FaultPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(FaultPathTest, NamesTheFaultyValue) {
  const PathCase& c = GetParam();
  auto from_value = Config::from_json_value(nlohmann::json::parse(c.text));
  EXPECT_FALSE(from_value.ok());
  EXPECT_EQ(from_value.path, c.path);
  auto from_text = Config::from_json_text(c.text);
  EXPECT_FALSE(from_text.ok());
  EXPECT_EQ(from_text.path, c.path);
}

INSTANTIATE_TEST_SUITE_P(Config, FaultPathTest, testing::ValuesIn(PATH_CASES));

// A repeated key points at the object that contains it.
TEST(FaultPath, RepeatedKeyPointsAtItsObject) {
  auto r = Config::from_json_text(R"({"app_profiles":{"x":{"charset":"a","charset":"b"}}})");
  EXPECT_EQ(r.error, "duplicate field `charset`");
  EXPECT_EQ(r.path, "/app_profiles/x");
}

TEST(TextSyntaxErrors, SayWhere) {
  auto r = Config::from_json_text("{\n  \"w_as_u\": tru\n}");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.rfind("parse error at line ", 0), 0u) << r.error;
  // Syntax errors give a line and column in the reader's own words, never the library's exception
  // text.
  EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
  EXPECT_EQ(Config::from_json_text("\xEF\xBB\xBF{}").error,
            "parse error at line 1, column 1: byte-order mark before the JSON value");
  EXPECT_EQ(Config::from_json_text(std::string("{}\n\0", 4)).error,
            "parse error at line 2, column 1: NUL byte in the JSON text");
  EXPECT_FALSE(Config::from_json_text("").error.empty());
}

}  // namespace
}  // namespace mvl_engine
