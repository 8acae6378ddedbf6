#!/usr/bin/env bash
# Runs a command while the test watcher owns the StatusNotifierWatcher name on
# the session bus (under session_bus.sh), so that a tray item can start; the
# command keeps this script's standard input and output:
#   with_watcher.sh FAKE_SNI_WATCHER COMMAND [ARGS...]
set -u
watcher=$1
shift
# The watcher talks over two FIFOs, not a coprocess: bash forgets a
# coprocess's variables as soon as it has reaped it, which a watcher that ends
# quickly makes a race.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/in" "$dir/out"
"$watcher" < "$dir/in" > "$dir/out" 2>/dev/null &
watcher_pid=$!
exec {to_watcher}> "$dir/in" {from_watcher}< "$dir/out"
if ! read -r ready <&"$from_watcher" || [[ $ready != ready ]]; then
  echo "with_watcher.sh: the watcher did not start" >&2
  exit 1
fi
"$@" {to_watcher}>&- {from_watcher}<&-
status=$?
# The watcher ends at the end of its input.
exec {to_watcher}>&-
wait "$watcher_pid"
exit "$status"
