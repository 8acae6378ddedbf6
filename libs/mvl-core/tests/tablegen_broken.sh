#!/bin/sh
# The charset table generator: a broken document stops it (and so the build)
# with "charsets.json hỏng" and writes nothing; a valid one is written out.
#   tablegen_broken.sh CHARSET_TABLEGEN
set -u
gen=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "$1"
  cat "$dir/err" 2>/dev/null
  exit 1
}

for doc in '{"charsets": {' '' '{"charsets": {}} x'; do
  printf '%s' "$doc" >"$dir/broken.json"
  if "$gen" "$dir/broken.json" "$dir/out.cc" 2>"$dir/err"; then fail "accepted: $doc"; fi
  grep -q '^charsets.json hỏng' "$dir/err" || fail "unexpected message for: $doc"
  [ ! -e "$dir/out.cc" ] || fail "output written for: $doc"
done

printf '{"charsets": {"x": {"name": "X", "map": {"\303\240": "a"}}}}' >"$dir/ok.json"
"$gen" "$dir/ok.json" "$dir/out.cc" 2>"$dir/err" || fail "valid document refused"
grep -q '{0xE0, std::string_view("a", 1)}' "$dir/out.cc" || fail "letter missing from the output"
