#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and uses the library from
# there as a front-end author would: the installed files are exactly the
# delivered ones, and the example front end and the README's program compile
# through pkg-config alone, type Vietnamese, and need at run time only the
# library and the C library (with the loader and the vDSO).
#   install_test.sh CMAKE BUILD_DIR CC VERSION LIBDIR INCLUDEDIR BINDIR EXAMPLE README
set -uo pipefail
cmake=$1 build=$2 cc=$3 version=$4 libdir=$5 includedir=$6 bindir=$7 example=$8 readme=$9
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
status=0
fail() {
  echo "$*"
  status=1
}

if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "cmake --install failed"
  exit 1
fi

expected=$(sort <<EOF
$bindir/marivelle-settings
$bindir/mvl
$bindir/mvl-suggest
$includedir/marivelle.h
$libdir/libmarivelle.so
$libdir/libmarivelle.so.0
$libdir/libmarivelle.so.$version
$libdir/pkgconfig/marivelle.pc
EOF
)
installed=$(cd "$prefix" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
if [[ $installed != "$expected" ]]; then
  fail "installed files differ (< expected, > installed):"
  diff <(echo "$expected") <(echo "$installed")
fi
[[ $(readlink "$prefix/$libdir/libmarivelle.so") == libmarivelle.so.0 ]] ||
  fail "libmarivelle.so does not link to libmarivelle.so.0"
[[ $(readlink "$prefix/$libdir/libmarivelle.so.0") == libmarivelle.so.$version ]] ||
  fail "libmarivelle.so.0 does not link to libmarivelle.so.$version"

# Only what a user sets for a prefix of their own.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
unset PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR CPATH C_INCLUDE_PATH LIBRARY_PATH
read -ra flags <<< "$(pkg-config --cflags --libs marivelle)"
[[ ${flags[*]} == "-I$prefix/$includedir -L$prefix/$libdir -lmarivelle" ]] || fail "pkg-config gives: ${flags[*]}"
[[ $(pkg-config --modversion marivelle) == "$version" ]] || fail "pkg-config version: $(pkg-config --modversion marivelle)"
export LD_LIBRARY_PATH=$(pkg-config --variable=libdir marivelle)

# Only libmarivelle from the prefix, the C library, the loader and the vDSO.
check_ldd() {
  local line
  while read -r line; do
    case $line in
      linux-vdso.so.*|*/ld-linux*|libc.so.6\ =\>*) ;;
      "libmarivelle.so.0 => $prefix/$libdir/libmarivelle.so.0 "*) ;;
      *) fail "$1 needs: $line" ;;
    esac
  done < <(ldd "$1")
}
check_ldd "$prefix/$libdir/libmarivelle.so.$version"

# build NAME SOURCE: compiles SOURCE with nothing but the pkg-config line.
build() {
  if ! "$cc" -std=c11 -Wall -Wextra -Werror "$2" "${flags[@]}" -o "$work/$1" 2> "$work/$1.log"; then
    cat "$work/$1.log"
    fail "$2 does not compile against the installed library"
    return 1
  fi
  check_ldd "$work/$1"
}

# runs NAME EXPECTED ARG...: the program prints EXPECTED and a line feed.
runs() {
  local name=$1 want=$2 got
  shift 2
  got=$("$work/$name" "$@")
  local rc=$?
  [[ $rc -eq 0 && $got == "$want" ]] || fail "$name $*: status $rc, printed '$got', expected '$want'"
}

if build minimal_front_end "$example"; then
  runs minimal_front_end "việt Nam "
  runs minimal_front_end "việt" v i e e t j
fi

awk '/^### Using libmarivelle from C$/ { section = 1 }
     section && /^```c$/ { code = 1; next }
     code && /^```$/ { exit }
     code' "$readme" > "$work/type_word.c"
if [[ ! -s $work/type_word.c ]]; then
  fail "no C program under \"Using libmarivelle from C\" in $readme"
elif build type_word "$work/type_word.c"; then
  runs type_word "việt"
  runs type_word "tiếng việt" "tieengs vieejt"
fi

(( status == 0 )) && echo "installed $(wc -l <<< "$installed") files; both programs type through the installed library"
exit $status
