#!/usr/bin/env bash
# Start-up, idle and click cost of the settings window under a virtual X
# server with software OpenGL:
# - the time from process start to the first presented frame (target < 300 ms);
# - the CPU time of an idle window over 5 seconds (target < 2% of one core);
# - under a window manager (openbox), clicks sent with xdotool on a check box
#   and on a combo box: the time from the button's release to the presented
#   frame that shows the effect and asks for no other (the window's own
#   MVL_SETTINGS_TIMING report; target one frame, <= 50 ms), and, seen from
#   outside with xprop, the time from sending the click to the window title's
#   unsaved mark;
# - under openbox, with a StatusNotifierWatcher on a private bus, the CPU time
#   over 10 seconds of an idle window in each state, side by side: visible
#   without a tray; minimised by --hidden, visible, or hidden into the tray
#   with one (targets: hidden into the tray <= 1%, visible with it <= 2% of
#   one core).
#   bench/settings_window.sh [path/to/marivelle-settings] [runs] [path/to/fake_sni_watcher]
# MVL_BENCH_PARTS picks some of "measure clicks idle_states" (all by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/apps/mvl-settings/marivelle-settings}
runs=${2:-5}
watcher=${3:-$(dirname "$bin")/fake_sni_watcher}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {
  export APPDATA=$work MVL_SETTINGS_TIMING=1
  local starts=() cpus=()
  for ((i = 0; i < runs; i++)); do
    "$bin" --config "$work/none.json" --no-tray 2> "$work/err" &
    local pid=$!
    for _ in $(seq 100); do grep -q "first frame" "$work/err" && break; sleep 0.05; done
    starts+=("$(sed -n 's/^first frame presented after \([0-9.]*\) ms.*$/\1/p' "$work/err")")
    cpus+=("$(sed -n 's/^first frame presented after .* ms, CPU \([0-9.]*\) ms$/\1/p' "$work/err")")
    if ((i == 0)); then
      sleep 1
      local tick before after
      tick=$(getconf CLK_TCK)
      before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
      sleep 5
      after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
      awk -v b="$before" -v a="$after" -v t="$tick" \
        'BEGIN { printf "idle CPU over 5 s: %.1f ms = %.2f%% of one core\n", (a - b) * 1000 / t, (a - b) * 100 / t / 5 }'
    fi
    kill -TERM "$pid"
    wait "$pid" || true
  done
  printf 'first frame presented after (ms):'
  printf ' %s' "${starts[@]}"
  printf '\n'
  printf '%s\n' "${starts[@]}" | sort -n | awk '{a[NR] = $1} END { printf "median %.1f ms over %d runs\n", a[int((NR + 1) / 2)], NR }'
  printf 'CPU time of the process by then (ms):'
  printf ' %s' "${cpus[@]}"
  printf '\n'
  printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
}

summary() {
  sort -n | awk '{a[NR] = $1} END { if (NR) printf "median %.1f ms, max %.1f ms over %d clicks\n", a[int((NR + 1) / 2)], a[NR], NR }'
}

clicks() {
  command -v openbox > /dev/null && command -v xdotool > /dev/null || {
    echo "clicks: openbox and xdotool are needed"
    return
  }
  openbox --sm-disable > /dev/null 2>&1 &
  local wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break; sleep 0.05; done
  export APPDATA=$work MVL_SETTINGS_TIMING=1
  printf '{}\n' > "$work/clicks.json"
  "$bin" --config "$work/clicks.json" --no-tray --tab typing 2> "$work/clicks.err" &
  local pid=$! window=
  for _ in $(seq 100); do window=$(xdotool search --class marivelle-settings 2> /dev/null | head -n 1) && [[ -n $window ]] && break; sleep 0.05; done
  sleep 1
  # The title's unsaved mark, seen from outside: xprop reports each change.
  xprop -spy -id "$window" _NET_WM_NAME | while read -r line; do echo "$(date +%s%N) $line"; done > "$work/title.log" &
  local spy=$!
  sleep 0.3
  # "Kiểm tra chính tả", the first check box of the Typing tab, ticked and unticked.
  xdotool mousemove --window "$window" 215 295
  sleep 0.3
  local sent
  sent=$(date +%s%N)
  xdotool click 1
  sleep 0.4
  for _ in $(seq 5); do xdotool click 1; sleep 0.4; done
  awk -v t="$sent" '/Settings \*/ { printf "title marked %.1f ms after the click was sent (xdotool included)\n", ($1 - t) / 1e6; exit }' "$work/title.log"
  grep -c "click shown" "$work/clicks.err" > /dev/null && {
    printf 'check box: '
    sed -n 's/^click shown \([0-9.]*\) ms.*/\1/p' "$work/clicks.err" | summary
    sed -n 's/^click shown .* in \([0-9]*\) frames$/\1/p' "$work/clicks.err" | sort -n | uniq -c |
      awk '{printf "  %d clicks shown in %d frames\n", $1, $2}'
  }
  : > "$work/clicks.err"
  # "Kiểu gõ", the input method's combo box, opened and closed again.
  xdotool mousemove --window "$window" 424 187
  sleep 0.3
  for _ in $(seq 6); do xdotool click 1; sleep 0.4; done
  printf 'combo box: '
  sed -n 's/^click shown \([0-9.]*\) ms.*/\1/p' "$work/clicks.err" | summary
  sed -n 's/^click shown .* in \([0-9]*\) frames$/\1/p' "$work/clicks.err" | sort -n | uniq -c |
    awk '{printf "  %d clicks shown in %d frames\n", $1, $2}'
  kill "$spy" 2> /dev/null
  pkill -f "xprop -spy -id $window" 2> /dev/null || true
  kill -TERM "$pid"
  wait "$pid" || true
  kill "$wm" 2> /dev/null
  wait "$wm" 2> /dev/null || true
}

# Nanoseconds all threads of a process have run, as the scheduler counts
# them: exact where the clock ticks of /proc/PID/stat charge a whole tick to
# a window that wakes briefly four times a second.
ran_ns() { cat "/proc/$1"/task/*/schedstat 2> /dev/null | awk '{ ns += $1 } END { printf "%d", ns }'; }

# CPU time of a process over `seconds`, in percent of one core.
cpu_percent() {
  local pid=$1 seconds=$2 before after
  before=$(ran_ns "$pid")
  sleep "$seconds"
  after=$(ran_ns "$pid")
  awk -v b="$before" -v a="$after" -v s="$seconds" 'BEGIN { printf "%.2f", (a - b) / 1e7 / s }'
}

idle_states() {
  command -v openbox > /dev/null && command -v xdotool > /dev/null || {
    echo "idle states: openbox and xdotool are needed"
    return
  }
  [[ -x $watcher && -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || {
    echo "idle states: the fake watcher and a private session bus are needed"
    return
  }
  openbox --sm-disable > /dev/null 2>&1 &
  local wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break; sleep 0.05; done
  mkfifo "$work/watcher.in"
  "$watcher" < "$work/watcher.in" > "$work/watcher.out" 2>&1 &
  local watcher_pid=$!
  exec {watcher_in}> "$work/watcher.in"
  for _ in $(seq 100); do grep -q ready "$work/watcher.out" && break; sleep 0.05; done
  export APPDATA=$work/idle
  unset MVL_SETTINGS_TIMING
  mkdir -p "$APPDATA"
  printf '{}\n' > "$work/idle.json"
  # state name, then the options; "close" hides the window with the window
  # manager's close (Alt+F4), which a running tray takes as hiding into it.
  # (--hidden turns the tray on.)
  local states=(
    "visible, no tray|--no-tray"
    "minimised by --hidden|--hidden"
    "visible, tray running|--tray"
    "hidden into the tray|--tray close"
  )
  local entry name options pid window
  for entry in "${states[@]}"; do
    name=${entry%%|*}
    options=${entry#*|}
    local close=0
    [[ $options == *close ]] && close=1 && options=${options% close}
    # shellcheck disable=SC2086
    "$bin" --config "$work/idle.json" $options 2> "$work/idle.err" &
    pid=$!
    window=
    for _ in $(seq 100); do window=$(xdotool search --class marivelle-settings 2> /dev/null | head -n 1) && [[ -n $window ]] && break; sleep 0.05; done
    # The start's own frames are over after about two seconds.
    sleep 3
    if ((close)); then
      xdotool windowactivate --sync "$window" 2> /dev/null || true
      xdotool key --window "$window" alt+F4
      sleep 0.5
      xwininfo -id "$window" 2> /dev/null | grep -q IsUnMapped || echo "  (the window did not hide into the tray)"
      sleep 1
    fi
    printf '%-24s %s%% of one core over 10 s\n' "$name:" "$(cpu_percent "$pid" 10)"
    kill -TERM "$pid"
    wait "$pid" || true
  done
  exec {watcher_in}>&-
  wait "$watcher_pid" || true
  kill "$wm" 2> /dev/null
  wait "$wm" 2> /dev/null || true
}

if [[ -n ${DISPLAY:-} && ${MVL_BENCH_INNER:-} == 1 ]]; then
  for part in ${MVL_BENCH_PARTS:-measure clicks idle_states}; do "$part"; done
else
  MVL_BENCH_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" \
    "$root/apps/mvl-settings/tests/tray/session_bus.sh" "$0" "$bin" "$runs" "$watcher"
fi
