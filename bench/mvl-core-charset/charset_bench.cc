// Byte conversion speed of the 8-bit charsets on 1 MB of Vietnamese text, with
// the C library's iconv on the same text as the baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "iconv_peer.h"
#include "mvl_core/charset.h"

namespace {

const std::string& vietnamese_text() {
  // Built once on first use; the size is checked before each append, so the text is the first
  // whole number of paragraphs at or past 1 MiB.
  static const std::string TEXT = [] {
    const std::string paragraph =
        "Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức tại Việt Nam. "
        "Đây là tiếng mẹ đẻ của khoảng 85% dân cư Việt Nam, cùng với hơn bốn triệu người "
        "Việt ở nước ngoài. Chữ Quốc ngữ dùng bảng chữ cái Latinh, thêm các dấu thanh: "
        "sắc, huyền, hỏi, ngã, nặng; và các chữ ă, â, đ, ê, ô, ơ, ư. Những văn bản cũ "
        "thường được gõ bằng bảng mã TCVN3 hoặc VISCII, nay cần chuyển sang Unicode.\n"
        "Hà Nội, Huế, Đà Nẵng, Thành phố Hồ Chí Minh - ỞẦỮỲ ỹ ỵ Ẵ ẳ Ỗ ộ Ợ ự.\n";
    std::string out;
    while (out.size() < (1u << 20)) out += paragraph;
    return out;
  }();
  return TEXT;
}

// Any key other than "tcvn3" maps to VISCII; the registrations below pass only these two keys.
const char* iconv_name(std::string_view key) { return key == "tcvn3" ? "TCVN5712-1" : "VISCII"; }

void encode_bytes(benchmark::State& state, std::string_view key) {
  const std::string& text = vietnamese_text();
  for (auto _ : state) {
    // An empty optional means the text cannot be written in that charset; the run stops with an
    // error rather than timing nothing.
    auto bytes = mvl_core::charset::encode_bytes(text, key);
    if (!bytes) {
      state.SkipWithError("text has no byte form");
      break;
    }
    benchmark::DoNotOptimize(bytes);
  }
  // Throughput is counted on the UTF-8 input, the same size the iconv encode run uses.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void decode_bytes(benchmark::State& state, std::string_view key) {
  // The byte form is made once before the loop, so only decoding is timed; throughput is then
  // counted on that byte form.
  const std::string bytes = *mvl_core::charset::encode_bytes(vietnamese_text(), key);
  for (auto _ : state) {
    std::string text = mvl_core::charset::decode_bytes(bytes, key);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// One conversion of the whole input into a buffer prepared beforehand.
void run_iconv(benchmark::State& state, const char* from, const char* to, const std::string& in) {
  bench_iconv::Peer peer(from, to, in);
  // When the descriptor cannot be opened for these charset names the benchmark is skipped, not
  // failed.
  if (!peer.ok()) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  // The loop stops at the first failed conversion; the bytes set below still follow the iterations
  // counted.
  for (auto _ : state) {
    if (!peer.convert()) {
      state.SkipWithError("iconv failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void iconv_encode(benchmark::State& state, std::string_view key) {
  run_iconv(state, "UTF-8", iconv_name(key), vietnamese_text());
}

void iconv_decode(benchmark::State& state, std::string_view key) {
  // The decode input is mvl's own encoding of the text, so both decoders read the same bytes.
  run_iconv(state, iconv_name(key), "UTF-8", *mvl_core::charset::encode_bytes(vietnamese_text(), key));
}

// Each charset gets four rows, mvl and iconv in each direction on the same text, so neighbouring
// rows compare directly.
BENCHMARK_CAPTURE(encode_bytes, tcvn3, "tcvn3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(iconv_encode, tcvn3, "tcvn3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode_bytes, tcvn3, "tcvn3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(iconv_decode, tcvn3, "tcvn3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(encode_bytes, viscii, "viscii")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(iconv_encode, viscii, "viscii")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode_bytes, viscii, "viscii")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(iconv_decode, viscii, "viscii")->Unit(benchmark::kMicrosecond);

}  // namespace
