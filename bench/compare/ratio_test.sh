#!/usr/bin/env bash
# The ratio cells of bench/compare.sh for the figures that have no plain
# quotient (a zero cost, a zero peer rate) beside ordinary ones.
set -u
. "$(dirname "$0")/ratio.sh"
status=0
# ours peer mode expected
while read -r ours peer mode expected; do
  got=$(ratio "$ours" "$peer" "$mode")
  if [[ $got != "$expected" ]]; then
    echo "ratio $ours $peer $mode: expected $expected, got $got"
    status=1
  fi
done <<'CASES'
2 6 cost 3×
0.50 3.00 cost 6×
6 2 rate 3×
1234 1000 cost 0.81×
0 3 cost ∞
0.00 0.00 cost 1×
3 0 rate ∞
0 0 rate 1×
CASES
exit $status
