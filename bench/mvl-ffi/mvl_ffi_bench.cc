// The C interface of the shared library: keys per second typing Telex in
// replace mode (mvl_process_key), with allocations per key from a counting
// malloc; TCVN3 conversion of 1 MB of the hunspell-vi words through
// mvl_charset_encode_bytes/mvl_charset_decode_bytes beside the C library's
// iconv on the same text; and the first charset call of a fresh process
// beside iconv's first conversion.
#include <iconv.h>
#include <marivelle.h>

#include <benchmark/benchmark.h>
#include <mvl_io/checked_stdout.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "count_alloc.h"
#include "hunspell_text.h"
#include "iconv_peer.h"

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

const std::vector<std::u32string>& hunspell_words() {
  static const auto WORDS = bench_text::hunspell_words(MVL_HUNSPELL_VI);
  return WORDS;
}

// Every hunspell-vi word typed in Telex, a space after each; allocations per
// key counted from the second pass on (the first word is behind the session).
void BM_ProcessKeyTelexHunspell(benchmark::State& state) {
  const std::string keys = bench_text::telex_keys(hunspell_words());
  if (keys.empty()) {
    state.SkipWithError("Vietnamese hunspell list not found");
    return;
  }
  MvlSession* session = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
  char name[2] = {0, 0};
  auto type_all = [&] {
    std::uint64_t units = 0;
    for (char c : keys) {
      name[0] = c;
      units += mvl_process_key(session, name, false, false, false).delete_utf16;
    }
    return units;
  };
  type_all();
  const AllocCount before = alloc_count();
  for (auto _ : state) benchmark::DoNotOptimize(type_all());
  const AllocCount after = alloc_count();
  const double typed = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(typed));
  state.counters["allocs_per_key"] = static_cast<double>(after.calls - before.calls) / typed;
  state.counters["alloc_bytes_per_key"] = static_cast<double>(after.bytes - before.bytes) / typed;
  mvl_session_free(session);
}
BENCHMARK(BM_ProcessKeyTelexHunspell)->Unit(benchmark::kMillisecond);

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
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(state.iterations() * 2),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  mvl_session_free(session);
}
BENCHMARK(BM_ProcessKeyInLongWord)->Arg(10)->Arg(10'000)->Arg(70'000);

const std::string& word_text() {
  static const std::string TEXT = bench_text::word_text(hunspell_words(), 1 << 20);
  return TEXT;
}

// One conversion of the whole input per iteration, and the allocations per call.
template <class Convert>
void convert_loop(benchmark::State& state, std::size_t input_bytes, Convert convert) {
  if (input_bytes == 0 || !convert()) {
    state.SkipWithError("no input or the conversion failed");
    return;
  }
  const AllocCount before = alloc_count();
  for (auto _ : state) {
    if (!convert()) {
      state.SkipWithError("conversion failed");
      break;
    }
  }
  const AllocCount after = alloc_count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input_bytes));
  state.counters["allocs_per_call"] =
      static_cast<double>(after.calls - before.calls) / static_cast<double>(state.iterations());
}

void BM_CharsetEncodeBytesTcvn3(benchmark::State& state) {
  MvlSession* s = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
  const std::string& text = word_text();
  convert_loop(state, text.size(), [&] {
    std::size_t len = 0;
    return benchmark::DoNotOptimize(mvl_charset_encode_bytes(s, "tcvn3", text.c_str(), &len)), len != 0;
  });
  mvl_session_free(s);
}
BENCHMARK(BM_CharsetEncodeBytesTcvn3)->Unit(benchmark::kMicrosecond);

const std::string& tcvn3_bytes() {
  static const std::string BYTES = [] {
    MvlSession* s = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
    std::size_t len = 0;
    const std::uint8_t* b = mvl_charset_encode_bytes(s, "tcvn3", word_text().c_str(), &len);
    std::string out = b == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(b), len);
    mvl_session_free(s);
    return out;
  }();
  return BYTES;
}

void BM_CharsetDecodeBytesTcvn3(benchmark::State& state) {
  MvlSession* s = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
  const std::string& bytes = tcvn3_bytes();
  convert_loop(state, bytes.size(), [&] {
    return mvl_charset_decode_bytes(s, "tcvn3", reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size()) != nullptr;
  });
  mvl_session_free(s);
}
BENCHMARK(BM_CharsetDecodeBytesTcvn3)->Unit(benchmark::kMicrosecond);

// The peer: iconv into a buffer prepared beforehand.
void iconv_loop(benchmark::State& state, const char* from, const char* to, const std::string& in) {
  bench_iconv::Peer peer(from, to, in);
  if (!peer.ok()) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  convert_loop(state, in.size(), [&] { return peer.convert(); });
}

void BM_IconvEncodeTcvn3(benchmark::State& state) { iconv_loop(state, "UTF-8", "TCVN5712-1", word_text()); }
BENCHMARK(BM_IconvEncodeTcvn3)->Unit(benchmark::kMicrosecond);

void BM_IconvDecodeTcvn3(benchmark::State& state) { iconv_loop(state, "TCVN5712-1", "UTF-8", tcvn3_bytes()); }
BENCHMARK(BM_IconvDecodeTcvn3)->Unit(benchmark::kMicrosecond);

// The first charset call of a process: this program started again with
// --first-call=WHO times that one call and prints the nanoseconds.
std::string self_path;

int first_call(std::string_view who) {
  static const char TEXT[] = "Xin ch\xC3\xA0o";
  MvlSession* s = who == "mvl" ? mvl_session_new(nullptr, MVL_OUTPUT_REPLACE) : nullptr;
  const auto start = std::chrono::steady_clock::now();
  bool ok;
  if (who == "mvl") {
    std::size_t len = 0;
    ok = mvl_charset_encode_bytes(s, "tcvn3", TEXT, &len) != nullptr && len == 8;
  } else {
    iconv_t cd = iconv_open("TCVN5712-1", "UTF-8");
    char in[sizeof TEXT];
    std::memcpy(in, TEXT, sizeof TEXT);
    char out[64];
    char* src = in;
    char* dst = out;
    std::size_t src_left = sizeof TEXT - 1, dst_left = sizeof out;
    ok = cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &src, &src_left, &dst, &dst_left) == 0;
  }
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  std::cout << ns.count() << '\n';
  mvl_session_free(s);
  return ok ? 0 : 1;
}

void first_call_loop(benchmark::State& state, const char* who) {
  const std::string command = "'" + self_path + "' --first-call=" + who;
  for (auto _ : state) {
    long long ns = -1;
    if (FILE* child = popen(command.c_str(), "r")) {
      if (std::fscanf(child, "%lld", &ns) != 1) ns = -1;
      if (pclose(child) != 0) ns = -1;
    }
    if (ns < 0) {
      state.SkipWithError("the child failed");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
  }
}

void BM_FirstCharsetCall(benchmark::State& state) { first_call_loop(state, "mvl"); }
BENCHMARK(BM_FirstCharsetCall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(21);

void BM_FirstIconvCall(benchmark::State& state) { first_call_loop(state, "iconv"); }
BENCHMARK(BM_FirstIconvCall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(21);

}  // namespace

int main(int argc, char** argv) {
  mvl_io::CheckedStdout out;
  if (argc == 2 && std::string_view(argv[1]).starts_with("--first-call=")) {
    return out.exit_status("mvl-ffi-bench", first_call(std::string_view(argv[1]).substr(13)));
  }
  self_path = argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return out.exit_status("mvl-ffi-bench", 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return out.exit_status("mvl-ffi-bench", 0);
}
