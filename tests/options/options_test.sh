#!/usr/bin/env bash
# Every program answers --help and --version on standard output with status 0, before any
# prompt, and takes every other argument as no argument at all.
#
#   options_test.sh SOURCE_DIR PROGRAMS_FILE SUITE_VERSION FAKECLOCK [EMULATOR WORD...]
#
# PROGRAMS_FILE has a line per program: name, path, own ending (tab-separated).
set -u
source_dir=$1
programs_file=$2
suite_version=$3
fakeclock=$4
shift 4
emulator=("$@")
failed=0
fail() {
  echo "$*"
  failed=1
}

# A plain run of each program: enough answers for every question, the clock fixed.
answers='1 1 1 1\n1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1\n'
run() {
  if [ ${#emulator[@]} -gt 0 ]; then
    FAKE_CLOCK=12345 "${emulator[@]}" -E LD_PRELOAD="$fakeclock" "$@"
  else
    FAKE_CLOCK=12345 LD_PRELOAD="$fakeclock" "$@"
  fi
}

while IFS=$'\t' read -r name path _; do
  summary=$(sed -n 's/^\.Nd //p' "$source_dir/$name/$name.1")
  help=$(run "$path" --help < /dev/null 2> "$TMPDIR/err")
  status=$?
  [ $status -eq 0 ] || fail "$name --help: status $status"
  [ ! -s "$TMPDIR/err" ] || fail "$name --help wrote on standard error: $(cat "$TMPDIR/err")"
  [ "$(head -n 1 <<< "$help")" = "Usage: $name [--help | --version]" ] ||
    fail "$name --help begins:"$'\n'"$help"
  [ "$(sed -n 2p <<< "$help")" = "$name: $summary." ] || fail "$name --help, line 2:"$'\n'"$help"
  grep -q "reads the answers from standard input" <<< "$help" || fail "$name --help:"$'\n'"$help"
  grep -q "Manual page: man $name\$" <<< "$help" || fail "$name --help:"$'\n'"$help"

  version=$(run "$path" --version < /dev/null)
  status=$?
  [ $status -eq 0 ] || fail "$name --version: status $status"
  [ "$version" = "$name (neurodemos $suite_version)" ] || fail "$name --version: $version"

  # Any other argument changes nothing: the same bytes as a run without one.
  plain=$(printf "$answers" | run "$path" 2>&1; echo "status $?")
  other=$(printf "$answers" | run "$path" -x --helpme extra 2>&1; echo "status $?")
  [ "$plain" = "$other" ] || fail "$name with other arguments printed:"$'\n'"$other"
  grep -q "^Usage" <<< "$plain" && fail "$name without arguments printed its usage"
done < "$programs_file"
exit $failed
