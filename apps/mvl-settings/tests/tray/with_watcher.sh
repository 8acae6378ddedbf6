#!/usr/bin/env bash
# Runs a command while the test watcher owns the StatusNotifierWatcher name on
# the session bus (under session_bus.sh), so that a tray item can start; the
# command keeps this script's standard input and output:
#   with_watcher.sh FAKE_SNI_WATCHER COMMAND [ARGS...]
set -u
watcher=$1
shift
coproc WATCHER { "$watcher" 2>/dev/null; }
read -r ready <&"${WATCHER[0]}"
if [[ ${ready:-} != ready ]]; then
  echo "with_watcher.sh: the watcher did not start" >&2
  exit 1
fi
"$@"
status=$?
# The watcher ends at the end of its input.
eval "exec ${WATCHER[1]}>&-"
wait "$WATCHER_PID" 2>/dev/null
exit "$status"
