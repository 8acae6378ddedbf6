#!/usr/bin/env bash
# Two imports into one configuration file at the same moment, round after
# round. Both must succeed, one after the other: the file then holds the import
# that came second, and its backup the file as the second found it, which is
# the import that came first.
set -u
bin=$(realpath "$1")
rounds=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf '{"macros":{"orig":"gốc"}}\n' > original.json
printf '{"macros":{"a":"A"}}\n' > a.json
printf '{"macros":{"b":"B"},"spell_check":false}\n' > b.json
# What each import alone makes of the file.
for x in a b; do
  cp original.json config.json
  "$bin" --config config.json --import $x.json > /dev/null || exit 1
  cp config.json after-$x.json
done

mkfifo go
exec 3<> go  # kept open, so that opening the FIFO never waits
failed=0
for ((round = 1; round <= rounds; round++)); do
  cp original.json config.json
  rm -f config.json.bak
  # Both wait for a byte of the FIFO and start together.
  (read -r -n 1 < go; exec "$bin" --config config.json --import a.json > out-a 2>&1) &
  pid_a=$!
  (read -r -n 1 < go; exec "$bin" --config config.json --import b.json > out-b 2>&1) &
  pid_b=$!
  printf 'ab' >&3
  wait $pid_a; rc_a=$?
  wait $pid_b; rc_b=$?
  if ((rc_a != 0 || rc_b != 0)); then
    echo "round $round: exit codes $rc_a and $rc_b"; cat out-a out-b; failed=1; continue
  fi
  if cmp -s config.json after-a.json; then first=b
  elif cmp -s config.json after-b.json; then first=a
  else echo "round $round: the file holds neither import"; failed=1; continue
  fi
  if ! cmp -s config.json.bak after-$first.json; then
    echo "round $round: the backup is not the file as the second import found it"; failed=1
  fi
done
exit $failed
