#!/usr/bin/env bash
# A screenshot or an export whose write fails leaves what was at its target:
# a device node, a link to /dev/full, a regular file under a file-size limit.
# Each target stays as it was, byte for byte, and nothing is left beside it;
# the failure is one line and status 1. An export into a pipe is the JSON alone.
#   xvfb-run -a -s '-screen 0 1280x800x24' failed_writes.sh MARIVELLE_SETTINGS
set -u
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Under the sanitizers, leaks are not judged in the window process: the OpenGL
# driver that SDL loads and unloads leaves no readable stacks.
export LSAN_OPTIONS=detect_leaks=0
export HOME=$work/home APPDATA=$work/home XDG_CACHE_HOME=$work/home/cache
# No tray: the bus goes nowhere.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
mkdir -p home
printf '{"input_method":"vni","macros":{"ko":"không"}}\n' > config.json

status=0
failures=0
fail() {
  echo "FAIL: $*"
  status=1
  ((++failures))
}

# What a folder holds: every name, hidden ones too, with its kind, device
# numbers, mode, size and where a link points.
listing() { (cd "$1" && find . -mindepth 1 -exec stat -c '%N %F %t:%T %a %s' {} + | sort); }

# run_case FOLDER WANT_STDERR_LINE COMMAND...: runs COMMAND in FOLDER, which
# must end with status 1 and this one line on standard error (a line that
# ends in "*" matches its beginning), and leave FOLDER as it was.
run_case() {
  local dir=$1 want=$2 before copy got line lines failed_before=$failures
  shift 2
  before=$(listing "$dir")
  copy=$(mktemp -d "$work/copy.XXXXXX")
  cp -a "$dir/." "$copy" 2>/dev/null
  (cd "$dir" && "$@" > "$work/out" 2> "$work/err")
  got=$?
  lines=$(grep -c '^marivelle-settings: ' "$work/err")
  line=$(grep '^marivelle-settings: ' "$work/err")
  ((got == 1)) || fail "$dir: $* ended with $got, not 1"
  # shellcheck disable=SC2053
  [[ $lines == 1 && $line == $want ]] || fail "$dir: $* said [$(cat "$work/err")], not [$want]"
  [[ $(listing "$dir") == "$before" ]] || fail "$dir changed: [$before] became [$(listing "$dir")]"
  local f
  for f in "$copy"/* "$copy"/.[!.]*; do
    [[ -f $f && ! -L $f ]] || continue
    cmp -s "$f" "$dir/${f##*/}" || fail "$dir/${f##*/} is no longer what it was"
  done
  rm -rf "$copy"
  ((failures == failed_before)) && echo "ok: $dir: $line"
}

shot() { "$bin" --config "$work/config.json" --tab macros --screenshot "$@"; }
under_limit() { (ulimit -f 4 && "$@"); }

# A character device like /dev/full, made here when the system lets us (root),
# and a link to the real one: written into, neither removed.
mkdir device
if mknod device/node c 1 7 2>/dev/null; then
  # Opened it fails with "No space left on device", or, on a file system
  # mounted without devices, with "Permission denied".
  run_case device 'marivelle-settings: không * ./node: *' shot ./node
else
  echo "skipped: no device node can be made here"
fi
ln -s /dev/full device/full
run_case device 'marivelle-settings: không ghi được PNG full: No space left on device' shot full
[[ -c /dev/full ]] || fail "/dev/full is gone"

# A regular file and a write that fails part of the way.
mkdir screenshot
printf 'old picture\n' > screenshot/old.png
chmod 640 screenshot/old.png
run_case screenshot 'marivelle-settings: không ghi được PNG old.png: File too large' under_limit shot old.png

# The same for an export: old.json is neither cut short nor removed.
mkdir export
printf '{"old": true}\n' > export/old.json
ln -s /dev/full export/full
run_case export 'marivelle-settings: Không ghi được old.json: File too large' \
  under_limit "$bin" --config "$work/config.json" --export old.json
run_case export 'marivelle-settings: Không ghi được full: No space left on device' \
  "$bin" --config "$work/config.json" --export full

# Written where nothing stood, the picture and the export are whole.
mkdir fresh
(cd fresh && shot new.png > /dev/null 2>&1) || fail "a screenshot to a new file failed"
[[ $(head -c 8 fresh/new.png | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "fresh/new.png is no PNG"
"$bin" --config "$work/config.json" --export fresh/export.json > /dev/null || fail "an export to a new file failed"
[[ $(cd fresh && ls -A | tr '\n' ' ') == "export.json new.png " ]] || fail "fresh holds $(ls -A fresh)"

# Into a pipe, the export is the JSON alone, and the pipe stays.
mkfifo pipe
cat pipe > piped.json &
reader=$!
"$bin" --config "$work/config.json" --export pipe > /dev/null || fail "the export into a FIFO failed"
wait "$reader"
[[ -p pipe ]] || fail "the FIFO is gone"
cmp -s piped.json fresh/export.json || fail "the FIFO did not get the export"
"$bin" --config "$work/config.json" --export /dev/stdout 2> /dev/null | cat > stdout.json
cmp -s stdout.json fresh/export.json || fail "the pipe on standard output did not get the export alone"
"$bin" --config piped.json --check > /dev/null || fail "what came through the FIFO is no configuration"

exit $status
