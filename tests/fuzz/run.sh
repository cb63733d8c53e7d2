#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bounded fuzz run: the number reader and the formatter under libFuzzer, then every
# built program under AFL++ on arbitrary standard input, each for a few seconds.
#
#   tests/fuzz/run.sh [seconds per in-process target] [seconds per program]
#
# Needs the asan preset built (cmake --workflow --preset test-asan); builds the afl preset
# itself.  Where afl-fuzz is missing the programs get seeded random input instead.  Every
# input that AFL++ kept is then run again through program_check, which checks how the run
# ended (status, standard error), not only that it did not crash.  A failing input is left
# in the work folder named at the end: keep it under tests/fuzz/inputs/<target>/, where the
# ordinary tests run it from then on.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
asan="$root/build/asan"
inprocess_seconds="${1:-12}"
program_seconds="${2:-4}"
work="$(mktemp -d /tmp/fuzz.XXXXXX)"

# Each target's outcome, counted once and said: `outcome passed TEXT`, or `outcome failed
# TEXT [LOG]`, which also shows the first lines of the log.
passed=0
failed=0
outcome() {
  if [ "$1" = passed ]; then
    echo "fuzz: $2"
    passed=$((passed + 1))
  else
    echo "fuzz: $2" >&2
    [ -z "${3:-}" ] || head -40 "$3" >&2
    failed=$((failed + 1))
  fi
}

# A sanitizer report ends a program by SIGABRT, never with an exit status of its own.
sanitizer_options=(ASAN_OPTIONS="abort_on_error=1:detect_leaks=1" UBSAN_OPTIONS="abort_on_error=1:print_stacktrace=1")

for tool in "$asan/tests/fuzz/numread_fuzzer" "$asan/tests/fuzz/program_check"; do
  if [ ! -x "$tool" ]; then
    echo "fuzz: $tool is missing; build the asan preset first" >&2
    exit 2
  fi
done

# ---- The number reader and the formatter, in process ----------------------------------
for target in numread format; do
  mkdir -p "$work/$target"
  dict=()
  [ -f "$root/tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  if env "${sanitizer_options[@]}" "$asan/tests/fuzz/${target}_fuzzer" -max_total_time="$inprocess_seconds" -max_len=512 \
      -timeout=10 "${dict[@]}" -artifact_prefix="$work/$target-" \
      "$work/$target" "$root/tests/fuzz/inputs/$target" > "$work/$target.log" 2>&1; then
    outcome passed "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/$target.log")"
  else
    grep -v '^#\|^INFO' "$work/$target.log" > "$work/$target-report.log" || true
    outcome failed "$target FAILED; the input is in $work/$target-*" "$work/$target-report.log"
  fi
done

# ---- Whole programs on arbitrary standard input ----------------------------------------
# The programs of the asan build: name, path, own ending.
mapfile -t programs < "$asan/programs.txt"
check_program() {  # name path ending [program_check arguments...]
  local name="$1" path="$2" ending="$3"
  shift 3
  local args=(--program "$path")
  [ -n "$ending" ] && args+=(--ending "$ending")
  (cd "$work" && env "${sanitizer_options[@]}" "$asan/tests/fuzz/program_check" "${args[@]}" "$@")
}

if command -v afl-fuzz > /dev/null; then
  cmake --preset afl > "$work/afl-build.log" 2>&1 && cmake --build --preset afl >> "$work/afl-build.log" 2>&1 ||
    { echo "fuzz: the afl build failed:" >&2; tail -30 "$work/afl-build.log" >&2; exit 1; }
  export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
  export AFL_PRELOAD="$asan/tests/libfakeclock.so" FAKE_CLOCK=1
  unset ASAN_OPTIONS UBSAN_OPTIONS  # afl-fuzz sets its own, which abort on every report
  for line in "${programs[@]}"; do
    IFS=$'\t' read -r name path ending <<< "$line"
    seeds="$root/tests/fuzz/inputs/$name"
    if [ -z "$(ls -A "$seeds" 2> /dev/null)" ]; then
      seeds="$work/$name-seeds"
      mkdir -p "$seeds"
      printf '1\n' > "$seeds/one"
    fi
    out="$work/afl-$name"
    afl-fuzz -V "$program_seconds" -i "$seeds" -o "$out" -t 10000 -m none \
      -- "$root/build/afl/$(realpath --relative-to="$asan" "$path")" > "$work/afl-$name.log" 2>&1 || true
    found=$(find "$out/default/crashes" "$out/default/hangs" -type f -name 'id:*' 2> /dev/null | wc -l)
    queue=$(find "$out/default/queue" -maxdepth 1 -type f -name 'id:*' 2> /dev/null | wc -l)
    if [ "$queue" -eq 0 ]; then
      tail -20 "$work/afl-$name.log" > "$work/afl-$name-end.log"
      outcome failed "$name: afl-fuzz did not run:" "$work/afl-$name-end.log"
      continue
    fi
    # Every input kept, and every crash or hang, replayed with the checks of how a run ends.
    if ! check_program "$name" "$path" "$ending" "$out/default/queue" "$out/default/crashes" \
        "$out/default/hangs" > "$work/check-$name.log" 2>&1; then
      outcome failed "$name FAILED the checks of its ends:" "$work/check-$name.log"
    elif [ "$found" -ne 0 ]; then
      outcome failed "$name FAILED: crashes or hangs in $out/default/{crashes,hangs}"
    else
      outcome passed "$name: $queue inputs kept by afl-fuzz, $(tail -1 "$work/check-$name.log")"
    fi
  done
else
  echo "fuzz: afl-fuzz is not installed; seeded random input instead"
  for line in "${programs[@]}"; do
    IFS=$'\t' read -r name path ending <<< "$line"
    if check_program "$name" "$path" "$ending" --random 1000 --seed "$(date +%s)" > "$work/check-$name.log" 2>&1; then
      outcome passed "$(tail -1 "$work/check-$name.log")"
    else
      outcome failed "$name FAILED:" "$work/check-$name.log"
    fi
  done
fi

if [ "$failed" -eq 0 ]; then
  rm -rf "$work"
else
  echo "fuzz: the logs and failing inputs are in $work"
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
