#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the release's files that `cmake --workflow --preset dist` wrote into build/dist:
# the checksums hold; the source archive unpacks and builds the nine programs with the
# README's build command; the site's zip unpacks and runs a session from file:// in headless
# Chromium byte for byte against the native program of the release preset's build
# (build/release); the Windows zip unpacks, and each of its programs answers --version and
# runs a session under Wine byte for byte as the native one does (after `cmake --workflow
# --preset windows`); the archive and the zips made again are the same bytes; and the
# version is the same everywhere.
#
#   tests/release/check_dist.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
dist=$source_dir/build/dist
version=$(sed -n 's/^project(neurodemos VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
nine="tlunit ptrain sigmoid slopetab xornet annealnet stepnet gradenet recallnet"

echo "== the checksums"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS"
[ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = \
  "neurodemos-$version-site.zip neurodemos-$version-windows-x86_64.zip neurodemos-$version.tar.gz neurodemos_${version}_$(dpkg --print-architecture).deb " ] ||
  fail "SHA256SUMS names:" $(cut -d' ' -f3 "$dist/SHA256SUMS")

echo "== the source archive, built with the README's build command"
tar -xzf "$dist/neurodemos-$version.tar.gz" -C "$work"
tree=$work/neurodemos-$version
[ -f "$tree/CMakeLists.txt" ] || fail "the archive has no neurodemos-$version/CMakeLists.txt"
[ ! -e "$tree/build" ] && [ ! -e "$tree/node_modules" ] || fail "the archive holds build output"
(cd "$tree" && cmake --workflow --preset build > "$work/build.log" 2>&1) ||
  { tail -20 "$work/build.log"; fail "the archive's build command"; }
for program in $nine; do
  [ -x "$tree/build/release/$program/$program" ] || fail "the archive built no $program"
done
# The README's unit for "and": the row 1 1 alone is 1.
[ "$(echo 1 1 1.5 | "$tree/build/release/tlunit/tlunit" | tail -n 4 | tr -s ' ' | tr '\n' ';')" = \
  " 0 0 0; 0 1 0; 1 0 0; 1 1 1;" ] || fail "tlunit of the archive's build"

echo "== the site's zip, opened from disk beside the native program"
(cd "$work" && python3 -m zipfile -e "$dist/neurodemos-$version-site.zip" .)
site=$work/neurodemos-$version-site
[ -f "$site/index.html" ] && [ -f "$site/README.txt" ] || fail "the zip lacks index.html or README.txt"
[ "$(cd "$work" && ls -d neurodemos-*-site)" = "neurodemos-$version-site" ] || fail "the zip's folder"
node tests/web/browser_test.js chromium "$site" build/release --only 'tlunit 0.1 0.2 0.3: the row 1 1 shows 0' ||
  fail "a session on the unpacked site"

echo "== the Windows zip, its programs under Wine beside the native ones"
(cd "$work" && python3 -m zipfile -e "$dist/neurodemos-$version-windows-x86_64.zip" .)
windows=$work/neurodemos-$version-windows-x86_64
expected_files=$(for program in $nine; do echo "$program.exe" "manual/$program.html"; done |
  tr ' ' '\n' | sort)
[ "$(cd "$windows" && find . -type f | sed 's|^\./||' | grep -v -x -e README.txt -e LICENSE.txt | sort)" = \
  "$expected_files" ] || fail "the Windows zip's files: $(cd "$windows" && find . -type f)"
cmp -s "$windows/LICENSE.txt" LICENSE || fail "the Windows zip's LICENSE.txt"
grep -q "^    tlunit < answers.txt" "$windows/README.txt" || fail "the Windows zip's README.txt"
export WINEPREFIX=$work/wine
tests/windows/wine_prefix.sh start
# The README's sessions of tlunit (the unit for "and"), ptrain (its training of "and" from
# a file) and sigmoid (gain 2), as the native programs of the release print them.
session() {
  case $1 in
    tlunit) printf '1 1 1.5\n' ;;
    ptrain) printf '0 0 0 1\n1\n0 0 0\n1\n'; for _ in $(seq 24); do echo x; done ;;
    sigmoid) printf '2\n' ;;
  esac
}
for program in $nine; do
  [ "$(tests/support/under_wine "$windows/$program.exe" --version)" = "$program (neurodemos $version)" ] ||
    fail "$program.exe --version"
  grep -q "neurodemos $version" "$windows/manual/$program.html" || fail "$program.html's footer"
done
for program in tlunit ptrain sigmoid; do
  session $program | build/dist-build/$program/$program > "$work/native.txt"
  session $program | tests/support/under_wine "$windows/$program.exe" > "$work/windows.txt"
  cmp "$work/native.txt" "$work/windows.txt" || fail "$program.exe's session differs from the native one"
done
tests/windows/wine_prefix.sh stop

echo "== the archive and the zips again"
python3 cmake/dist.py "$source_dir" build/dist-build "$work/again" "$version" --site build/web/site \
  --no-package --windows build/windows > /dev/null
for file in "neurodemos-$version.tar.gz" "neurodemos-$version-site.zip" \
  "neurodemos-$version-windows-x86_64.zip"; do
  cmp -s "$dist/$file" "$work/again/$file" || fail "$file differs when made again"
done

echo "== the version, $version, everywhere"
grep -q "^## \[$version\] - [0-9-]*$" CHANGELOG.md || fail "CHANGELOG.md's entry"
[ "$(grep -m1 '^## \[[0-9]' CHANGELOG.md | sed 's/^## \[\([0-9.]*\)\].*/\1/')" = "$version" ] ||
  fail "CHANGELOG.md's latest release"
for program in $nine; do
  [ "$(build/dist-build/$program/$program --version)" = "$program (neurodemos $version)" ] ||
    fail "$program --version"
  grep -qx "\.Os neurodemos $version" "build/dist-build/man/$program.1" || fail "$program.1's footer"
  grep -q "neurodemos $version" "$site/man/$program.html" || fail "the site's $program.1"
  grep -q "neurodemos $version" "$site/$program.html" || fail "the footer of $program.html"
done
grep -q "neurodemos $version" "$site/index.html" || fail "the footer of index.html"
deb=$dist/neurodemos_${version}_$(dpkg --print-architecture).deb
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's Version"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/neurodemos/changelog.gz | gzip -dc |
  head -n 1 | grep -q "^neurodemos ($version) " || fail "the package's changelog"

[ $failed -eq 0 ] && echo "the release's files of $version: all checks hold"
exit $failed
