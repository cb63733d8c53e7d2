#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every program answers -h, --help and --version on standard output with status 0, before
# any prompt, also when the reader of its output has gone; every other argument changes
# nothing of the run but a line of its own on standard error.
#
#   options_test.sh SOURCE_DIR PROGRAMS_FILE SUITE_VERSION FAKECLOCK ['EMULATOR WORDS']
#
# PROGRAMS_FILE has a line per program: name, path, own ending (tab-separated).  Every
# program is started by the tests' launcher, tests/support/with_clock.
set -u
source_dir=$1
programs_file=$2
suite_version=$3
fakeclock=$4
emulator=${5:-}
with_clock=$source_dir/tests/support/with_clock
failed=0
fail() {
  echo "$*"
  failed=1
}

# A plain run of each program: enough answers for every question, the clock fixed.
answers='1 1 1 1\n1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1\n'
run() { "$with_clock" -c 12345 -s "$fakeclock" -e "$emulator" "$@"; }

# The status of the command with its standard output a pipe whose reader has gone.
without_reader() {
  python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w))' "$with_clock" -e "$emulator" "$@"
}

while IFS=$'\t' read -r name path _; do
  summary=$(sed -n 's/^\.Nd //p' "$source_dir/$name/$name.1")
  for option in --help -h; do
    help=$(run "$path" $option < /dev/null 2> "$TMPDIR/err")
    status=$?
    [ $status -eq 0 ] || fail "$name $option: status $status"
    [ ! -s "$TMPDIR/err" ] || fail "$name $option wrote on standard error: $(cat "$TMPDIR/err")"
    [ "$(head -n 1 <<< "$help")" = "Usage: $name [-h | --help | --version]" ] ||
      fail "$name $option begins:"$'\n'"$help"
    [ "$(sed -n 2p <<< "$help")" = "$name: $summary." ] || fail "$name $option, line 2:"$'\n'"$help"
    grep -q "reads the answers from standard input" <<< "$help" || fail "$name $option:"$'\n'"$help"
    grep -q "Manual page: man $name\$" <<< "$help" || fail "$name $option:"$'\n'"$help"
  done

  version=$(run "$path" --version < /dev/null)
  status=$?
  [ $status -eq 0 ] || fail "$name --version: status $status"
  [ "$version" = "$name (neurodemos $suite_version)" ] || fail "$name --version: $version"

  without_reader "$path" --help 2> "$TMPDIR/err"
  status=$?
  [ $status -eq 0 ] || fail "$name --help to a pipe without reader: status $status"
  [ ! -s "$TMPDIR/err" ] || fail "$name --help to a pipe without reader: $(cat "$TMPDIR/err")"

  # Any other argument changes nothing but a note on standard error, one line each, with a
  # control character shown as "?".
  printf "$answers" | run "$path" > "$TMPDIR/plain.out" 2> "$TMPDIR/plain.err"
  plain_status=$?
  printf "$answers" | run "$path" -x --helpme $'\033[2J' > "$TMPDIR/other.out" 2> "$TMPDIR/other.err"
  other_status=$?
  [ $plain_status -eq $other_status ] || fail "$name with other arguments: status $other_status"
  cmp -s "$TMPDIR/plain.out" "$TMPDIR/other.out" ||
    fail "$name with other arguments printed:"$'\n'"$(cat "$TMPDIR/other.out")"
  note=": the answers are read from standard input, as in $name < answers.txt"
  {
    echo "$name: ignoring '-x'$note"
    echo "$name: ignoring '--helpme'$note"
    echo "$name: ignoring '?[2J'$note"
    cat "$TMPDIR/plain.err"
  } > "$TMPDIR/expected.err"
  cmp -s "$TMPDIR/expected.err" "$TMPDIR/other.err" ||
    fail "$name with other arguments wrote on standard error:"$'\n'"$(cat "$TMPDIR/other.err")"
  grep -q "^Usage" "$TMPDIR/plain.out" && fail "$name without arguments printed its usage"
done < "$programs_file"
exit $failed
