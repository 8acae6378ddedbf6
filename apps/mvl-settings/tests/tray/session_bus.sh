#!/usr/bin/env bash
# Runs a command under a private session bus, started here and stopped when the
# command ends, so that tests never touch the user's desktop:
#   session_bus.sh COMMAND [ARGS...]
set -uo pipefail
dir=$(mktemp -d)
dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" --print-address=3 3>"$dir/address" \
  2>"$dir/log" &
daemon=$!
cleanup() {
  kill "$daemon" 2>/dev/null
  wait "$daemon" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 500); do
  [[ -s $dir/address ]] && break
  if ! kill -0 "$daemon" 2>/dev/null; then
    echo "session_bus.sh: dbus-daemon did not start" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  sleep 0.01
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/address")
if [[ -z $DBUS_SESSION_BUS_ADDRESS ]]; then
  echo "session_bus.sh: dbus-daemon gave no address" >&2
  exit 1
fi
export DBUS_SESSION_BUS_ADDRESS MVL_PRIVATE_SESSION_BUS=1
unset DBUS_SYSTEM_BUS_ADDRESS
"$@"
status=$?
exit "$status"
