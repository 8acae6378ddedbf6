#!/usr/bin/env bash
# Fetches Be Vietnam Pro Regular (SIL Open Font License) from the npm package
# @expo-google-fonts/be-vietnam-pro into third_party/fonts (ignored by git),
# where the settings window's build embeds it. Does nothing when it is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/third_party/fonts
font=BeVietnamPro_400Regular.ttf
size=131660
if [[ -f $dest/$font ]] && [[ $(stat -c %s "$dest/$font") == "$size" ]]; then
  exit 0
fi
work=$root/build/npm-font
rm -rf "$work"
mkdir -p "$work" "$dest"
echo "fetching the Be Vietnam Pro font"
(cd "$work" && npm pack --silent @expo-google-fonts/be-vietnam-pro@0.4.1 >/dev/null && tar -xzf ./*.tgz)
src=$(find "$work/package" -name "$font" | head -n 1)
if [[ -z $src ]] || [[ $(stat -c %s "$src") != "$size" ]]; then
  echo "fetch-font: $font of $size bytes not found in the package" >&2
  exit 1
fi
cp "$src" "$dest/$font"
for f in LICENSE LICENSE.txt OFL.txt; do
  if [[ -f $work/package/$f ]]; then cp "$work/package/$f" "$dest/OFL-be-vietnam-pro.txt"; fi
done
rm -rf "$work"
