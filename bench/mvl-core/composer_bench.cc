// Keys per second through the composer, typing the Vietnamese hunspell list in
// Telex. A person types about 10 keys a second; the target is 5 million.
#include <benchmark/benchmark.h>

#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "mvl_core/composer.h"
#include "mvl_core/transform.h"

namespace {

using mvl_core::transform::Composer;
using mvl_core::transform::TransformOptions;

// The Telex keys of every all-lower-case word of the list.
const std::vector<std::u32string>& telex_words() {
  // Read once and shared by both benchmarks; a missing list makes every getline fail and leaves
  // the vector empty.
  static const std::vector<std::u32string> words = [] {
    std::vector<std::u32string> out;
    std::ifstream in(MVL_HUNSPELL_VI);
    std::string line;
    std::getline(in, line);  // entry count
    while (std::getline(in, line)) {
      // Everything from the first '/' on is dropped, keeping only the word.
      if (std::size_t slash = line.find('/'); slash != std::string::npos) line.resize(slash);
      // Trimmed and put in NFC so to_raw sees precomposed letters.
      std::u32string word = unicode::nfc(unicode::trim(unicode::decode_utf8(line)));
      // Words with any non-letter or upper-case letter are skipped, so names and words with digits
      // or hyphens stay out.
      if (word.empty() || !std::all_of(word.begin(), word.end(), [](char32_t c) {
            return unicode::is_alphabetic(c) && !unicode::is_uppercase(c);
          })) {
        continue;
      }
      // Words that to_raw gives no keys for are dropped.
      if (auto keys = mvl_core::transform::to_raw(word, mvl_core::rules::TELEX)) {
        out.push_back(std::move(*keys));
      }
    }
    return out;
  }();
  return words;
}

// Both benchmarks build the composer with these same options, made once outside the timed loop.
TransformOptions options() {
  TransformOptions o;
  o.w_as_u = true;
  o.bracket_keys = true;
  return o;
}

void BM_ComposerPushTelex(benchmark::State& state) {
  const auto& words = telex_words();
  if (words.empty()) {
    state.SkipWithError("no Vietnamese hunspell list at " MVL_HUNSPELL_VI);
    return;
  }
  const TransformOptions opt = options();
  std::int64_t keys = 0;
  for (auto _ : state) {
    for (const std::u32string& word : words) {
      // A fresh composer per word, so each word starts empty and construction is part of the timed
      // cost.
      Composer c(mvl_core::rules::TELEX, opt);
      for (char32_t k : word) c.push(k);
      // Taking the state keeps the pushes from being optimized away.
      benchmark::DoNotOptimize(c.state());
      // Keys are summed over every pass, so items per second below means keys per second.
      keys += static_cast<std::int64_t>(word.size());
    }
  }
  state.SetItemsProcessed(keys);
  // The number of words typed in one pass.
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_ComposerPushTelex)->Unit(benchmark::kMillisecond);

// What a session does per key: push, then take the word's text.
void BM_ComposerPushAndResultTelex(benchmark::State& state) {
  const auto& words = telex_words();
  if (words.empty()) {
    state.SkipWithError("no Vietnamese hunspell list at " MVL_HUNSPELL_VI);
    return;
  }
  const TransformOptions opt = options();
  std::int64_t keys = 0;
  for (auto _ : state) {
    for (const std::u32string& word : words) {
      Composer c(mvl_core::rules::TELEX, opt);
      for (char32_t k : word) {
        c.push(k);
        // The word's text is built after every key, as a session needs, so that cost is counted
        // per key.
        benchmark::DoNotOptimize(c.result(false));
      }
      keys += static_cast<std::int64_t>(word.size());
    }
  }
  state.SetItemsProcessed(keys);
}
BENCHMARK(BM_ComposerPushAndResultTelex)->Unit(benchmark::kMillisecond);

}  // namespace
