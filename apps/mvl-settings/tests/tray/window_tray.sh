#!/usr/bin/env bash
# The settings window with its real tray item, under a virtual X server and on
# the private bus of session_bus.sh, driven from outside with busctl and gdbus
# the way a desktop's tray host would:
#   session_bus.sh window_tray.sh MARIVELLE_SETTINGS FAKE_SNI_WATCHER
set -u
# Job control: the window started in the background takes SIGINT as a
# terminal's foreground program does, instead of ignoring it.
set -m
bin=$(realpath "$1")
watcher=$(realpath "$2")
work=$(mktemp -d)
app_pid=
cleanup() {
  if [[ -n $app_pid ]]; then
    # The window and the X server under xvfb-run, which leaves them running
    # when it is ended itself.
    pkill -KILL -P "$app_pid" 2>/dev/null
    kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "window_tray.sh: $*" >&2
  for log in app.err watcher.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# Waits up to 10 s for a command to succeed.
await() {
  for _ in $(seq 200); do
    "$@" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

item_name() { busctl --user list --no-legend 2>/dev/null | awk '$1 ~ /^org\.kde\.StatusNotifierItem-/ {print $1}'; }
has_item() { [[ -n $(item_name) ]]; }
no_item() { [[ -z $(item_name) ]]; }
tool_tip() {
  gdbus call --session --dest "$name" --object-path /StatusNotifierItem \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip
}
tool_tip_says() { [[ $(tool_tip) == *"'$1'"* ]]; }
click() {
  gdbus call --session --dest "$name" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
    "$1" clicked "<''>" 0 > /dev/null || fail "menu entry $1 not clickable"
}
gone() { ! kill -0 "$1" 2>/dev/null; }

# The watcher (with a host) lives on a pipe; closing it ends the watcher, which
# then prints the names registered with it.
mkfifo watcher.in watcher.out
"$watcher" < watcher.in > watcher.out 2> watcher.log &
watcher_pid=$!
exec {watcher_in}> watcher.in {watcher_out}< watcher.out
read -r ready <&"$watcher_out"
[[ $ready == ready ]] || fail "the watcher did not start"

state_dir=$work/appdata/Marivelle
mkdir -p "$state_dir"
echo '{}' > config.json
# Under the sanitizers, leaks are not judged in the window process: the OpenGL
# driver that SDL loads and unloads leaves no readable stacks. The tray's own
# code is leak-checked by its bus tests.
start_window() {
  LSAN_OPTIONS=detect_leaks=0 APPDATA=$work/appdata HOME=$work xvfb-run -a -s '-screen 0 1024x768x24' \
    "$bin" --config "$work/config.json" > app.out 2> app.err &
  app_pid=$!
}
start_window

await has_item || fail "the window put no item on the bus"
name=$(item_name)
[[ $name =~ ^org\.kde\.StatusNotifierItem-[0-9]+-0$ ]] || fail "unexpected item name: $name"
tool_tip_says "Marivelle — Tiếng Việt" || fail "the item starts with another tool tip: $(tool_tip)"

# The hook reports English: the window's poll turns the tray English.
echo '{"pid":1,"mode":"english","input":"en_us","updated_ms":0}' > "$state_dir/hook-state.json"
await tool_tip_says "Marivelle — English" || fail "the tray did not follow the hook state: $(tool_tip)"

# Another process asks the window to come forward: the marker is taken.
touch "$state_dir/show-ui"
await test ! -e "$state_dir/show-ui" || fail "the window did not take the show-ui marker"

# A primary click and the first menu entries only bring the window forward.
gdbus call --session --dest "$name" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.Activate 5 7 > /dev/null || fail "Activate failed"
click 1
click 2
click 3
sleep 0.5
gone "$app_pid" && fail "the window ended on a click other than Thoát"

# Waits for the window to end after `what`, with status 0, and for its item
# to leave the bus.
ended_by() {
  await gone "$app_pid" || fail "the window kept running after $1"
  wait "$app_pid"
  local status=$?
  app_pid=
  ((status == 0)) || fail "$1: the window ended with status $status"
  await no_item || fail "$1: the item stayed on the bus: $(item_name)"
}

# "Thoát" with nothing unsaved ends the window, and the item leaves the bus.
click 5
ended_by Thoát

# Ctrl+C in the terminal (SIGINT) while the tray runs, which a close would
# hide the window into, ends it all the same, and writes nothing.
cp config.json config.before
start_window
await has_item || fail "the second window put no item on the bus"
second=$(item_name)
# The signal goes to the window's process, not to xvfb-run around it.
window_pid=$(pgrep -P "$app_pid" -f "^$bin ")
[[ -n $window_pid ]] || fail "no window process under xvfb-run"
kill -INT "$window_pid"
ended_by SIGINT
cmp -s config.json config.before || fail "SIGINT wrote the configuration"

exec {watcher_in}>&-
registered=$(cat <&"$watcher_out")
wait "$watcher_pid"
[[ $registered == "registered $name"$'\n'"registered $second" ]] || fail "the watcher saw: $registered"
[[ -s app.out ]] && fail "unexpected output: $(cat app.out)"
echo "ok: $name"
