#!/usr/bin/env bash
# The mvl binary may need at run time only the C library (with its loader),
# libm and libgcc_s.
set -euo pipefail
mvl=$1
needed=$(readelf -d "$mvl" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "NEEDED: $needed"
status=0
for lib in $needed; do
  case $lib in
    libc.so.*|libm.so.*|libgcc_s.so.*|ld-linux-*.so.*) ;;
    *) echo "unexpected run-time library: $lib"; status=1 ;;
  esac
done
# ldd resolves the same set transitively; nothing beyond the loader may appear.
while read -r line; do
  case $line in
    linux-vdso.so*|*ld-linux*|libc.so.*|libm.so.*|libgcc_s.so.*) ;;
    *) echo "unexpected in ldd: $line"; status=1 ;;
  esac
done < <(ldd "$mvl")
exit $status
