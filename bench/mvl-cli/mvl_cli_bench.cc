// Throughput of the mvl binary typing a 1 MB Vietnamese text in Telex given
// as --text lines: the words of the Vietnamese hunspell list turned into their
// Telex keys, repeated until the keys reach 1 MB, 64 words to a line. Each
// iteration starts the real program and waits for it. The time reported is
// wall time; the 1 MB/s floor is checked against the program's own processor
// time (user + system), which a busy shared machine disturbs far less, and
// the run is marked as an error when it falls below. Also the start-up of a
// one-line run beside /bin/true.
//
// BM_LongLine types one line without a space, given on standard input to the
// interactive loop (an argument cannot hold megabytes): a word that long stays
// as typed, and the time must grow in proportion to the line, with the same
// floor. The fitted complexity is printed after the runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "mvl_core/transform.h"
#include "mvl_unicode/unicode.h"

namespace {

constexpr std::size_t TEXT_BYTES = 1 << 20;
constexpr std::size_t WORDS_PER_LINE = 64;

// The --text lines, empty when the word list is missing.
const std::vector<std::string>& telex_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> words;
    std::ifstream in(MVL_HUNSPELL_VI);
    std::string line;
    std::getline(in, line);  // word count
    while (std::getline(in, line)) {
      std::string word = line.substr(0, line.find('/'));
      auto raw =
          mvl_core::transform::to_raw(unicode::nfc(unicode::decode_utf8(word)), mvl_core::rules::TELEX);
      if (raw && !raw->empty()) words.push_back(unicode::encode_utf8(*raw));
    }
    std::vector<std::string> out;
    if (words.empty()) return out;
    std::size_t total = 0;
    std::string current;
    std::size_t in_line = 0;
    for (std::size_t i = 0; total < TEXT_BYTES; i = (i + 1) % words.size()) {
      if (in_line > 0) current += ' ';
      current += words[i];
      total += words[i].size() + 1;
      if (++in_line == WORDS_PER_LINE) {
        out.push_back(std::move(current));
        current.clear();
        in_line = 0;
      }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
  }();
  return lines;
}

void BM_TypeTelexText(benchmark::State& state) {
  const std::vector<std::string>& lines = telex_lines();
  if (lines.empty()) {
    state.SkipWithError("Vietnamese hunspell list not found");
    return;
  }
  std::vector<std::string> args = {MVL_CLI_BINARY};
  std::size_t bytes = 0;
  for (const std::string& line : lines) {
    args.push_back("--text");
    args.push_back(line);
    bytes += line.size();
  }
  double slowest_cpu = 0;
  for (auto _ : state) {
    const bench_process::Run run = bench_process::run(args);
    state.SetIterationTime(run.wall_s);
    slowest_cpu = std::max(slowest_cpu, run.cpu_s);
    if (run.status != 0) {
      state.SkipWithError("mvl failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  double worst_cpu_rate = static_cast<double>(bytes) / slowest_cpu;
  state.counters["worst_cpu_MB_per_s"] = worst_cpu_rate / 1e6;
  if (worst_cpu_rate < 1e6) state.SkipWithError("slower than 1 MB/s");
}
BENCHMARK(BM_TypeTelexText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A file holding one line of `bytes` letters without a space, removed with it.
class LineFile {
 public:
  explicit LineFile(std::size_t bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("mvl-cli-bench-line-" + std::to_string(::getpid()) + "-" + std::to_string(bytes))) {
    std::string line(bytes, 'a');
    const char letters[] = "nghiemtuoybcdklp";
    for (std::size_t i = 0; i < bytes; ++i) line[i] = letters[(i * 7 + i / 13) % 16];
    line.push_back('\n');
    std::ofstream(path_, std::ios::binary) << line;
  }
  ~LineFile() { std::filesystem::remove(path_); }
  const char* path() const { return path_.c_str(); }

 private:
  std::filesystem::path path_;
};

void BM_LongLine(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  LineFile file(bytes);
  double slowest_cpu = 0;
  for (auto _ : state) {
    const bench_process::Run run = bench_process::run({MVL_CLI_BINARY}, file.path());
    state.SetIterationTime(run.wall_s);
    slowest_cpu = std::max(slowest_cpu, run.cpu_s);
    if (run.status != 0) {
      state.SkipWithError("mvl failed");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  double worst_cpu_rate = static_cast<double>(bytes) / slowest_cpu;
  state.counters["worst_cpu_MB_per_s"] = worst_cpu_rate / 1e6;
  if (worst_cpu_rate < 1e6) state.SkipWithError("slower than 1 MB/s");
}
BENCHMARK(BM_LongLine)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Arg(10'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

// Start-up: the whole process for one short line, beside /bin/true. The
// target is at most 1.5 times /bin/true plus 2 ms.
void start_loop(benchmark::State& state, const std::vector<std::string>& args) {
  long faults = 0;
  for (auto _ : state) {
    const bench_process::Run run = bench_process::run(args);
    if (run.status != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(run.wall_s);
    faults += run.minor_faults;
  }
  state.counters["minor_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_StartTextXinChao(benchmark::State& state) {
  start_loop(state, {MVL_CLI_BINARY, "--text", "xin chaof"});
}
BENCHMARK(BM_StartTextXinChao)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

void BM_StartTrue(benchmark::State& state) { start_loop(state, {"/bin/true"}); }
BENCHMARK(BM_StartTrue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace
