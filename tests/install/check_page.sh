#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the manual page of one program: mandoc finds nothing to report in it, it names its
# program, it has the sections every page of the suite carries, each page it refers to is
# one of the suite's or faketime(1), and the page of a program that draws random numbers
# tells how to replay a run with a fixed clock.
#
# usage: check_page.sh SOURCE_DIR PROGRAM [draws]
set -u
source_dir=$1
program=$2
draws=${3:-}
page=$source_dir/$program/$program.1
skip=77

if ! command -v mandoc > /dev/null; then
  echo "mandoc is not installed: the page is not checked"
  exit $skip
fi
failed=0
fail() {
  echo "$page: $*"
  failed=1
}

[ -f "$page" ] || { echo "$page: no such page"; exit 1; }

# Whether a referenced manual is installed depends on the machine, not on the page; that
# note is left out here and the references are checked below instead.
report=$(mandoc -Tlint "$page" 2>&1 | grep -v -e 'referenced manual not found' -e 'mandoc.db')
[ -z "$report" ] || fail "mandoc reports:"$'\n'"$report"

grep -qx "\.Dt ${program^^} 1" "$page" || fail "no .Dt ${program^^} 1"
grep -qx "\.Nm $program" "$page" || fail "no .Nm $program"
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES DIAGNOSTICS; do
  grep -qx "\.Sh $section" "$page" || fail "no section $section"
done

while read -r name; do
  [ "$name" = faketime ] || [ -f "$source_dir/$name/$name.1" ] ||
    fail "refers to $name(1), which is not a page of the suite"
done < <(sed -n 's/^\.Xr \([a-z]*\) 1.*/\1/p' "$page")

if [ "$draws" = draws ]; then
  grep -qF "FAKETIME_FMT=%s faketime -f 12345 $program" "$page" ||
    fail "does not tell how to replay a run with faketime"
  grep -q "low 16 bits" "$page" || fail "does not tell how the clock seeds the program"
fi

# The page renders as text, with its name line first under NAME.
rendered=$(mandoc -Tascii "$page" | sed "s/.\x08//g")
grep -q "^ *$program - " <<< "$rendered" || fail "renders without its name line"

exit $failed
