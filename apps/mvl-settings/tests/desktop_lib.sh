# shellcheck shell=bash
# What the scripts that drive the window on a virtual desktop share; sourced,
# after the script has defined `fail` and moved into its scratch folder.

# Waits up to `seconds` (10 by default) for a command to succeed.
await() {
  local seconds=10
  if [[ $1 == --within ]]; then seconds=$2; shift 2; fi
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while (($(date +%s%N) < deadline)); do
    "$@" 2>/dev/null && return 0
    sleep 0.01
  done
  return 1
}
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
gone() { ! kill -0 "$1" 2>/dev/null; }

# The window manager is up once the root names its check window; without one
# xprop says "no such atom on any window".
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

# Starts openbox, its messages in wm.log, and sets `wm_pid`; one that could
# not open the display is started again.
start_openbox() {
  for _ in 1 2 3; do
    openbox --sm-disable > wm.log 2>&1 &
    wm_pid=$!
    await --within 5 wm_up && return 0
    kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=
  done
  fail "openbox did not start"
}
