// Latency of the suggestion engine and of the mvl-suggest program.
//
// Targets: median suggest() under 20 µs over random 1-4 character prefixes,
// building the built-in engine under 30 ms, `mvl-suggest an` under 50 ms.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "mvl_suggest/default_engine.h"
#include "mvl_unicode/unicode.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Random prefixes of 1 to 4 letters, mostly plain Latin as typed on a
// keyboard, some with Vietnamese marks.
std::vector<std::string> random_prefixes(std::size_t count) {
  const std::u32string plain = U"abcdefghijklmnopqrstuvwxyz";
  const std::u32string marked = U"ăâđêôơưáàảãạếềểễệóòỏõọúùủũụ";
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<int> length(1, 4);
  std::uniform_int_distribution<std::size_t> pick_plain(0, plain.size() - 1);
  std::uniform_int_distribution<std::size_t> pick_marked(0, marked.size() - 1);
  std::bernoulli_distribution use_marked(0.15);
  std::vector<std::string> prefixes;
  prefixes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::u32string p;
    for (int n = length(rng); n > 0; --n)
      p += use_marked(rng) ? marked[pick_marked(rng)] : plain[pick_plain(rng)];
    prefixes.push_back(unicode::encode_utf8(p));
  }
  return prefixes;
}

double percentile(std::vector<double> v, double q) {
  const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

void BM_SuggestRandomPrefixes(benchmark::State& state) {
  const mvl_suggest::SuggestionEngine& engine = *mvl_suggest::default_engine::ENGINE;
  const std::vector<std::string> prefixes = random_prefixes(10000);
  std::vector<double> micros(prefixes.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
      const auto start = Clock::now();
      auto words = engine.suggest(prefixes[i], 0);
      benchmark::DoNotOptimize(words);
      micros[i] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
  }
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
}
BENCHMARK(BM_SuggestRandomPrefixes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SuggestOneLetter(benchmark::State& state) {
  const mvl_suggest::SuggestionEngine& engine = *mvl_suggest::default_engine::ENGINE;
  for (auto _ : state) benchmark::DoNotOptimize(engine.suggest("t", 0));
}
BENCHMARK(BM_SuggestOneLetter)->Unit(benchmark::kMicrosecond);

void BM_SuggestTypo(benchmark::State& state) {
  const mvl_suggest::SuggestionEngine& engine = *mvl_suggest::default_engine::ENGINE;
  for (auto _ : state) benchmark::DoNotOptimize(engine.suggest("nguowif", 0));
}
BENCHMARK(BM_SuggestTypo)->Unit(benchmark::kMicrosecond);

void BM_BuildDefaultEngine(benchmark::State& state) {
  for (auto _ : state) {
    mvl_suggest::SuggestionEngine engine = mvl_suggest::build_default_engine();
    benchmark::DoNotOptimize(engine);
  }
}
BENCHMARK(BM_BuildDefaultEngine)->Unit(benchmark::kMillisecond);

// The whole process: start, build the engine, answer, exit.
void BM_ProcessAn(benchmark::State& state) {
  std::string bin = MVL_SUGGEST_BIN;
  std::string prefix = "an";
  char* argv[] = {bin.data(), prefix.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start mvl-suggest");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_ProcessAn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
