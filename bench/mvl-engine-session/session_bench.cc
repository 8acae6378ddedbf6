// Keys per second through ImeSession::process_key, Replace mode, typing the
// Vietnamese hunspell word list in Telex (words joined by spaces), with and
// without a table of 1,000 macros; and the peak RSS over 10 million keys.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mvl_core/transform.h"
#include "mvl_engine/ime_session.h"
#include "mvl_engine/testing.h"
#include "mvl_unicode/unicode.h"

namespace {

using namespace mvl_engine;

// A host that cannot tell the text before the caret.
class NoSurroundingText final : public SurroundingText {
 public:
  std::optional<std::string> before_cursor(std::size_t) const override { return std::nullopt; }
};

const std::vector<KeyEvent>& telex_text() {
  static const std::vector<KeyEvent> keys = [] {
    std::vector<KeyEvent> out;
    std::ifstream in(MVL_HUNSPELL_VI);
    std::string line;
    std::getline(in, line);  // word count
    while (std::getline(in, line)) {
      std::string word = line.substr(0, line.find('/'));
      std::u32string text = unicode::nfc(unicode::decode_utf8(word));
      auto raw = mvl_core::transform::to_raw(text, mvl_core::rules::TELEX);
      if (!raw || raw->empty()) continue;
      for (char32_t c : *raw) out.push_back(KeyEvent::character(c));
      out.push_back(KeyEvent::character(U' '));
    }
    return out;
  }();
  return keys;
}

Config bench_config(bool with_macros) {
  Config c = Config::defaults();
  if (!with_macros) return c;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(2, 5);
  while (c.macros.size() < 1000) {
    std::string abbrev;
    int n = length(rng);
    for (int i = 0; i < n; ++i) abbrev.push_back(static_cast<char>(letter(rng)));
    if (c.macros.size() % 10 == 0) {
      abbrev.push_back(' ');
      abbrev.push_back(static_cast<char>(letter(rng)));
      abbrev.push_back('x');
    }
    std::string expansion = "mở rộng ";
    expansion.append(abbrev);
    c.macros[abbrev] = expansion;
  }
  c.macros["tp hcm"] = "Thành phố Hồ Chí Minh";
  return c;
}

ImeSession make_session(bool with_macros) {
  Ports ports;
  ports.config = std::make_unique<MemoryConfigStore>(bench_config(with_macros));
  ports.app = std::make_unique<StaticAppContext>(std::nullopt);
  ports.surrounding = std::make_unique<NoSurroundingText>();
  ports.dictionary = std::make_unique<WordListDictionary>(WordListDictionary::defaults());
  return ImeSession(std::move(ports), OutputMode::Replace);
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ProcessKey(benchmark::State& state) {
  const std::vector<KeyEvent>& keys = telex_text();
  if (keys.empty()) {
    state.SkipWithError("no hunspell word list at " MVL_HUNSPELL_VI);
    return;
  }
  ImeSession session = make_session(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.process_key(keys[i]));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["keys/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessKey)->Arg(0)->Arg(1)->ArgName("macros");

// One key at the end of a word of state.range(0) letters: a letter and a
// Backspace in turn keep the word's length. A word past 24 keys stays as
// typed, so the cost of a key must not grow with it.
void BM_KeyInLongWord(benchmark::State& state) {
  ImeSession session = make_session(false);
  const auto letters = static_cast<std::size_t>(state.range(0));
  const char32_t word_keys[] = {U'n', U'g', U'h', U'i', U'e', U'm'};
  for (std::size_t i = 0; i < letters; ++i) session.process_key(KeyEvent::character(word_keys[i % 6]));
  const KeyEvent letter = KeyEvent::character(U't');
  const KeyEvent backspace = KeyEvent::parse("Backspace");
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.process_key(letter));
    benchmark::DoNotOptimize(session.process_key(backspace));
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(state.iterations() * 2),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyInLongWord)->Arg(10)->Arg(10'000)->Arg(70'000);

// Ten million keys through one session: the peak RSS must not grow with them.
void BM_TenMillionKeys(benchmark::State& state) {
  const std::vector<KeyEvent>& keys = telex_text();
  if (keys.empty()) {
    state.SkipWithError("no hunspell word list at " MVL_HUNSPELL_VI);
    return;
  }
  for (auto _ : state) {
    ImeSession session = make_session(true);
    long rss_after_first_million = 0;
    std::size_t i = 0;
    for (std::size_t n = 0; n < 10'000'000; ++n) {
      benchmark::DoNotOptimize(session.process_key(keys[i]));
      if (++i == keys.size()) i = 0;
      if (n == 1'000'000) rss_after_first_million = peak_rss_kib();
    }
    state.counters["peak_rss_kib_at_1M"] = static_cast<double>(rss_after_first_million);
    state.counters["peak_rss_kib_at_10M"] = static_cast<double>(peak_rss_kib());
  }
  state.SetItemsProcessed(state.iterations() * 10'000'000);
}
BENCHMARK(BM_TenMillionKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
