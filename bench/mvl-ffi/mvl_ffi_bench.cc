// Keys per second through the C interface: Vietnamese text typed in Telex,
// replace output, every key through mvl_process_key of the shared library.
#include <marivelle.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// "Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức tại Việt
// Nam. Mỗi âm tiết được viết cách nhau bằng một khoảng trắng." in Telex.
const char* const TELEX_TEXT =
    "Tieengs Vieetj laf ngoon ngwx cuar nguwowfi Vieetj vaf laf ngoon ngwx chinhs thuwcs taij "
    "Vieetj Nam. Mooxi aam tieets dduwowcj vieets cachs nhau bawngf mootj khoangr trawngs. ";

std::vector<std::string> key_names(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

void type_text(benchmark::State& state, const char* config) {
  MvlSession* session = mvl_session_new(config, MVL_OUTPUT_REPLACE);
  const std::vector<std::string> keys = key_names(TELEX_TEXT);
  std::size_t units = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      MvlAction a = mvl_process_key(session, key.c_str(), false, false, false);
      units += a.delete_utf16;
    }
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
  mvl_session_free(session);
}

void BM_ProcessKeyTelexReplace(benchmark::State& state) { type_text(state, nullptr); }
BENCHMARK(BM_ProcessKeyTelexReplace);

// Macros make every key keep a copy of the committed text a macro can reach.
void BM_ProcessKeyTelexReplaceWithMacros(benchmark::State& state) {
  type_text(state,
            "{\"macros\":{\"tp hcm\":\"Th\u00e0nh ph\u1ed1 H\u1ed3 Ch\u00ed Minh\",\"ko\":\"kh\u00f4ng\"}}");
}
BENCHMARK(BM_ProcessKeyTelexReplaceWithMacros);

void BM_ProcessCharTelexPreedit(benchmark::State& state) {
  MvlSession* session = mvl_session_new(nullptr, MVL_OUTPUT_PREEDIT);
  const std::string text = TELEX_TEXT;
  std::size_t units = 0;
  for (auto _ : state) {
    for (char c : text) {
      MvlAction a = mvl_process_char(session, static_cast<unsigned char>(c), false, false, false);
      units += a.cursor_utf16;
    }
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  mvl_session_free(session);
}
BENCHMARK(BM_ProcessCharTelexPreedit);

// One key at the end of a word of state.range(0) letters, replace output: a
// letter and a Backspace in turn keep the word's length. The cost of a key
// must not grow with the word (a word past 24 keys stays as typed).
void BM_ProcessKeyInLongWord(benchmark::State& state) {
  MvlSession* session = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
  const auto letters = static_cast<std::size_t>(state.range(0));
  const char* const word_keys[] = {"n", "g", "h", "i", "e", "m"};
  for (std::size_t i = 0; i < letters; ++i) {
    mvl_process_key(session, word_keys[i % 6], false, false, false);
  }
  std::size_t units = 0;
  for (auto _ : state) {
    units += mvl_process_key(session, "t", false, false, false).delete_utf16;
    units += mvl_process_key(session, "Backspace", false, false, false).delete_utf16;
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2));
  state.counters["ns_per_key"] = benchmark::Counter(
      static_cast<double>(state.iterations() * 2), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  mvl_session_free(session);
}
BENCHMARK(BM_ProcessKeyInLongWord)->Arg(10)->Arg(10'000)->Arg(70'000);

}  // namespace

BENCHMARK_MAIN();
