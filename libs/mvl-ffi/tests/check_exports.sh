#!/bin/sh
# Checks the shared library's interface: the dynamic symbols it defines are
# exactly the committed list, its soname is libmarivelle.so.0, and it needs
# nothing beyond the C library, libm and libgcc_s (plus the sanitizer run
# times in a sanitized build).
#   check_exports.sh <library> <symbols file> <plain|sanitized>
set -eu
lib=$1
list=$2
mode=$3
status=0

actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort)
expected=$(grep -v '^$' "$list" | sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from $list (< expected, > actual):"
  tmp=$(mktemp -d)
  echo "$expected" >"$tmp/expected"
  echo "$actual" >"$tmp/actual"
  diff "$tmp/expected" "$tmp/actual" || true
  rm -rf "$tmp"
  status=1
fi

soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libmarivelle.so.0" ]; then
  echo "soname is '$soname', expected libmarivelle.so.0"
  status=1
fi

# ld-linux-x86-64.so.2 is glibc's own loader, which provides __tls_get_addr for
# the thread-local data of the statically linked C++ run time.
allowed="libc.so.6 libm.so.6 libgcc_s.so.1 ld-linux-x86-64.so.2"
if [ "$mode" = sanitized ]; then
  allowed="$allowed libasan.so.8 libubsan.so.1 libasan.so.6 libubsan.so.1 libstdc++.so.6"
fi
for needed in $(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case " $allowed " in
    *" $needed "*) ;;
    *) echo "unexpected NEEDED entry: $needed"; status=1 ;;
  esac
done

[ $status -eq 0 ] && echo "$(echo "$expected" | wc -l) exports, soname $soname, NEEDED ok"
exit $status
