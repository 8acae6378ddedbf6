#!/bin/sh
# Links each relocatable module with the modules below it into a shared object
# that may leave nothing undefined but the C and C++ run times, so no module
# needs one above it or anything outside the set.
#   check_modules.sh <c++ compiler> <extra link flags> <module.o>...   (lowest first)
set -eu
cxx=$1
flags=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
below=""
names=""
for module in "$@"; do
  name=$(basename "$module" .o)
  # shellcheck disable=SC2086 # the flags and the module list split on spaces
  if "$cxx" -shared $flags -o "$tmp/$name.so" $below "$module" -Wl,--no-undefined 2>"$tmp/$name.err"; then
    echo "$name: links with${names:- no other module}"
  else
    echo "$name: does not link with the modules below it:"
    cat "$tmp/$name.err"
    status=1
  fi
  below="$below $module"
  names="$names $name"
done
exit $status
