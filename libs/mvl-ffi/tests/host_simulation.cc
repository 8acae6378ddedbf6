// Front ends on simulated hosts, driving libmarivelle.so through its header.
// See host_sim.h for the field, the host models and how sessions are judged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_sim.h"

namespace {

using host_sim::HostModel;

// Sessions per host model; MVL_HOST_SIM_SESSIONS overrides, and
// MVL_HOST_SIM_SEED runs from another first seed (with MVL_HOST_SIM_TRACE to
// follow one session).
std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* env = std::getenv(name);
  return env != nullptr ? std::strtoull(env, nullptr, 10) : fallback;
}
const std::uint64_t FIRST = env_number("MVL_HOST_SIM_SEED", 0);
std::uint64_t sessions() { return env_number("MVL_HOST_SIM_SESSIONS", 400); }

// The accurate host with every action applied as returned ends with the
// engine's own text.
TEST(HostSimulationTest, AccurateHostShowsTheEnginesText) {
  const HostModel& accurate = host_sim::HOST_MODELS[0];
  std::size_t keys = 0;
  for (std::uint64_t seed = FIRST; seed < FIRST + sessions(); ++seed) {
    host_sim::Workload w = host_sim::make_workload(seed, accurate);
    keys += w.steps.size();
    ASSERT_EQ(host_sim::direct_text(w), host_sim::engine_text(w))
        << "seed " << seed << ", config " << w.config;
  }
  std::printf("accurate host, actions as returned: %llu sessions, %zu steps, all equal\n",
              static_cast<unsigned long long>(sessions()), keys);
}

// The same keys in NFC and NFD output give canonically equivalent fields.
TEST(HostSimulationTest, OutputFormsAgree) {
  const HostModel& accurate = host_sim::HOST_MODELS[0];
  std::size_t without_backspace = 0, disagree = 0;
  for (std::uint64_t seed = FIRST; seed < FIRST + sessions(); ++seed) {
    host_sim::FormTexts texts = host_sim::form_texts(host_sim::make_workload(seed, accurate));
    without_backspace += texts.without_backspace;
    if (!texts.agree()) {
      ++disagree;
      ADD_FAILURE() << "seed " << seed << ": NFC \"" << texts.nfc << "\", NFD \"" << texts.nfd << "\"";
    }
  }
  std::printf("output forms: %llu sessions (%zu typed again without Backspace), %zu disagree\n",
              static_cast<unsigned long long>(sessions()), without_backspace, disagree);
}

class HostModelTest : public testing::TestWithParam<HostModel> {};

// A front end that follows the plan never loses or doubles a character; a
// refusal may only leave keys as typed. No deletion ever splits a surrogate
// pair, on any host.
TEST_P(HostModelTest, PlanLosesNothing) {
  const HostModel& host = GetParam();
  std::size_t keys = 0, refusals = 0, lost = 0, untransformed = 0, differ = 0, split = 0;
  for (std::uint64_t seed = FIRST; seed < FIRST + sessions(); ++seed) {
    host_sim::Workload w = host_sim::make_workload(seed, host);
    host_sim::Outcome o = host_sim::simulate(w, host);
    ASSERT_FALSE(o.diverged) << "seed " << seed << ": " << o.detail;
    keys += o.keys;
    refusals += o.refusals;
    if (o.lost) {
      ++lost;
      if (host.checked) ADD_FAILURE() << "seed " << seed << ", config " << w.config << ": " << o.detail;
    }
    if (o.split) {
      ++split;
      ADD_FAILURE() << "seed " << seed << ", config " << w.config << ": " << o.detail;
    }
    if (o.untransformed) ++untransformed;
    if (o.lost || o.untransformed) ++differ;
  }
  std::printf(
      "%-30s sessions %llu keys %zu refusals %zu differ %zu lost/doubled %zu untransformed %zu split %zu\n",
      host.name, static_cast<unsigned long long>(sessions()), keys, refusals, differ, lost, untransformed,
      split);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostModelTest, testing::ValuesIn(host_sim::HOST_MODELS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
