#!/usr/bin/env bash
# Runs the window where there is no session bus at all and checks that nothing
# it started is still running once it has ended. Asked for a session bus that
# does not exist, D-Bus libraries start one of their own (dbus-launch with a
# dbus-daemon) that lives as long as the X server; this X server outlives the
# window, as a desktop's does.
# Usage: no_session_bus.sh MARIVELLE_SETTINGS
set -uo pipefail
bin=$(realpath "$1")
if [[ ! -x /usr/bin/dbus-launch ]]; then
  echo "/usr/bin/dbus-launch is missing (scripts/install-deps.sh installs it): nothing could start a bus"
  exit 77
fi

work=$(mktemp -d)
xvfb=
# Every process started below carries this variable, whoever its parent ends
# up being; the X server, started first, does not.
marker="MVL_NO_BUS_MARKER=$$-$RANDOM"

# The processes other than this script that carry the marker.
leftovers() {
  local self=$BASHPID env pid
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$$" || $pid == "$self" ]] && continue
    { tr '\0' '\n' < "$env" | grep -qx "$marker"; } 2>/dev/null && echo "$pid"
  done
}
cleanup() {
  local pid
  for pid in $(leftovers); do kill "$pid" 2>/dev/null; done
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> display 2> xvfb.log &
xvfb=$!
for _ in $(seq 100); do
  [[ -s display ]] && break
  sleep 0.05
done
[[ -s display ]] || { echo "Xvfb did not start:"; cat xvfb.log; exit 1; }

unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR WAYLAND_DISPLAY
# Under the sanitizers, leaks are not judged in the window process: the OpenGL
# driver that SDL loads and unloads leaves no readable stacks.
export LSAN_OPTIONS=detect_leaks=0
export DISPLAY=:$(head -n 1 display) HOME=$work MARIVELLE_CONFIG=$work/config.json XDG_CONFIG_HOME=$work/config
export "${marker?}"

status=0
expect() {  # expect STATUS COMMAND...
  local want=$1 got
  shift
  "$@" > out.txt 2>&1
  got=$?
  if [[ $got != "$want" ]]; then
    echo "FAIL: $* ended with $got, not $want:"
    cat out.txt
    status=1
  fi
}
# A screenshot, and a window with the tray asked for, closed by SIGTERM after
# a few seconds (timeout's status 124).
expect 0 "$bin" --screenshot shot.png
expect 124 timeout -s TERM 4 "$bin" --tray

left=$(leftovers)
if [[ -n $left ]]; then
  echo "FAIL: still running after the window ended:"
  for pid in $left; do printf '  %s %s\n' "$pid" "$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"; done
  status=1
fi
[[ $status == 0 ]] && echo "no process left behind"
exit $status
