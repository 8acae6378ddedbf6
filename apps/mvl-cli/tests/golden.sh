#!/usr/bin/env bash
# Runs the mvl binary for one golden case and compares standard output,
# standard error and exit status with the files of the case:
#   <case>.args   one argument per line
#   <case>.stdin  standard input, fed through a pipe (optional; empty when absent)
#   <case>.input  one line naming what standard input is opened on instead of
#                 a pipe: a directory, a device such as /dev/zero
#   <case>.lost   present: standard output takes no writes (open for reading
#                 only), as on a full disk; <case>.out stays empty
#   <case>.out, <case>.err, <case>.code   what the run must give
# Usage: golden.sh [--update] MVL DIR [CASE...]   (all cases of DIR when none
# is named; --update rewrites the files: review them with git diff)
set -u
update=0
if [[ ${1:-} == --update ]]; then update=1; shift; fi
mvl=$1 dir=$2; shift 2
if (( $# == 0 )); then
  set -- $(cd "$dir" && ls *.args | sed 's/\.args$//')
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for case in "$@"; do
  args=()
  while IFS= read -r line || [[ -n $line ]]; do args+=("$line"); done < "$dir/$case.args"
  input=/dev/null
  [[ -f $dir/$case.stdin ]] && input=$dir/$case.stdin
  if [[ -f $dir/$case.input ]]; then
    IFS= read -r opened < "$dir/$case.input"
    "$mvl" "${args[@]}" < "$opened" > "$tmp/out" 2> "$tmp/err"
    echo $? > "$tmp/code"
  elif [[ -f $dir/$case.lost ]]; then
    : > "$tmp/out"
    cat "$input" | "$mvl" "${args[@]}" 1< /dev/null 2> "$tmp/err"
    echo "${PIPESTATUS[1]}" > "$tmp/code"
  else
    cat "$input" | "$mvl" "${args[@]}" > "$tmp/out" 2> "$tmp/err"
    echo "${PIPESTATUS[1]}" > "$tmp/code"
  fi
  for part in out err code; do
    if (( update )); then
      cp "$tmp/$part" "$dir/$case.$part"
    elif ! cmp -s "$tmp/$part" "$dir/$case.$part"; then
      echo "$case: $part differs (expected, actual):"
      diff "$dir/$case.$part" "$tmp/$part" | head -40
      status=1
    fi
  done
done
exit $status
