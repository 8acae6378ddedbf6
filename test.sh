#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
done
status=0
for preset in release asan; do
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs" --output-on-failure || status=1
done
exit $status
