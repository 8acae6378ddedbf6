// Latency of the suggestion engine and of the mvl-suggest program.
//
// Targets: median suggest() under 20 µs over random 1-4 character prefixes,
// building the built-in engine at run time (what the build does once) under
// 30 ms, `mvl-suggest an` at most 1.5 times `look an` (the process reads the
// index made at build time), one query over a 55 MB user word file well under
// a second, in time linear in the file's size.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_process.h"
#include "mvl_suggest/cli.h"
#include "mvl_suggest/default_engine.h"
#include "mvl_unicode/unicode.h"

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

// A user word file of about `megabytes` MB: random lower-case words of 3 to 12
// letters, one per line, in a file removed when the program ends.
const std::string& user_word_file(int megabytes) {
  static std::vector<std::pair<int, std::string>> made;
  for (const auto& [size, path] : made) {
    if (size == megabytes) return path;
  }
  char path[] = "/tmp/mvl-suggest-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) std::abort();
  ::close(fd);
  std::mt19937 rng(megabytes);
  std::uniform_int_distribution<int> length(3, 12);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text;
  const std::size_t target = static_cast<std::size_t>(megabytes) * 1000 * 1000;
  text.reserve(target + 16);
  while (text.size() < target) {
    for (int n = length(rng); n > 0; --n) text += static_cast<char>(letter(rng));
    text += '\n';
  }
  std::ofstream(path, std::ios::binary) << text;
  static struct Cleanup {
    ~Cleanup() {
      for (const auto& entry : made) std::remove(entry.second.c_str());
    }
  } cleanup;
  made.emplace_back(megabytes, path);
  return made.back().second;
}

// One query with a user word file: read, split, keep the prefix's words, answer.
void BM_QueryWithUserFile(benchmark::State& state) {
  const std::string& path = user_word_file(static_cast<int>(state.range(0)));
  (void)*mvl_suggest::default_engine::ENGINE;  // built once per process either way
  const std::vector<std::string> args = {"an", "--user", path};
  for (auto _ : state) {
    std::string out, err;
    benchmark::DoNotOptimize(mvl_suggest::run(args, out, err));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1000 * 1000);
}
BENCHMARK(BM_QueryWithUserFile)->Arg(5)->Arg(55)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole process: start, answer from the index made at build time, exit;
// a prefix with marks also reads the table of Latin letters.
void BM_Process(benchmark::State& state, const char* prefix) {
  for (auto _ : state) {
    if (bench_process::run({MVL_SUGGEST_BIN, prefix}).status != 0) {
      state.SkipWithError("mvl-suggest failed");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_Process, an, "an")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Process, marked, "dươ")->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: `look an` on a sorted file of the same words (the four embedded
// lists), when bsdextrautils is installed.
void BM_ProcessLookAn(benchmark::State& state) {
  std::vector<std::string> words;
  for (const char* name :
       {"default-english", "default-vietnamese", "english-words", "vietnamese-syllables"}) {
    std::ifstream in(std::string(MVL_WORDLISTS_DIR) + "/" + name + ".txt");
    for (std::string w; in >> w;) words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  const std::string path = "/tmp/mvl-suggest-bench-words." + std::to_string(getpid());
  {
    std::ofstream out(path);
    for (const std::string& w : words) out << w << '\n';
  }
  for (auto _ : state) {
    const bench_process::Run run = bench_process::run({"look", "an", path});
    if (run.status != 0) {
      state.SkipWithError("look is missing or failed (Debian bsdextrautils)");
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ProcessLookAn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
