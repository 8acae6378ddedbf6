#!/usr/bin/env bash
# Runs tests of a build tree again and again on a few cores kept busy by
# spinning loops, as a loaded CI machine runs them, and prints how often each
# one ran and failed. By default it takes the tests that start other
# processes: those run through a shell, a script or xvfb-run, and test
# programs that start programs themselves (they call posix_spawn, popen or
# system); -a takes every test. Each round is one ctest run over all of them,
# JOBS at a time, so the tests also compete with each other.
#
#   scripts/stress-tests.sh [options] BUILD_DIR
#     -c CORES   the cores to run on, as taskset takes them (default 0,1)
#     -b LOOPS   busy loops spinning on those cores (default 3)
#     -n ROUNDS  how many times each test runs (default 20)
#     -j JOBS    tests run at once (default: as many as the cores)
#     -R REGEX   only the tests whose names match
#     -E REGEX   not the tests whose names match
#     -a         every test, not only those that start processes
#     -l         list the tests it would run, and run nothing
#     -k DIR     where the output of failing runs is kept (default: a new
#                folder under ${TMPDIR:-/tmp}, named at the end)
#
# Example: the tray tests, 100 times on cores 6 and 7 beside three loops:
#   scripts/stress-tests.sh -c 6,7 -n 100 -R tray build/release
# The exit status is 1 when any run failed.
set -uo pipefail

usage() {
  sed -n '/^#   scripts/,/^# The exit/p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

cores=0,1 loops=3 rounds=20 jobs='' all=0 list_only=0 keep=''
filters=()
while getopts c:b:n:j:R:E:alk:h opt; do
  case $opt in
    c) cores=$OPTARG ;;
    b) loops=$OPTARG ;;
    n) rounds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    R) filters+=(-R "$OPTARG") ;;
    E) filters+=(-E "$OPTARG") ;;
    a) all=1 ;;
    l) list_only=1 ;;
    k) keep=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
(($# == 1)) || usage
build=$(realpath "$1") || exit 2
[[ -f $build/CTestTestfile.cmake ]] || { echo "stress-tests.sh: $1 is not a build tree with tests" >&2; exit 2; }
[[ $loops =~ ^[0-9]+$ && $rounds =~ ^[1-9][0-9]*$ && ${jobs:-1} =~ ^[1-9][0-9]*$ ]] || usage
taskset -c "$cores" true 2>/dev/null || { echo "stress-tests.sh: cannot run on cores '$cores'" >&2; exit 2; }
if [[ -z $jobs ]]; then
  jobs=0
  IFS=, read -ra parts <<< "$cores"
  for part in "${parts[@]}"; do
    if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
      jobs=$((jobs + BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
    else
      jobs=$((jobs + 1))
    fi
  done
fi

# A test starts processes when its command is a shell, a shell script or
# xvfb-run, or a program that imports a function that starts another program.
starts_programs() {
  local program=$1
  case ${program##*/} in
    bash | sh | dash | xvfb-run | *.sh) return 0 ;;
  esac
  nm -D --undefined-only "$program" 2>/dev/null | grep -wE 'posix_spawnp?|popen|system' > /dev/null
}

# ctest -N -V gives "<number>: Test command: <program> <args>" and then
# "  Test #<number>: <name>" for each test.
declare -A name_of checked
numbers=()
while IFS= read -r line; do
  if [[ $line =~ ^([0-9]+):\ Test\ command:\ ?([^ ]*) ]]; then
    number=${BASH_REMATCH[1]} program=${BASH_REMATCH[2]}
    # A test whose program is missing fails to start: it is run, to be counted.
    if ((all)) || [[ -z $program ]]; then
      picked=1
    else
      if [[ -z ${checked[$program]:-} ]]; then
        starts_programs "$program" && checked[$program]=1 || checked[$program]=0
      fi
      picked=${checked[$program]}
    fi
  elif [[ $line =~ ^\ +Test\ +#([0-9]+):\ (.+)$ && ${BASH_REMATCH[1]} == "${number:-}" ]]; then
    ((picked)) && { numbers+=("$number"); name_of[$number]=${BASH_REMATCH[2]}; }
  fi
done < <(ctest --test-dir "$build" -N -V "${filters[@]}")
((${#numbers[@]})) || { echo "stress-tests.sh: no test matches" >&2; exit 2; }
if ((list_only)); then
  for number in "${numbers[@]}"; do echo "${name_of[$number]%%  # GetParam()*}" || exit 1; done
  exit 0
fi

if [[ -z $keep ]]; then
  keep=$(mktemp -d "${TMPDIR:-/tmp}/stress-tests.XXXXXX")
else
  mkdir -p "$keep" || exit 2
fi
list=$keep/tests
(IFS=,; echo "0,0,0,${numbers[*]}") > "$list"

spinners=()
stop_spinners() {
  local pid
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null; done
  spinners=()
}
trap stop_spinners EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < loops; i++)); do
  # A loop that also ends once this script is gone, however it ended.
  taskset -c "$cores" sh -c 'while kill -0 "$1" 2>/dev/null; do i=0; while [ $i -lt 100000 ]; do i=$((i + 1)); done; done' \
    spin "$$" &
  spinners+=($!)
done

echo "${#numbers[@]} tests, $rounds rounds, $jobs at a time on cores $cores beside $loops busy loops"
declare -A runs failures skips
start=$SECONDS
for ((round = 1; round <= rounds; round++)); do
  out=$keep/round-$round.txt
  taskset -c "$cores" ctest --test-dir "$build" -I "$list" -j "$jobs" --output-on-failure > "$out" 2>&1
  # ctest's result line: "3/9 Test #12: NAME ....   Passed    0.05 sec", with
  # "***Failed", "***Timeout", "***Exception: ..." or "***Skipped" instead.
  failed=0 results=0
  while IFS=$'\t' read -r number status; do
    results=$((results + 1))
    case $status in
      Passed) runs[$number]=$((${runs[$number]:-0} + 1)) ;;
      # ctest itself counts any other "Not Run" (a program missing) as failed.
      Skipped | Not\ Run\ \(Disabled\)) skips[$number]=$((${skips[$number]:-0} + 1)) ;;
      *)
        runs[$number]=$((${runs[$number]:-0} + 1))
        failures[$number]=$((${failures[$number]:-0} + 1))
        failed=$((failed + 1))
        ;;
    esac
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#([0-9]+): .* \.+(\*\*\*| +)(.*[^ ]) +[0-9.]+ sec$/\1\t\3/p' "$out")
  if ((failed)); then
    # Each failing test's result line and output, up to ctest's next line.
    awk -v dir="$keep/round-$round" '
      function stop() { if (file) close(file); file = "" }
      /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
        stop()
        if ($0 !~ / Passed +[0-9.]+ sec$/ && $0 !~ /\*\*\*(Skipped|Not Run \(Disabled\))/) {
          number = $3; name = $4
          gsub(/[#:]/, "", number)
          gsub(/[^A-Za-z0-9._-]/, "_", name)
          file = dir "/" number "-" name ".txt"
          system("mkdir -p \"" dir "\"")
        }
      }
      /^ +Start +[0-9]+: / || /^[0-9]+% tests passed/ { stop() }
      file { print > file }' "$out"
    echo "round $round: $failed failed, output in $keep/round-$round/"
  elif ((results != ${#numbers[@]})); then
    echo "round $round: $results results for ${#numbers[@]} tests, ctest's output in $out"
  else
    rm -f "$out"
  fi
done
stop_spinners

total=0 missing=0
printf '\n%-72s %6s %8s %6s\n' test runs failures skips
for number in "${numbers[@]}"; do
  name=${name_of[$number]%%  # GetParam()*}
  printf '%-72s %6d %8d %6d\n' "$name" "${runs[$number]:-0}" "${failures[$number]:-0}" "${skips[$number]:-0}"
  total=$((total + ${failures[$number]:-0}))
  ((${runs[$number]:-0} + ${skips[$number]:-0} == rounds)) || missing=$((missing + 1))
done
echo "$total failed runs of ${#numbers[@]} tests in $rounds rounds, $((SECONDS - start)) s"
if ((missing)); then
  echo "$missing tests gave fewer results than rounds: see ctest's output in $keep"
  total=$((total + missing))
fi
if ((total)); then
  echo "failing runs: $keep"
  exit 1
fi
rm -rf "$keep"
