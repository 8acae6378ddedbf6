#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees (and the
# libFuzzer targets when clang is present) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
presets=(release asan)
fuzz=0
if command -v clang++ >/dev/null && compgen -G "fuzz/*.cmake" >/dev/null; then
  fuzz=1
fi

for preset in "${presets[@]}"; do
  echo "== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
done
if ((fuzz)); then
  echo "== fuzz build"
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
fi

status=0
if ((fuzz)); then
  echo "== fuzz runs"
  ctest --preset fuzz -j "$jobs" --output-on-failure || status=1
fi
for preset in "${presets[@]}"; do
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs" --output-on-failure || status=1
done
exit $status
