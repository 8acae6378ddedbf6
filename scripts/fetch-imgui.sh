#!/usr/bin/env bash
# Fetches Debian's source package of Dear ImGui into third_party/imgui/src
# (ignored by git) through an apt configuration of its own: its own sources
# list with a deb-src line, its own state and cache directories. The system's
# apt sources are neither read nor changed. Does nothing when the source is
# already there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/third_party/imgui/src
version=1.86

# One fix over the release: its OpenGL loader names 54 functions but declares
# room for 53 pointers (writing the last one indexes out of bounds).
patch_source() {
  local loader=$1/backends/imgui_impl_opengl3_loader.h
  if grep -q 'GL3WglProc ptr\[53\];' "$loader"; then
    sed -i 's/GL3WglProc ptr\[53\];/GL3WglProc ptr[54];/' "$loader"
  fi
}

if [[ -f $dest/imgui.h ]] && grep -q "IMGUI_VERSION *\"$version\"" "$dest/imgui.h"; then
  patch_source "$dest"
  exit 0
fi

work=$root/build/apt-imgui
rm -rf "$work"
mkdir -p "$work"/{lists/partial,cache/archives/partial,etc/sources.list.d,etc/preferences.d,src}
cat > "$work/etc/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
opts=(
  -o "Dir::Etc::SourceList=$work/etc/sources.list"
  -o "Dir::Etc::SourceParts=$work/etc/sources.list.d"
  -o "Dir::Etc::PreferencesParts=$work/etc/preferences.d"
  -o "Dir::State=$work"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "Dir::Cache=$work/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
echo "fetching the imgui $version source package"
apt-get "${opts[@]}" -qq update
(cd "$work/src" && apt-get "${opts[@]}" -qq source --download-only imgui &&
  dpkg-source --no-check -x imgui_*.dsc imgui >/dev/null)
if ! grep -q "IMGUI_VERSION *\"$version\"" "$work/src/imgui/imgui.h"; then
  echo "fetch-imgui: unexpected imgui version in the source package" >&2
  exit 1
fi
patch_source "$work/src/imgui"
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/src/imgui" "$dest"
rm -rf "$work"
