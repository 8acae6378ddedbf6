/*
 * Checks that HookState::from_json takes the hook's state in two forms, an object with pid, mode,
 * input and updated_ms, or a four-element array in that order, and rejects all else. It also
 * checks that state_path and marker_path are built under APPDATA. The read cases form one table:
 * each holds the text and either the mode and input expected as enum integers or nullopt for a
 * failed read. The StatePath fixture saves APPDATA before each test and puts it back afterwards,
 * since setenv changes the whole process.
 */
#include "hook_state/hook_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace marivelle_settings::hook_state {
namespace {

struct ReadCase {
  std::string text;
  // The enums are compared as ints, so the table pins their values: per the first row, "english"
  // is mode 1 and "en_us" is input 0.
  std::optional<std::pair<int, int>> mode_input;  // nullopt: the read fails
};

// The rows accept extra fields, even nested ones with their own "pid", a mode given as a one-key
// object with a null value, and whitespace around the text. They reject a missing or duplicate
// field, a mode in the wrong case, an array of three or five elements, a pid below 0 or at
// 4294967296, numbers with a fraction or exponent, trailing text, a BOM, empty or blank text and a
// bare number. 100000 nested brackets are rejected, while 127 still read.
const ReadCase READ_CASES[] = {
    {R"({"pid": 1234, "mode": "english", "input": "en_us", "updated_ms": 42})", {{1, 0}}},
    {R"([1234, "external", "japanese", 0])", {{2, 2}}},
    {R"({"mode": {"vietnamese": null}, "pid": 1, "input": "other", "updated_ms": 5, "extra": [1, 2]})",
     {{0, 3}}},
    {" \t\r\n[0, \"vietnamese\", {\"unknown\": null}, 7]\n ", {{0, 4}}},
    {R"({"pid":1,"mode":"english","input":"en_us","updated_ms":1,"x":{"y":[true,{"pid":2}]}})", {{1, 0}}},
    {R"({"pid": 1, "mode": "english", "input": "en_us"})", std::nullopt},
    {R"({"pid": 1, "pid": 2, "mode": "english", "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"({"pid": 1, "mode": "English", "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"([1, "english", "en_us"])", std::nullopt},
    {R"([1, "english", "en_us", 0, 0])", std::nullopt},
    {R"({"pid": -1, "mode": "english", "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"({"pid": 4294967296, "mode": "english", "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"({"pid": 1.0, "mode": "english", "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"({"pid": 1, "mode": "english", "input": "en_us", "updated_ms": 1e3})", std::nullopt},
    {R"({"pid": 1, "mode": "english", "input": "en_us", "updated_ms": 0} {})", std::nullopt},
    {R"({"pid": 1, "mode": "english", "input": "en_us", "updated_ms": 0}x)", std::nullopt},
    {R"({"pid": 1, "mode": {"english": null, "external": null}, "input": "en_us", "updated_ms": 0})",
     std::nullopt},
    {R"({"pid": 1, "mode": {"english": 1}, "input": "en_us", "updated_ms": 0})", std::nullopt},
    {R"({"pid": 1, "mode": "english", "input": "en_us", "updated_ms": 0, "extra": [1,})", std::nullopt},
    {"\xEF\xBB\xBF[1, \"english\", \"en_us\", 0]", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"42", std::nullopt},
    {"[[1], \"english\", \"en_us\", 0]", std::nullopt},
    // The parser alone takes a NUL byte for the end of the text.
    {std::string("[1, \"english\", \"en_us\", 0]\0junk", 31), std::nullopt},
    {"{\"pid\": 1, \"mode\": \"english\", \"input\": \"en_us\", \"updated_ms\": 0, \"x\": " +
         std::string(100000, '[') + std::string(100000, ']') + "}",
     std::nullopt},
    {"{\"pid\": 1, \"mode\": \"english\", \"input\": \"en_us\", \"updated_ms\": 0, \"x\": " +
         std::string(127, '[') + std::string(127, ']') + "}",
     {{1, 0}}},
};

TEST(HookState, ReadsBothFormsStrictly) {
  for (const auto& c : READ_CASES) {
    // The trace shows which text failed.
    SCOPED_TRACE(c.text);
    auto state = HookState::from_json(c.text);
    // A mismatch stops the test here, so the dereference of mode_input below never meets an empty
    // optional.
    ASSERT_EQ(state.has_value(), c.mode_input.has_value());
    if (state) {
      EXPECT_EQ(static_cast<int>(state->mode), c.mode_input->first);
      EXPECT_EQ(static_cast<int>(state->input), c.mode_input->second);
    }
  }
}

TEST(HookState, UpdatedMillisecondsHolds128Bits) {
  // The largest unsigned 128-bit value, checked below against all bits set. One more is rejected,
  // and 2^64 shows that values wider than 64 bits are kept exactly.
  const std::string max = "340282366920938463463374607431768211455";
  auto state = HookState::from_json("[7, \"english\", \"en_us\", " + max + "]");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->pid, 7u);
  EXPECT_EQ(state->updated_ms, ~static_cast<unsigned __int128>(0));
  EXPECT_FALSE(HookState::from_json("[7, \"english\", \"en_us\", 340282366920938463463374607431768211456]"));
  auto wide = HookState::from_json("[7, \"english\", \"en_us\", 18446744073709551616]");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->updated_ms, static_cast<unsigned __int128>(1) << 64);
}

class StatePath : public testing::Test {
 protected:
  void SetUp() override {
    // Remembers whether APPDATA was set at all, so TearDown can unset it rather than leave it
    // empty.
    if (const char* v = std::getenv("APPDATA")) saved_ = v;
  }
  void TearDown() override {
    if (saved_) {
      setenv("APPDATA", saved_->c_str(), 1);
    } else {
      unsetenv("APPDATA");
    }
  }
  std::optional<std::string> saved_;
};

// Unset or holding a byte that is not valid UTF-8, APPDATA gives paths under "./Marivelle". Set
// but empty, it gives the bare relative "Marivelle/...".
TEST_F(StatePath, FollowsAppData) {
  unsetenv("APPDATA");
  EXPECT_EQ(state_path(), std::filesystem::path("./Marivelle/hook-state.json"));
  EXPECT_EQ(marker_path(), std::filesystem::path("./Marivelle/show-ui"));
  setenv("APPDATA", "/tmp/appdata", 1);
  EXPECT_EQ(state_path(), std::filesystem::path("/tmp/appdata/Marivelle/hook-state.json"));
  EXPECT_EQ(marker_path(), std::filesystem::path("/tmp/appdata/Marivelle/show-ui"));
  setenv("APPDATA", "", 1);
  EXPECT_EQ(state_path(), std::filesystem::path("Marivelle/hook-state.json"));
  setenv("APPDATA", "/tmp/\xFF", 1);
  EXPECT_EQ(state_path(), std::filesystem::path("./Marivelle/hook-state.json"));
}

}  // namespace
}  // namespace marivelle_settings::hook_state
