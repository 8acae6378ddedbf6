# The ratio cell of bench/compare.sh, sourced by it and by ratio_test.sh.

# ratio OURS PEER MODE: how many times better ours is (cost: peer/ours; rate:
# ours/peer). No cost at all (or a peer with no rate) has no finite ratio: "∞",
# or "1×" when neither side has any.
ratio() {
  local better=$1 worse=$2
  if [[ $3 == cost ]]; then better=$2 worse=$1; fi
  awk -v b="$better" -v w="$worse" \
    'BEGIN { if (w > 0) printf "%.3g×", b / w; else if (b > 0) printf "∞"; else printf "1×" }'
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
