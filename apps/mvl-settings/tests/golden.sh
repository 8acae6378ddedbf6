#!/usr/bin/env bash
# Runs marivelle-settings through its command line and headless modes in a
# scratch directory, without a desktop, and compares the whole transcript
# (exit codes, standard output and error, files written) with the golden copy.
# MVL_UPDATE_GOLDEN=1 rewrites the golden copy; review its diff.
set -u
bin=$(realpath "$1")
golden=$(realpath -m "$2")/transcript.txt
work=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$work" "$out"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS MARIVELLE_CONFIG XDG_CONFIG_HOME APPDATA
export HOME="$work/home" USERPROFILE=


# The Unix time in corrupt-file copies changes from run to run, and so does the scratch directory.
stable() { sed -E -e 's/config\.bad\.[0-9]+(\.[0-9]+)?\.json/config.bad.T.json/g' -e "s|$work|WORK|g"; }

run() {
  printf '$ marivelle-settings %s\n' "$*" >> "$out"
  "$bin" "$@" > stdout 2> stderr
  local rc=$?
  printf '[exit %d]\n' "$rc" >> "$out"
  if [[ -s stdout ]]; then printf -- '--- stdout\n' >> "$out"; stable < stdout >> "$out"; fi
  if [[ -s stderr ]]; then printf -- '--- stderr\n' >> "$out"; stable < stderr >> "$out"; fi
  rm -f stdout stderr
}

files() {
  printf '# files:' >> "$out"
  find . -path ./home -prune -o -type f -printf ' %P(%m)' | tr ' ' '\n' | sort | stable | tr '\n' ' ' >> "$out"
  printf '\n' >> "$out"
}

show() {
  printf '# %s:\n' "$1" >> "$out"
  stable < "$1" >> "$out"
  printf '\n# end of %s\n' "$1" >> "$out"
}

# Command line.
run --help
run --help --tray
run --help --check --self-test
run --help --bogus
run --config
run --window-size 899x600
run --window-size 1280x800x2
run --window-size=
run --check --tray
run --import a --screenshot b.png
run --import a --export b --screenshot c.png
run --bogus --hook
run -x

# Check.
run --check
files
run --config valid.json --check
printf '{"input_method":"vni","macros":{"ko":"không"}}\n' > valid.json
run --config valid.json --check
printf '{"macros":{"tp":""}}\n' > warn.json
run --config warn.json --check
printf '{"input_method":"foo","macros":{" ":"x"}}\n' > error.json
run --config error.json --check
printf '[]' > corrupt.json
run --config corrupt.json --check
files
printf '{"tone_style":5}' > schema.json
run --config schema.json --check
files
rm -f config.bad.*

# Self-test.
run --config missing.json --self-test
run --config warn.json --self-test
run --config error.json --self-test
run --config corrupt.json --self-test
rm -f config.bad.*

# Export.
run --config valid.json --export out/nested/export.json
files
show out/nested/export.json
run --config valid.json --export bare.json
cmp -s bare.json out/nested/export.json && printf '# bare.json equals the nested export\n' >> "$out"
rm -rf out bare.json

# Import.
printf '{"spell_check":false,"macros":{"vn":"Việt Nam"}}\n' > in1.json
run --config cfg/config.json --import in1.json
files
show cfg/config.json
printf '{"w_as_u":true}\n' > in2.json
run --config cfg/config.json --import in2.json
files
show cfg/config.json
show cfg/config.json.bak
cp cfg/config.json before.json
printf '{"input_method":"foo","macros":{"":"x"}}\n' > bad.json
run --config cfg/config.json --import bad.json
printf 'not json' > notjson.json
run --config cfg/config.json --import notjson.json
printf '[1]' > notobject.json
run --config cfg/config.json --import notobject.json
printf '\xff\xfe' > binary.json
run --config cfg/config.json --import binary.json
run --config cfg/config.json --import nowhere.json
cmp -s before.json cfg/config.json && printf '# failed imports left the configuration byte-identical\n' >> "$out"
files

# Without a display the window cannot open.
run --config cfg/config.json

if [[ ${MVL_UPDATE_GOLDEN:-} == 1 ]]; then
  cp "$out" "$golden"
  echo "updated $golden"
  exit 0
fi
diff -u "$golden" "$out"
