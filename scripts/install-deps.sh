#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ gcc binutils pkg-config git
  libutf8proc-dev nlohmann-json3-dev librust-blake3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  unicode-data hunspell-vi scowl b3sum
  clang libclang-rt-14-dev
  tmux xvfb xauth dbus
  libsdbus-c++-dev libpng-dev dbus-daemon dbus-bin libglib2.0-bin systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
