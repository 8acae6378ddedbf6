#!/usr/bin/env bash
# Runs one program with its standard input and output opened on the given
# paths (a directory, /dev/full), in an empty scratch folder, and requires that
# it fails as the programs here fail: a status from 1 to 125 (no signal, no
# crash) and exactly one line on standard error, matching MESSAGE (an
# extended regular expression).
#   failed_io.sh STDIN STDOUT MESSAGE PROGRAM [ARGS...]
set -u
stdin=$1 stdout=$2 message=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
(cd "$work/run" && exec "$@") < "$stdin" > "$stdout" 2> "$work/err"
status=$?
fail=0
if (( status < 1 || status > 125 )); then
  echo "status $status, expected 1 to 125"
  fail=1
fi
lines=$(wc -l < "$work/err")
first=$(head -n 1 "$work/err")
if [[ $lines -ne 1 || -n $(tail -c 1 "$work/err") ]]; then
  echo "standard error holds $lines lines, expected one:"
  fail=1
elif ! [[ $first =~ $message ]]; then
  echo "message does not match /$message/:"
  fail=1
fi
(( fail )) && cat "$work/err"
exit $fail
