#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ gcc binutils pkg-config git
  libutf8proc-dev nlohmann-json3-dev librust-blake3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  unicode-data bzip2 hunspell-vi scowl b3sum
  clang libclang-rt-14-dev
  tmux xvfb xauth dbus valgrind openbox xdotool x11-utils
  libsdl2-dev libfreetype-dev libpng-dev libgl-dev libgl1-mesa-dri libegl1
  fonts-dejavu-core fonts-noto-color-emoji dpkg-dev
  libsdbus-c++-dev dbus-daemon dbus-bin libglib2.0-bin systemd
  # dbus-launch, which D-Bus libraries start when there is no session bus: the
  # window's test without a bus checks that nothing of it is left running.
  dbus-x11
)
# npm fetches the font; a machine may already have it from elsewhere than Debian.
command -v npm >/dev/null || PACKAGES+=(npm)

# Two copies of this script (two clones tested at once on a fresh machine)
# install one after the other: `apt-get update` gives up at once while another
# holds the package lists, and the second copy finds installed what the first
# installed. A root of this machine can write the lock; anyone else installs
# nothing.
if [[ $(id -u) -eq 0 ]]; then
  mkdir -p /run/lock
  exec {install_lock}> /run/lock/marivelle-install-deps.lock
  flock -w 1800 "$install_lock" || { echo "install-deps.sh: another copy kept the lock for 30 minutes" >&2; exit 1; }
fi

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
  # Waits for another dpkg run to finish instead of failing at once.
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Sources and data fetched into ignored folders of the tree: Dear ImGui from
# Debian's source package, and the window's font from npm.
"$(dirname "$0")/fetch-imgui.sh"
"$(dirname "$0")/fetch-font.sh"
