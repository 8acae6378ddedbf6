#include <mvl_adapter_core/timing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace mvl_adapter_core {
namespace {

constexpr std::uint32_t MAX = 0xFFFFFFFF;

struct WaitCase {
  ProfileDelays profile;
  std::uint32_t chars;
  std::uint32_t expected;
};

const WaitCase WAIT_CASES[] = {
    {{10, 5, false}, 4, 3},  // no "wait_ack": the floor, whatever the delays
    {{MAX, MAX, false}, MAX, 3}, {{0, 0, true}, 0, 3},      {{0, 0, true}, 7, 3},
    {{10, 5, true}, 4, 30},      {{10, 5, true}, 0, 10},    {{2, 0, true}, 9, 3},     // below the floor
    {{3, 0, true}, 0, 3},        {{60, 0, true}, 0, 60},    {{50, 5, true}, 10, 60},  // above the ceiling
    {{0, 1, true}, 61, 60},      {{0, MAX, true}, MAX, 60},  // product overflows 32 bits
    {{MAX, MAX, true}, MAX, 60},                             // sum and product overflow
    {{MAX, 0, true}, 0, 60},
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << "{" << c.profile.backspace_delay_ms << " + " << c.chars << " x " << c.profile.delay_per_char_ms
      << (c.profile.wait_ack ? ", wait_ack" : "") << "}";
}

class ReplaceWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(ReplaceWaitTest, Computes) {
  const WaitCase& c = GetParam();
  EXPECT_EQ(replace_wait_ms(c.profile, c.chars), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceWaitTest, testing::ValuesIn(WAIT_CASES));

// Any record with the profile's three members converts, without this library
// knowing its type.
struct SomeProfile {
  int unrelated = 7;
  std::uint32_t backspace_delay_ms = 12;
  std::uint32_t delay_per_char_ms = 4;
  bool wait_ack = true;
};

TEST(ProfileDelaysTest, CopiesTheThreeMembers) {
  EXPECT_EQ(ProfileDelays::of(SomeProfile{}), (ProfileDelays{12, 4, true}));
  EXPECT_EQ(replace_wait_ms(ProfileDelays::of(SomeProfile{}), 3), 24u);
}

}  // namespace
}  // namespace mvl_adapter_core
