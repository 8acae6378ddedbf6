#!/usr/bin/env bash
# The settings window beside a tray host that never answers: a watcher that
# owns its name on the private bus of session_bus.sh but never replies to a
# registration. Under a virtual X server with a window manager (openbox),
# driven with xdotool, the window's pixels read from the server's framebuffer:
# - a click shows its effect within 0.3 s of the window's mapping;
# - SIGTERM ends the window within 1 s while the tray start still waits;
# - Escape answers "Đóng mà không lưu?" as its "Huỷ" does.
#   session_bus.sh silent_host.sh MARIVELLE_SETTINGS FAKE_SNI_WATCHER
set -u
if [[ ${MVL_SILENT_INNER:-} != 1 ]]; then
  fb=$(mktemp -d)
  MVL_SILENT_INNER=1 MVL_FB_DIR=$fb xvfb-run -a -s "-screen 0 1280x800x24 -fbdir $fb" "$0" "$@"
  status=$?
  rm -rf "$fb"
  exit "$status"
fi
# Job control: the window started in the background takes SIGINT and SIGTERM
# as a terminal's foreground program does.
set -m
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
watcher=$(realpath "$2")
work=$(mktemp -d)
app_pid=
wm_pid=
watcher_pid=
spy_pid=
window=
cleanup() {
  stop_spy
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $watcher_pid ]] && kill "$watcher_pid" 2>/dev/null && wait "$watcher_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

fail() {
  echo "silent_host.sh: $*" >&2
  for log in app.err wm.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# shellcheck source=apps/mvl-settings/tests/desktop_lib.sh
. "$here/../desktop_lib.sh"
item_name() { busctl --user list --no-legend 2>/dev/null | awk '$1 ~ /^org\.kde\.StatusNotifierItem-/ {print $1}'; }
no_item() { [[ -z $(item_name) ]]; }

# The screen as the X server holds it: an XWD image whose header, in big-endian
# words, gives its own size, the bytes per row and the number of colours.
fb=$MVL_FB_DIR/Xvfb_screen0
word() { od -An -tu1 -j "$1" -N4 "$fb" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# A checksum of the screen rows that the window covers.
picture() {
  local y height first
  y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  height=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
  first=$(($(word 0) + $(word 76) * 12 + y * $(word 48)))
  tail -c +$((first + 1)) "$fb" | head -c $((height * $(word 48))) | md5sum | cut -d' ' -f1
}

start_openbox

# The watcher owns its name and never answers; it lives until its input closes.
mkfifo watcher.in
"$watcher" --silent < watcher.in > watcher.out 2> watcher.log &
watcher_pid=$!
exec {watcher_in}> watcher.in
await grep -q ready watcher.out || fail "the watcher did not start"

export APPDATA=$work/appdata HOME=$work
# Under the sanitizers, leaks are not judged in the window process: the OpenGL
# driver that SDL loads and unloads leaves no readable stacks.
export LSAN_OPTIONS=detect_leaks=0
mkdir -p "$APPDATA/Marivelle"
printf '{"spell_check": true}\n' > config.json

# Starts the window with its tray, which waits for the silent host, and waits
# for the window to exist; `started` is when the program was started.
start() {
  started=$(date +%s%N)
  "$bin" --config "$work/config.json" --tray "$@" > app.out 2> app.err &
  app_pid=$!
  window=
  await --within 20 bash -c "xdotool search --class marivelle-settings > window.id" || fail "no window"
  window=$(head -n 1 window.id)
}

# A click right after the window is mapped: "Kiểm tra chính tả", the first
# check box of the Typing tab, marks the title at once although the tray
# host has not answered.
start --tab typing
spy_title
await viewable || fail "the window was not mapped"
mapped=$(date +%s%N)
xdotool mousemove --window "$window" 215 295 click 1
await --within 2 grep -q 'Settings \*' title.log || fail "no unsaved mark in the title after the click: $(title)"
stop_spy
took=$(awk -v t="$mapped" '/Settings \*/ { printf "%d", ($1 - t) / 1e6; exit }' title.log)
((took <= 300)) || fail "the click showed ${took} ms after the window was mapped"
echo "click shown ${took} ms after the window was mapped, $(ms_since "$started") ms after the start"

# Escape in "Đóng mà không lưu?" (the close with an unsaved edit) is its
# "Huỷ": the dialog goes and the window shows what it showed before. The
# pointer waits where it makes nothing hovered.
xdotool mousemove --window "$window" 100 600
sleep 0.5
before=$(picture)
shows_before() { [[ $(picture) == "$before" ]]; }
shows_other() { [[ $(picture) != "$before" ]]; }
xdotool windowactivate --sync "$window" key alt+F4
await --within 3 shows_other || fail "the close did not open the question"
sleep 0.3
gone "$app_pid" && fail "the window closed with an unsaved edit"
xdotool key Escape
await --within 3 shows_before || fail "Escape did not answer the question as Huỷ"
gone "$app_pid" && fail "Escape closed the window"
[[ $(title) == *'"Marivelle Settings *"' ]] || fail "the edit was lost: $(title)"
echo "Escape answered Đóng mà không lưu? as Huỷ"

# Still waiting for the silent host, the window ends on SIGTERM at once.
end_with TERM 1 "after the edit"
cmp -s config.json <(printf '{"spell_check": true}\n') || fail "SIGTERM wrote the configuration"
start
await viewable || fail "the second window was not mapped"
sleep 0.5
end_with TERM 1 "0.5 s after the mapping, the tray start waiting"
await --within 2 no_item || fail "the item stayed on the bus: $(item_name)"

exec {watcher_in}>&-
wait "$watcher_pid"
watcher_pid=
[[ -s app.out ]] && fail "unexpected output: $(cat app.out)"
echo ok
