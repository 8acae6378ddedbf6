// Front ends on simulated hosts (libs/mvl-ffi/tests/host_sim.h) from seeds in
// the input: every 9 bytes are one session, an 8-byte workload seed and the
// host model, at most 16 sessions per input. Aborts when the library and the
// engine disagree, when a deletion splits a surrogate pair, when a front end
// that follows the plan loses or doubles a character on a host it must be safe
// on, or when the accurate host with the actions applied as returned does not
// show the engine's own text, or shows text in NFC output that is not
// canonically equivalent to that in NFD output.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "host_sim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t CHUNK = 9;
  constexpr std::size_t MAX_SESSIONS = 16;
  for (std::size_t i = 0; i < MAX_SESSIONS && (i + 1) * CHUNK <= size; ++i) {
    std::uint64_t seed = 0;
    std::memcpy(&seed, data + i * CHUNK, sizeof seed);
    const host_sim::HostModel& host =
        host_sim::HOST_MODELS[data[i * CHUNK + 8] % std::size(host_sim::HOST_MODELS)];
    host_sim::Workload w = host_sim::make_workload(seed, host);
    host_sim::Outcome o = host_sim::simulate(w, host);
    if (o.diverged || o.split || (o.lost && host.checked)) {
      std::fprintf(stderr, "host %s, seed %llu: %s\n", host.name, static_cast<unsigned long long>(seed),
                   o.detail.c_str());
      std::abort();
    }
    if (&host != &host_sim::HOST_MODELS[0]) continue;
    if (host_sim::direct_text(w) != host_sim::engine_text(w)) {
      std::fprintf(stderr, "seed %llu: the actions as returned differ from the engine's text\n",
                   static_cast<unsigned long long>(seed));
      std::abort();
    }
    if (const host_sim::FormTexts texts = host_sim::form_texts(w); !texts.agree()) {
      std::fprintf(stderr, "seed %llu: NFC gives \"%s\", NFD \"%s\"\n", static_cast<unsigned long long>(seed),
                   texts.nfc.c_str(), texts.nfd.c_str());
      std::abort();
    }
  }
  return 0;
}
