#!/usr/bin/env bash
# Runs the file chooser tests in four settings: a private session bus with a
# fake desktop portal on it, the same bus after the portal was killed, an
# address where no bus listens, and no session bus at all. The bus and the
# portal are started and killed here.
# Usage: portal_bus.sh TEST_BINARY FAKE_PORTAL
set -euo pipefail
test_bin=$1
fake_portal=$2

dir=$(mktemp -d "${TMPDIR:-/tmp}/mvl-portal-XXXXXX")
bus_pid= portal_pid=
cleanup() {
  [[ -n $portal_pid ]] && kill "$portal_pid" 2>/dev/null || true
  [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# A session bus of our own that activates nothing, so that a portal installed
# on this machine never answers in place of the fake one.
cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=3 --print-pid=4 3>"$dir/address" 4>"$dir/pid"
bus_pid=$(cat "$dir/pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/address")
export DBUS_SESSION_BUS_ADDRESS
export MVL_PORTAL_DIR=$dir

"$fake_portal" "$dir/answers" "$dir/log" "$dir/ready" &
portal_pid=$!
for _ in $(seq 100); do
  [[ -f $dir/ready ]] && break
  sleep 0.05
done
[[ -f $dir/ready ]] || { echo "the fake portal did not start" >&2; exit 1; }

status=0
MVL_DIALOG_SETTING=portal "$test_bin" --gtest_filter='Portal*' || status=1
kill "$portal_pid" 2>/dev/null || true
wait "$portal_pid" 2>/dev/null || true
portal_pid=
MVL_DIALOG_SETTING=no-portal "$test_bin" --gtest_filter='Zenity*' || status=1
MVL_DIALOG_SETTING=no-bus DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" "$test_bin" --gtest_filter='Zenity*' || status=1
MVL_DIALOG_SETTING=no-bus env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR "$test_bin" --gtest_filter='Zenity*' ||
  status=1
exit $status
