#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the suite into a temporary root and checks what lands there: each program that
# was built in bin/ with its compressed manual page in share/man/man1/, nothing else in
# either, the copyright file and the compressed changelog in share/doc/neurodemos/, a page
# that renders, and an installed program that runs.
#
#   install_test.sh destdir BUILD_DIR CMAKE VERSION PROGRAM...
#       `cmake --install` with DESTDIR, once under a prefix given on its command line and
#       once under the prefix the build was configured with.
#   install_test.sh package BUILD_DIR CPACK VERSION PROGRAM...
#       the Debian package that cpack makes, unpacked with dpkg-deb -x: its control fields,
#       its files under /usr, and a program run from there.
set -u
mode=$1
build=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
shift 2
skip=77
if [ "$mode" = destdir ]; then
  cmake=$1
  version=$2
  shift 2
elif [ "$mode" = package ]; then
  cpack=$1
  version=$2
  shift 2
  if ! command -v dpkg-deb > /dev/null; then
    echo "dpkg-deb is not installed: the package is not checked"
    exit $skip
  fi
fi
programs=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

# check_tree PREFIX_DIR: the programs and their pages, and nothing more.
check_tree() {
  local dir=$1 program
  for program in "${programs[@]}"; do
    [ -x "$dir/bin/$program" ] || fail "$dir/bin/$program is missing"
    [ -f "$dir/share/man/man1/$program.1.gz" ] || fail "$dir/share/man/man1/$program.1.gz is missing"
    cmp -s <(gzip -dc "$dir/share/man/man1/$program.1.gz") \
      <(sed "s/^\.Os\$/.Os neurodemos $version/" "$source_dir/$program/$program.1") ||
      fail "$dir/share/man/man1/$program.1.gz is not $program/$program.1 with the version"
  done
  [ "$(ls "$dir/share/doc/neurodemos" 2>&1)" = "$(printf 'changelog.gz\ncopyright')" ] ||
    fail "$dir/share/doc/neurodemos holds:" $(ls "$dir/share/doc/neurodemos" 2>&1)
  gzip -dc "$dir/share/doc/neurodemos/changelog.gz" | head -n 1 | grep -q "^neurodemos (" ||
    fail "the changelog does not begin with the package's name and version"
  [ "$(ls "$dir/bin" 2>&1 | sort)" = "$(printf '%s\n' "${programs[@]}" | sort)" ] ||
    fail "$dir/bin holds:" $(ls "$dir/bin" 2>&1)
  [ "$(ls "$dir/share/man/man1" 2>&1 | sort)" = "$(printf '%s.1.gz\n' "${programs[@]}" | sort)" ] ||
    fail "$dir/share/man/man1 holds:" $(ls "$dir/share/man/man1" 2>&1)
}

# check_run PREFIX_DIR: the installed threshold unit with weights 1 and 1 and the threshold
# 1.5 computes "and": its truth table ends the output.
check_run() {
  local tlunit=$1/bin/tlunit
  [ -x "$tlunit" ] || return 0
  local expected='       0           0          0
       0           1          0
       1           0          0
       1           1          1'
  local output
  output=$(echo "1 1 1.5" | "$tlunit") || fail "$tlunit exited with status $?"
  [ "$(tail -n 4 <<< "$output")" = "$expected" ] ||
    fail "$tlunit printed:"$'\n'"$output"
}

# check_page PREFIX_DIR: an installed page renders, with its name line.
check_page() {
  local program=${programs[0]:-}
  [ -n "$program" ] || return 0
  local page=$1/share/man/man1/$program.1.gz rendered
  if command -v mandoc > /dev/null; then
    rendered=$(gzip -dc "$page" | mandoc -Tascii | sed 's/.\x08//g')
  elif command -v man > /dev/null; then
    rendered=$(MANWIDTH=80 man -l "$page" 2> /dev/null | sed 's/.\x08//g')
  else
    echo "neither mandoc nor man is installed: the installed page is not rendered"
    return 0
  fi
  grep -q "^ *$program [-–] " <<< "$rendered" || fail "$page renders as:"$'\n'"$rendered"
}

case $mode in
destdir)
  DESTDIR=$work/given "$cmake" --install "$build" --prefix /opt/neurodemos > "$work/log" 2>&1 ||
    fail "install with --prefix failed:"$'\n'"$(cat "$work/log")"
  [ "$(ls "$work/given")" = opt ] || fail "the install wrote outside its prefix:" $(ls "$work/given")
  check_tree "$work/given/opt/neurodemos"
  check_run "$work/given/opt/neurodemos"
  check_page "$work/given/opt/neurodemos"

  prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  DESTDIR=$work/configured "$cmake" --install "$build" > "$work/log" 2>&1 ||
    fail "install under the configured prefix failed:"$'\n'"$(cat "$work/log")"
  check_tree "$work/configured$prefix"
  ;;
package)
  "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/log" 2>&1 ||
    fail "cpack failed:"$'\n'"$(cat "$work/log")"
  debs=("$work"/out/*.deb)
  if [ ! -f "${debs[0]}" ] || [ ${#debs[@]} -ne 1 ]; then
    fail "cpack made no single .deb:" $(ls "$work/out")
    exit 1
  fi
  deb=${debs[0]}
  [ "$(dpkg-deb -f "$deb" Package)" = neurodemos ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description field"
  grep -q '\blibc6\b' <<< "$(dpkg-deb -f "$deb" Depends)" ||
    fail "Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
  [ "$(ls "$work/root")" = usr ] || fail "the package holds files outside /usr:" $(ls "$work/root")
  check_tree "$work/root/usr"
  check_run "$work/root/usr"
  check_page "$work/root/usr"
  # Debian's own checker: no error and no warning.
  if command -v lintian > /dev/null; then
    lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
      fail "lintian reports:"$'\n'"$(grep -v '^running with root' "$work/lintian")"
  else
    echo "lintian is not installed: the package is not checked by it"
  fi
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
exit $failed
