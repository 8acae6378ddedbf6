#!/usr/bin/env bash
# Installs what is missing, builds three trees and runs every test:
#   release  everything: programs, tests, fuzz-seed replays and benchmarks
#   asan     programs and tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz     clang with libFuzzer; only the fuzz targets, each run over its seeds
#            and fuzzed for 30 s from a fixed random seed (MVL_FUZZ_SEED)
# ctest's summary of the release tree is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
start=$SECONDS
step() { printf '== %s (%d s)\n' "$1" $((SECONDS - start)); }

for preset in release asan fuzz; do
  step "$preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
step "fuzz runs, libFuzzer -seed=$(sed -n 's/^MVL_FUZZ_SEED:STRING=//p' build/fuzz/CMakeCache.txt)"
ctest --preset fuzz -j "$jobs" || status=1
for preset in asan release; do
  step "$preset tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
