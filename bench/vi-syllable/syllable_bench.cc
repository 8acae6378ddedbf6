// Timing of the per-key validity check and of tone placement over the words of
// the Vietnamese hunspell list (read at run time; skipped when absent).
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <mvl_unicode/unicode.h>

#include "vi_syllable/vi_syllable.h"

namespace {

using namespace vi_syllable;

// One word from the list, split by strip_tone into its toneless text and the tone it carried, so
// the benchmarks can hand both back to check_with and place_tone.
struct Word {
  std::u32string bare;  // lower case, without tone
  std::uint8_t tone;
};

// Lower-case single words, "/flags" stripped.
const std::vector<Word>& words() {
  // Built on first use and shared by every benchmark, so reading and normalizing the list stays
  // out of the timed loops; have_words reaches it before any loop starts.
  static const std::vector<Word> list = [] {
    std::vector<Word> out;
    std::ifstream in(MVL_HUNSPELL_VI);
    std::string line;
    // The first line is skipped, as in a hunspell .dic file it holds the word count; a missing
    // file leaves the stream failed, so nothing is read and the list stays empty.
    std::getline(in, line);
    while (std::getline(in, line)) {
      if (const auto slash = line.find('/'); slash != std::string::npos) line.resize(slash);
      const std::u32string w = unicode::nfc(unicode::decode_utf8(line));
      // Normalized to NFC so composed and decomposed spellings strip alike; entries with any
      // capital letter or a space are dropped.
      if (w.empty() || w != unicode::to_lower(w) || w.find(U' ') != std::u32string::npos) continue;
      StrippedText s = strip_tone(w);
      out.push_back({std::move(s.text), s.tone});
    }
    return out;
  }();
  return list;
}

// An empty list, from a missing or unreadable file, marks the benchmark skipped instead of timing
// an empty loop.
bool have_words(benchmark::State& state) {
  if (!words().empty()) return true;
  state.SkipWithError("no Vietnamese hunspell list at " MVL_HUNSPELL_VI);
  return false;
}

void BM_CheckWithWholeWords(benchmark::State& state) {
  if (!have_words(state)) return;
  for (auto _ : state) {
    for (const Word& w : words()) benchmark::DoNotOptimize(check_with(w.bare, w.tone, false));
  }
  state.SetItemsProcessed(state.iterations() * words().size());
}
BENCHMARK(BM_CheckWithWholeWords);

// What typing does: one check per prefix of the word.
void BM_CheckWithEveryPrefix(benchmark::State& state) {
  if (!have_words(state)) return;
  std::size_t checks = 0;
  // Counted before timing: one check per character of every word, so items per second reads as
  // checks per second.
  for (const Word& w : words()) checks += w.bare.size();
  for (auto _ : state) {
    for (const Word& w : words()) {
      const std::u32string_view text = w.bare;
      // Every prefix from one character up to the whole word, each with tone 0.
      for (std::size_t n = 1; n <= text.size(); ++n)
        benchmark::DoNotOptimize(check_with(text.substr(0, n), 0, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * checks);
}
BENCHMARK(BM_CheckWithEveryPrefix);

void BM_PlaceTone(benchmark::State& state) {
  if (!have_words(state)) return;
  for (auto _ : state) {
    for (const Word& w : words()) benchmark::DoNotOptimize(place_tone(w.bare, w.tone, ToneStyle::New));
  }
  state.SetItemsProcessed(state.iterations() * words().size());
}
BENCHMARK(BM_PlaceTone);

void BM_ComposeChar(benchmark::State& state) {
  for (auto _ : state) {
    // Six calls per iteration, tones 0 to 5, matching the items counted below.
    for (std::uint8_t tone = 0; tone <= 5; ++tone)
      benchmark::DoNotOptimize(compose_char(U'o', Mark::Horn, tone, tone & 1));
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_ComposeChar);

}  // namespace
