#!/usr/bin/env bash
# Looks at the tray item of tray_demo with the desktop's own bus tools (busctl,
# gdbus, dbus-monitor) on the private bus of session_bus.sh, beside the test
# watcher, and compares the whole transcript with the golden copy:
#   session_bus.sh external.sh TRAY_DEMO FAKE_SNI_WATCHER GOLDEN_DIR
# MVL_UPDATE_GOLDEN=1 rewrites the golden copy; review its diff.
set -u
demo=$(realpath "$1")
watcher=$(realpath "$2")
golden=$(realpath -m "$3")/external.txt
work=$(mktemp -d)
out=$work/transcript
monitor_pid=
cleanup() {
  [[ -n $monitor_pid ]] && kill "$monitor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

note() { printf '# %s\n' "$*" >> "$out"; }

# The process id in the item's name and the bus's unique names change from run
# to run.
stable() {
  sed -E -e 's/StatusNotifierItem-[0-9]+-/StatusNotifierItem-PID-/g' -e 's/:1\.[0-9]+/:1.N/g' -e "s|$demo|tray_demo|g"
}

run() {
  printf '$ %s\n' "$*" | stable >> "$out"
  "$@" > stdout 2> stderr
  local rc=$?
  stable < stdout >> "$out"
  [[ -s stderr ]] && { printf -- '--- stderr\n' >> "$out"; stable < stderr >> "$out"; }
  printf '[exit %d]\n' "$rc" >> "$out"
}

# Waits up to 5 s for a command to print the expected text.
await() {
  local want=$1
  shift
  for _ in $(seq 100); do
    [[ $("$@" 2>/dev/null) == "$want" ]] && return 0
    sleep 0.05
  done
  note "gave up waiting for: $want"
  return 1
}

owner() { busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus NameHasOwner s "$1"; }

# Starts a program with its input and output on pipes; the caller reads its
# output through the descriptor in ${NAME}_out and ends it by closing ${NAME}_in.
start() {
  local tag=$1
  shift
  mkfifo "$tag.in" "$tag.out"
  "$@" < "$tag.in" > "$tag.out" &
  declare -g "${tag}_pid=$!"
  exec {fd_in}> "$tag.in" {fd_out}< "$tag.out"
  declare -g "${tag}_in=$fd_in" "${tag}_out=$fd_out"
}

start watcher "$watcher"
read -r ready <&"$watcher_out"
note "watcher: $ready"
start demo "$demo"
read -r name <&"$demo_out"
note "item: $(stable <<< "$name")"
ask() {
  printf '%s\n' "$1" >&"$demo_in"
  local reply
  read -r reply <&"$demo_out"
  note "$1 -> $reply"
}
sni() { run busctl --user "$1" "$name" /StatusNotifierItem "${@:2}"; }
menu() { run busctl --user "$1" "$name" /MenuBar "${@:2}"; }

note "The item's interface and properties."
run busctl --user --xml-interface introspect "$name" /StatusNotifierItem
sni get-property org.kde.StatusNotifierItem Id Title Category Status WindowId IconName IconThemePath \
  OverlayIconName AttentionIconName AttentionMovieName OverlayIconPixmap AttentionIconPixmap ToolTip ItemIsMenu Menu
printf '$ busctl --user get-property ITEM IconPixmap (first fields)\n' >> "$out"
busctl --user get-property "$name" /StatusNotifierItem org.kde.StatusNotifierItem IconPixmap | cut -d' ' -f1-5 >> "$out"
run gdbus call --session --dest "$name" --object-path /StatusNotifierItem \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip

note "Clicks."
run gdbus call --session --dest "$name" --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 5 7
ask take
sni call org.kde.StatusNotifierItem SecondaryActivate ii 5 7
sni call org.kde.StatusNotifierItem Scroll is 1 vertical
ask take

note "The menu."
run busctl --user --xml-interface introspect "$name" /MenuBar
menu call com.canonical.dbusmenu GetLayout iias -- 0 -1 0
menu call com.canonical.dbusmenu GetLayout iias -- 5 -1 1 label
menu call com.canonical.dbusmenu GetGroupProperties aias 2 1 4 0
menu call com.canonical.dbusmenu AboutToShow i 0
for id in 1 2 3 4 5; do menu call com.canonical.dbusmenu Event isvu "$id" clicked s "" 0; done
ask take
menu call com.canonical.dbusmenu Event isvu 9 clicked s "" 0
run gdbus call --session --dest "$name" --object-path /MenuBar \
  --method com.canonical.dbusmenu.EventGroup "[(3, 'clicked', <''>, 0), (7, 'clicked', <''>, 0)]"
ask take

note "Changing the state announces the icon and the tool tip."
# dbus-monitor hears every signal of the item from the moment it prints the
# loss of its own name, which becoming a monitor costs it. (gdbus monitor
# says that the item's name is owned before it asks for the item's signals.)
dbus-monitor --session "type='signal',sender='$name',path='/StatusNotifierItem'" > monitor 2>&1 &
monitor_pid=$!
heard() { grep -c -- "$1" monitor; }
await 1 heard 'member=NameLost'
ask "state 1"
ask "state 1"
ask "state 2"
ask "state 0"
await 6 heard 'interface=org.kde.StatusNotifierItem; member=New'
kill "$monitor_pid"
wait "$monitor_pid" 2>/dev/null
monitor_pid=
printf '$ dbus-monitor ...\n' >> "$out"
sed -n 's/^signal .* \(path=\/StatusNotifierItem; .*\)$/\1/p' monitor >> "$out"
sni get-property org.kde.StatusNotifierItem ToolTip

note "Ending the program releases the name."
exec {demo_in}>&-
wait "$demo_pid"
note "demo exit $?"
await 'b false' owner "$name" && note "$(stable <<< "$name") released"
exec {watcher_in}>&-
stable <&"$watcher_out" | sed 's/^/# watcher: /' >> "$out"
wait "$watcher_pid"

note "Failed starts."
run "$demo" < /dev/null
start hostless "$watcher" --no-host
read -r ready <&"$hostless_out"
run "$demo" < /dev/null
exec {hostless_in}>&-
wait "$hostless_pid"
DBUS_SESSION_BUS_ADDRESS=nonsense run "$demo" < /dev/null
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/none run "$demo" < /dev/null

if [[ ${MVL_UPDATE_GOLDEN:-} == 1 ]]; then
  cp "$out" "$golden"
  echo "updated $golden"
  exit 0
fi
diff -u "$golden" "$out"
