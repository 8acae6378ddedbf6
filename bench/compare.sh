#!/usr/bin/env bash
# Our figures beside those of the programs a user would otherwise run, in one
# run: keys through mvl_process_key against the m17n library's vi-telex, TCVN3
# conversion through the C interface against the C library's iconv, the first
# charset call of a process, `mvl-suggest an` against `look an` on a sorted
# file of the same words, and `mvl --text "xin chaof"` against /bin/true.
# Times are wall clock (best or median of several runs, same machine, same
# run); instruction counts come from callgrind; allocations from a counting
# malloc linked into each driver.
#
#   bench/compare.sh [--only SECTION]... [BUILD_DIR]
#
# BUILD_DIR defaults to build/release (configured when missing). SECTION is
# keys, charset, first-call, suggest or mvl; each --only adds one, and without
# any every section runs.
#
# The peers (libm17n-dev, m17n-db, bsdextrautils) and valgrind are installed
# when missing; that needs root.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sections=()
while [[ $# -gt 0 && $1 == --only ]]; do
  [[ $# -ge 2 ]] || { echo "compare.sh: --only needs a section" >&2; exit 2; }
  case $2 in
    keys | charset | first-call | suggest | mvl) sections+=("$2") ;;
    *) echo "compare.sh: unknown section: $2 (keys, charset, first-call, suggest, mvl)" >&2; exit 2 ;;
  esac
  shift 2
done
((${#sections[@]})) || sections=(keys charset first-call suggest mvl)
# wants SECTION: whether the section runs.
wants() { [[ " ${sections[*]} " == *" $1 "* ]]; }
build=${1:-$root/build/release}
here=$root/bench/compare
dic=/usr/share/hunspell/vi_VN.dic
rounds=${MVL_COMPARE_ROUNDS:-5}
export LC_ALL=C

packages=(valgrind libm17n-dev m17n-db bsdextrautils hunspell-vi gcc pkg-config)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "compare.sh: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq >&2
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- build ------------------------------------------------------------------
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake --preset release -S "$root" >&2
fi
cmake --build "$build" -j4 --target compare-data compare-keys compare-charset compare-run-stat mvl mvl-suggest >&2
bin=$build/bench/compare
mvl=$build/apps/mvl-cli/mvl
suggest=$build/libs/mvl-suggest/mvl-suggest
cc -O2 -Wall -Wextra -Werror -o "$work/m17n-telex" "$here/peers/m17n_telex.c" "$here/count_alloc.c" \
  $(pkg-config --cflags --libs m17n-shell)
cc -O2 -Wall -Wextra -Werror -o "$work/iconv-conv" "$here/peers/iconv_conv.c" "$here/count_alloc.c"

# --- inputs -----------------------------------------------------------------
if wants keys; then "$bin/compare-data" telex-keys "$dic" "$work/keys.txt"; fi
if wants charset; then
  "$bin/compare-data" words "$dic" "$work/words.txt" 1048576
  "$bin/compare-charset" make-bytes "$work/words.txt" "$work/words.tcvn3"
fi
cat "$root"/data/wordlists/*.txt | tr ' ' '\n' | LC_ALL=C sort -u | sed '/^$/d' >"$work/look-words.txt"

# --- helpers ----------------------------------------------------------------
# field NAME LINE: the value of NAME=VALUE in a driver's output line.
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

# ir [--all] COMMAND...: instructions callgrind counts, between the driver's
# measure_begin/measure_end, or for the whole process with --all.
ir() {
  local start=no
  if [[ $1 == --all ]]; then start=yes; shift; fi
  valgrind --tool=callgrind --instr-atstart=$start --callgrind-out-file="$work/cg.out" \
    --log-file="$work/cg.log" "$@" >/dev/null
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$work/cg.out" | tail -n 1
}

# best LINES...: the line with the least ns=.
best() { printf '%s\n' "$@" | awk '{ match($0, /ns=[0-9]+/); v = substr($0, RSTART + 3, RLENGTH - 3) + 0;
  if (NR == 1 || v < m) { m = v; b = $0 } } END { print b }'; }
median_ns() { printf '%s\n' "$@" | sed -n 's/.*\bns=\([0-9]*\).*/\1/p' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

row() { printf '%-44s %16s %16s %12s\n' "$@"; }
. "$here/ratio.sh"  # ratio, calc

echo
echo "== Marivelle beside its peers ($(date -u +%Y-%m-%dT%H:%MZ), $(git -C "$root" rev-parse --short HEAD), $(nproc) cores)"
echo "   ratio: how many times better ours is (fewer instructions/allocations/time, or more throughput)"
echo

# --- 1. keys ----------------------------------------------------------------
if wants keys; then
nkeys=$(stat -c %s "$work/keys.txt")
echo "-- 1. mvl_process_key, Telex, the hunspell-vi words ($nkeys keys, warm pass)  |  peer: m17n vi-telex"
row "" ours peer ratio
ours=() peer=()
for _ in $(seq "$rounds"); do
  ours+=("$("$bin/compare-keys" "$work/keys.txt")")
  peer+=("$("$work/m17n-telex" "$work/keys.txt")")
done
o=$(best "${ours[@]}") p=$(best "${peer[@]}")
o_ir=$(ir "$bin/compare-keys" "$work/keys.txt")
p_ir=$(ir "$work/m17n-telex" "$work/keys.txt")
o_ipk=$(calc %.0f "$o_ir / $nkeys") p_ipk=$(calc %.0f "$p_ir / $nkeys")
row "instructions per key (callgrind)" "$o_ipk" "$p_ipk" "$(ratio "$o_ipk" "$p_ipk" cost)"
o_rate=$(calc %.2f "$nkeys / $(field ns "$o") * 1000") p_rate=$(calc %.2f "$nkeys / $(field ns "$p") * 1000")
row "million keys per second (best of $rounds)" "$o_rate" "$p_rate" "$(ratio "$o_rate" "$p_rate" rate)"
o_apk=$(calc %.2f "$(field allocs "$o") / $nkeys") p_apk=$(calc %.2f "$(field allocs "$p") / $nkeys")
# From the counts, not the rounded figures: 0.004 per key shows as 0.00 but is not none.
row "allocations per key" "$o_apk" "$p_apk" "$(ratio "$(field allocs "$o")" "$(field allocs "$p")" cost)"
row "bytes allocated per key" "$(calc %.0f "$(field bytes "$o") / $nkeys")" "$(calc %.0f "$(field bytes "$p") / $nkeys")" ""
echo
fi

# --- 2. charset conversion --------------------------------------------------
convert() {  # convert LABEL OURS_MODE INPUT FROM TO
  local label=$1 mode=$2 input=$3 from=$4 to=$5 n=100
  echo "-- 2. mvl_charset_${mode}_bytes TCVN3, $(stat -c %s "$input") bytes of hunspell-vi words  |  peer: iconv $from -> $to"
  row "" ours peer ratio
  local ours=() peer=()
  for _ in $(seq "$rounds"); do
    ours+=("$("$bin/compare-charset" "$mode" "$input" $n)")
    peer+=("$("$work/iconv-conv" "$from" "$to" "$input" $n)")
  done
  local o p
  o=$(best "${ours[@]}") p=$(best "${peer[@]}")
  local o_mb p_mb
  o_mb=$(calc %.0f "$(field bytes "$o") / $(field ns "$o") * 1000") p_mb=$(calc %.0f "$(field bytes "$p") / $(field ns "$p") * 1000")
  row "MB/s of input (best of $rounds × $n calls)" "$o_mb" "$p_mb" "$(ratio "$o_mb" "$p_mb" rate)"
  local o_ir p_ir
  o_ir=$(ir "$bin/compare-charset" "$mode" "$input" 1) p_ir=$(ir "$work/iconv-conv" "$from" "$to" "$input" 1)
  local o_ipb p_ipb
  o_ipb=$(calc %.2f "$o_ir / $(stat -c %s "$input")") p_ipb=$(calc %.2f "$p_ir / $(stat -c %s "$input")")
  row "instructions per input byte (callgrind)" "$o_ipb" "$p_ipb" "$(ratio "$o_ipb" "$p_ipb" cost)"
  row "allocations per call" "$(calc %.1f "$(field allocs "$o") / $n")" "$(calc %.1f "$(field allocs "$p") / $n")" ""
  echo
}
if wants charset; then
  convert encode encode "$work/words.txt" UTF-8 TCVN5712-1
  convert decode decode "$work/words.tcvn3" TCVN5712-1 UTF-8
fi

# --- 3. first charset call --------------------------------------------------
if wants first-call; then
echo "-- 3. first charset call of a process (tcvn3, \"Xin chào\")  |  peer: iconv_open + iconv"
row "" ours peer ratio
ours=() peer=()
for _ in $(seq 11); do
  ours+=("$("$bin/compare-charset" first)")
  peer+=("$("$work/iconv-conv" first)")
done
o_us=$(calc %.3f "$(median_ns "${ours[@]}") / 1000000") p_us=$(calc %.3f "$(median_ns "${peer[@]}") / 1000000")
row "milliseconds (median of 11 processes)" "$o_us" "$p_us" "$(ratio "$o_us" "$p_us" cost)"
o_ir=$(ir "$bin/compare-charset" first) p_ir=$(ir "$work/iconv-conv" first)
row "instructions (callgrind)" "$o_ir" "$p_ir" "$(ratio "$o_ir" "$p_ir" cost)"
o=$(best "${ours[@]}") p=$(best "${peer[@]}")
row "allocations" "$(field allocs "$o")" "$(field allocs "$p")" ""
echo
fi

# --- 4 and 5. whole processes -----------------------------------------------
process() {  # process TITLE OURS_CMD... -- PEER_CMD...
  local title=$1
  shift
  local ours=() peer=()
  while [[ $1 != -- ]]; do ours+=("$1"); shift; done
  shift
  peer=("$@")
  echo "-- $title"
  row "" ours peer ratio
  local o p
  "$bin/compare-run-stat" 5 "${ours[@]}" >/dev/null  # warm the page cache
  "$bin/compare-run-stat" 5 "${peer[@]}" >/dev/null
  o=$("$bin/compare-run-stat" 41 "${ours[@]}") p=$("$bin/compare-run-stat" 41 "${peer[@]}")
  local o_ms p_ms
  o_ms=$(calc %.2f "$(field median_us "$o") / 1000") p_ms=$(calc %.2f "$(field median_us "$p") / 1000")
  row "milliseconds, whole process (median of 41)" "$o_ms" "$p_ms" "$(ratio "$o_ms" "$p_ms" cost)"
  row "minor page faults" "$(field minflt "$o")" "$(field minflt "$p")" \
    "$(ratio "$(field minflt "$o")" "$(field minflt "$p")" cost)"
  local o_ir p_ir
  o_ir=$(ir --all "${ours[@]}") p_ir=$(ir --all "${peer[@]}")
  row "instructions, whole process (callgrind)" "$o_ir" "$p_ir" "$(ratio "$o_ir" "$p_ir" cost)"
  echo
}
if wants suggest; then
  process "4. mvl-suggest an  |  peer: look an on the same $(wc -l <"$work/look-words.txt") words, sorted" \
    "$suggest" an -- look an "$work/look-words.txt"
fi
if wants mvl; then
  process "5. mvl --text \"xin chaof\"  |  peer: /bin/true" "$mvl" --text "xin chaof" -- /bin/true
fi
