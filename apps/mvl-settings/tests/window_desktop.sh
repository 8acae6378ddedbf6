#!/usr/bin/env bash
# The settings window as a user meets it on a desktop: a virtual X server with
# a window manager (openbox), clicks sent with xdotool, the window's state read
# with xprop.
#   xvfb-run -a -s '-screen 0 1280x800x24' window_desktop.sh MARIVELLE_SETTINGS
set -u
# Job control: the window started in the background takes SIGINT as a
# terminal's foreground program does, instead of ignoring it.
set -m
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
work=$(mktemp -d)
app_pid=
wm_pid=
spy_pid=
cleanup() {
  stop_spy
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "window_desktop.sh: $*" >&2
  [[ -s app.err ]] && { echo "--- app.err" >&2; cat app.err >&2; }
  exit 1
}

# shellcheck source=apps/mvl-settings/tests/desktop_lib.sh
. "$here/desktop_lib.sh"

start_openbox

export APPDATA=$work/appdata HOME=$work
# Under the sanitizers, leaks are not judged in the window process: the OpenGL
# driver that SDL loads and unloads leaves no readable stacks.
export LSAN_OPTIONS=detect_leaks=0
# No tray here: the bus goes nowhere, so a start fails at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
mkdir -p "$APPDATA/Marivelle"
printf '{"spell_check": true}\n' > config.json
cp config.json config.before

start() {
  "$bin" --config "$work/config.json" "$@" > app.out 2> app.err &
  app_pid=$!
  window=
  await --within 20 bash -c "xdotool search --class marivelle-settings > window.id" || fail "no window"
  window=$(head -n 1 window.id)
}
window_state() { xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'; }
normal() { [[ $(window_state) == Normal ]]; }

# A check box ticked: the title carries the unsaved mark at once, without
# another input and without waiting for a poll.
start --tab typing --no-tray
await normal && await viewable || fail "the window did not come up"
# Its first frames, which are slow under a software renderer, go by before
# the click is timed.
sleep 0.5
# "Kiểm tra chính tả", the first check box of the Typing tab. xprop reports
# every change of the title as it happens; the time counts from the start of
# xdotool, which sends the click.
xdotool mousemove --window "$window" 215 295
spy_title
grep -q '"Marivelle Settings"$' title.log || fail "unexpected title: $(title)"
clicked=$(date +%s%N)
xdotool click 1
await --within 2 grep -q 'Settings \*' title.log || fail "no unsaved mark in the title after the click: $(title)"
stop_spy
took=$(awk -v t="$clicked" '/Settings \*/ { printf "%d", ($1 - t) / 1e6; exit }' title.log)
((took <= 300)) || fail "the unsaved mark came ${took} ms after the click"
echo "title marked ${took} ms after xdotool started to click"

# SIGTERM with unsaved edits: the window ends without a question and writes nothing.
end_with TERM
cmp -s config.json config.before || fail "SIGTERM wrote the configuration: $(cat config.json)"
[[ -e settings-ui.json ]] && fail "SIGTERM wrote the window preferences"

# SIGHUP (the terminal that started it went away) ends it the same way.
start --no-tray
await viewable || fail "the window did not come up"
end_with HUP

# A hidden start that finds the show-ui marker comes up shown.
for run in 1 2 3; do
  touch "$APPDATA/Marivelle/show-ui"
  started=$(date +%s%N)
  start --hidden
  await test ! -e "$APPDATA/Marivelle/show-ui" || fail "run $run: the marker was not taken"
  await normal || fail "run $run: the window stayed '$(window_state)' after a hidden start with the marker"
  await viewable || fail "run $run: the window is not mapped"
  echo "hidden start with the marker shown after $(ms_since "$started") ms"
  end_with TERM
done

# Without the marker a hidden start stays minimised.
start --hidden
await bash -c "xprop -id $window WM_STATE | grep -q Iconic" ||
  fail "a hidden start without the marker is '$(window_state)'"
end_with INT

# Taps quicker than the frames: a Space that xdotool presses and releases at
# once, both before the next frame, still toggles the focused check box. Ten
# bursts of nine taps, each burst saved and the file read back: a tap lost
# leaves the burst's value unsaved.
start --tab typing --no-tray
await normal && await viewable || fail "the window did not come up"
sleep 0.5
xdotool mousemove --window "$window" 215 295 click 1 # "Kiểm tra chính tả", unticked and focused
saved() { await grep -q "\"spell_check\": *$1" config.json; }
xdotool key ctrl+s
saved false || fail "the click was not saved: $(tr -d '\n' < config.json)"
xdotool key Down Up # the keyboard's mark back on it
expected=false
for burst in $(seq 10); do
  [[ $expected == false ]] && expected=true || expected=false
  # shellcheck disable=SC2046
  xdotool key $(printf 'space %.0s' {1..9}) ctrl+s
  saved "$expected" || fail "burst $burst lost a tap: the file holds $(tr -d '\n' < config.json)"
done
end_with TERM
echo "90 quick taps of Space took effect"
echo ok
