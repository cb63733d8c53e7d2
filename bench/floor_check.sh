#!/bin/sh
# SPDX-License-Identifier: MIT
# xornet and its floor (xornet_floor.cpp) write the same bytes, with the clock fixed: on the
# runs that bench/run.sh measures, a short one, and one that stops on its error bound.
#
#   floor_check.sh XORNET XORNET_FLOOR FAKECLOCK_LIBRARY
set -eu
program=$1 floor=$2 stand_in=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for answers in "1 32767" "0 32767" "1 0" "0.5 7" "25 32767"; do
  for clock in 1 1234567; do
    printf '%s\n' $answers > "$work/in"
    FAKE_CLOCK=$clock LD_PRELOAD=$stand_in "$program" < "$work/in" > "$work/program" 2>&1
    FAKE_CLOCK=$clock LD_PRELOAD=$stand_in "$floor" < "$work/in" > "$work/floor" 2>&1
    if ! cmp "$work/program" "$work/floor"; then
      echo "xornet and its floor differ on the answers $answers, clock $clock"
      exit 1
    fi
  done
done
echo "xornet and its floor write the same bytes"
