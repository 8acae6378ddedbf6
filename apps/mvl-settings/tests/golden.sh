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

# A program that waits (on a FIFO, say) ends the run with exit 124 instead of hanging it.
run() {
  printf '$ marivelle-settings %s\n' "$*" >> "$out"
  timeout 20 "$bin" "$@" > stdout 2> stderr
  local rc=$?
  printf '[exit %d]\n' "$rc" >> "$out"
  if [[ -s stdout ]]; then printf -- '--- stdout\n' >> "$out"; stable < stdout >> "$out"; fi
  if [[ -s stderr ]]; then printf -- '--- stderr\n' >> "$out"; stable < stderr >> "$out"; fi
  rm -f stdout stderr
}

# The same with a standard output that takes no writes (open for reading only),
# as a full disk or /dev/full would.
run_lost() {
  printf '$ marivelle-settings %s 1</dev/null\n' "$*" >> "$out"
  timeout 20 "$bin" "$@" 1< /dev/null 2> stderr
  printf '[exit %d]\n' "$?" >> "$out"
  if [[ -s stderr ]]; then printf -- '--- stderr\n' >> "$out"; stable < stderr >> "$out"; fi
  rm -f stderr
}

# `piece` repeated `count` times, without separators.
repeat() { yes "$1" | head -n "$2" | tr -d '\n'; }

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

# Input that is too deep, too large or not a file is refused with a message.
run --config cfg/config.json --import .
mkfifo fifo.json
run --config cfg/config.json --import fifo.json
run --config cfg/config.json --import /dev/zero
{ printf '{"zzz":'; repeat '{"a":' 100000; printf 1; repeat '}' 100001; } > deep.json
run --config cfg/config.json --import deep.json
{ printf '{"zzz":'; repeat '[' 10000; repeat ']' 10000; printf '}'; } > arrays.json
run --config cfg/config.json --import arrays.json
cmp -s before.json cfg/config.json && printf '# refused imports left the configuration byte-identical\n' >> "$out"
run --config /dev/zero --check
printf '{}\0junk' > nul.json
run --config nul.json --check
printf '\xef\xbb\xbf\xef\xbb\xbf{}' > two-marks.json
run --config two-marks.json --check
files
rm -f fifo.json deep.json arrays.json nul.json two-marks.json config.bad.*

# A new export file is as private as the configuration; the configuration itself
# is never an export target; a pipe and standard output are.
chmod 600 valid.json
run --config valid.json --export private.json
run --config cfg/config.json --export public.json
files
ln -s valid.json link.json
run --config valid.json --export valid.json
run --config valid.json --export link.json
run --config valid.json --export ./.
printf '{"input_method":"vni","macros":{"ko":"không"}}\n' | cmp -s - valid.json && printf '# valid.json is unchanged\n' >> "$out"
rm -f private.json public.json link.json

# Exported to standard output, through a pipe or redirected, the JSON is alone
# there: byte for byte the export to a file, with the confirmation on standard
# error. A file opened for appending keeps what it held.
run --config valid.json --export file.json
"$bin" --config valid.json --export /dev/stdout 2> stderr | cat > piped.json
printf '$ marivelle-settings --config valid.json --export /dev/stdout | cat > piped.json\n[exit %d]\n' \
  "${PIPESTATUS[0]}" >> "$out"
show stderr
"$bin" --config valid.json --export /dev/stdout > redirected.json 2> stderr
printf '$ marivelle-settings --config valid.json --export /dev/stdout > redirected.json\n[exit %d]\n' $? >> "$out"
show stderr
printf 'kept\n' > appended.json
"$bin" --config valid.json --export /dev/stdout >> appended.json 2> /dev/null
printf 'kept\n' | cat - file.json | cmp -s - appended.json && printf '# appended.json: kept, then the export\n' >> "$out"
"$bin" --config valid.json --export same.json > same.json 2> stderr
printf '$ marivelle-settings --config valid.json --export same.json > same.json\n[exit %d]\n' $? >> "$out"
show stderr
for f in piped.json redirected.json same.json; do
  cmp -s "$f" file.json && printf '# %s equals the export to a file\n' "$f" >> "$out"
done
run --config piped.json --check
"$bin" --config valid.json --export /dev/stdout > /dev/full 2> stderr
printf '$ marivelle-settings --config valid.json --export /dev/stdout > /dev/full\n[exit %d]\n' $? >> "$out"
show stderr
rm -f file.json piped.json redirected.json appended.json same.json stderr

# Output that cannot be written fails the run, after the work is done.
run_lost --config valid.json --check
run_lost --config valid.json --export lost-output.json
printf '{"w_as_u":false}\n' > in3.json
run_lost --config cfg/config.json --import in3.json
show cfg/config.json
rm -f lost-output.json in3.json

# Without a display the window cannot open.
run --config cfg/config.json

if [[ ${MVL_UPDATE_GOLDEN:-} == 1 ]]; then
  cp "$out" "$golden"
  echo "updated $golden"
  exit 0
fi
diff -u "$golden" "$out"
