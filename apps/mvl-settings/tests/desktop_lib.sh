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
# not open the display is started again. Its home is the scratch folder, so
# that neither a user's own configuration nor another test's plays a part.
start_openbox() {
  for _ in 1 2 3; do
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$PWD" openbox --sm-disable > wm.log 2>&1 &
    wm_pid=$!
    await --within 5 wm_up && return 0
    kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=
  done
  fail "openbox did not start"
}

# Sends SIG`1` to the window (`app_pid`, the script's) and waits, `2` seconds at most (2 by
# default), for it to end with status 0; `3` says when, in the messages.
end_with() {
  local signal=$1 within=${2:-2} when=${3:+ ($3)} sent status
  sent=$(date +%s%N)
  kill "-$signal" "$app_pid"
  await --within "$within" gone "$app_pid" || fail "the window kept running ${within} s after SIG$signal$when"
  wait "$app_pid"
  status=$?
  app_pid=
  ((status == 0)) || fail "SIG$signal$when: exit status $status"
  echo "SIG$signal ended the window in $(ms_since "$sent") ms$when"
}

# Follows the title of the window in `window` into title.log, each line
# stamped with the nanosecond it came, and sets `spy_pid`. xprop prints what it
# finds before it asks the server for changes, so the title it prints says
# nothing of whether it listens yet: it also follows a mark of the test's own,
# and returns once a value given to the mark after the start has come back
# from xprop, which only a change can bring.
# shellcheck disable=SC2154
spy_title() {
  rm -f title.pipe title.log
  mkfifo title.pipe
  spy_n=$((${spy_n:-0} + 1))
  # xprop follows only a property whose name the server knows.
  xprop -id "$window" -f _MVL_TEST_MARK 8s -set _MVL_TEST_MARK "start $spy_n"
  xprop -spy -id "$window" _NET_WM_NAME _MVL_TEST_MARK > title.pipe &
  spy_pid=$!
  while read -r line; do printf '%s000 %s\n' "${EPOCHREALTIME/./}" "$line"; done < title.pipe > title.log &
  stamp_pid=$!
  await spy_listens || fail "xprop did not follow the title"
}
spy_listens() {
  xprop -id "$window" -f _MVL_TEST_MARK 8s -set _MVL_TEST_MARK "listening $spy_n"
  grep -q "^[0-9]* _MVL_TEST_MARK(STRING) = \"listening $spy_n\"$" title.log
}
# Ends the xprop of spy_title, by its own process id: the window ids of other
# X servers, and so other tests' xprop command lines, can be the same.
stop_spy() {
  [[ -n ${spy_pid:-} ]] || return 0
  kill "$spy_pid" 2>/dev/null
  wait "$spy_pid" "$stamp_pid" 2>/dev/null
  spy_pid=
}

# The window's title and whether it shows, for the window the script set in
# `window`.
# shellcheck disable=SC2154
title() { xprop -id "$window" _NET_WM_NAME; }
viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
