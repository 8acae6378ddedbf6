#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release >&2
exec build/release/apps/mvl-cli/mvl "$@"
