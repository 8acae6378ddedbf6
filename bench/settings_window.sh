#!/usr/bin/env bash
# Start-up and idle cost of the settings window under a virtual X server:
# the time from process start to the first presented frame (target < 300 ms)
# and the CPU time of an idle window over 5 seconds (target < 2% of one core).
#   bench/settings_window.sh [path/to/marivelle-settings] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/apps/mvl-settings/marivelle-settings}
runs=${2:-5}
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

if [[ -n ${DISPLAY:-} && ${MVL_BENCH_INNER:-} == 1 ]]; then
  measure
else
  MVL_BENCH_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$bin" "$runs"
fi
