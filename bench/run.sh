#!/usr/bin/env bash
# Figures of what the suite costs; nothing here passes or fails on a figure.
#
#   bench/run.sh [build folder]        (default build/release)
#
# 1. common_bench: the number reader, the formatter and sig beside strtof, snprintf and an
#    expf-based logistic function, on the same inputs.
# 2. The longest run of each built program, with standard output redirected to a file: the
#    best of five wall-clock times, and the bytes written.  Beside it, the time that
#    write_bytes, linked with the same console layer, takes to write those same bytes one
#    line per call: the run's cost over its writing.  The goal for xornet's 32767 passes is
#    a ratio below 2.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
[[ "$build" = /* ]] || build="$root/$build"
work="$(mktemp -d /tmp/bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

if [ ! -x "$build/bench/common_bench" ]; then
  echo "bench: $build/bench/common_bench is missing (Google Benchmark: libbenchmark-dev)" >&2
  exit 2
fi

echo "== the shared layer beside the C library"
"$build/bench/common_bench" --benchmark_min_time=0.2 2> /dev/null |
  grep -E '^(Benchmark|-|read|c_|format|sig)' || true

# The input of each program's longest run: the most passes, patterns or updates that its
# dialogue allows, or, where every run is the same length, a plain one.
longest_input() {
  case "$1" in
    tlunit) printf '1 1 1.5\n' ;;
    ptrain)  # exclusive or never converges: 10000 patterns, one key each, then the end
      printf '0 1 1 0\n1\n0 0 0 1\n'
      for ((k = 0; k < 10000; k++)); do printf 'k\n'; done ;;
    sigmoid) printf '200\n' ;;             # three exp messages too
    slopetab) printf -- '-1000\n' ;;       # an exp message before every row
    xornet) printf '0\n32767\n' ;;         # no weight moves: mse stays high, all passes run
    annealnet | stepnet | gradenet) printf '12 13.6 16 23.1\n9 8 7 6\n1 2 3 4\n5 5 5 5\n' ;;
    recallnet)  # entries so large that no state is stable: the run stops at its bound
      printf '0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n' ;;
    *) printf '1\n' ;;
  esac
}

# Best of five wall-clock times of a command on the input file, in seconds, with its output
# to $work/out.
best_time() {
  local input="$1" best=""
  shift
  for ((n = 0; n < 5; n++)); do
    local start end
    start=$(date +%s%N)
    "$@" < "$input" > "$work/out" 2> /dev/null || true
    end=$(date +%s%N)
    local t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# The same clock for every run, where the test suite's stand-in is built.
clock=(FAKE_CLOCK=1)
[ -f "$build/tests/libfakeclock.so" ] && clock+=(LD_PRELOAD="$build/tests/libfakeclock.so")

echo
echo "== the longest run of each program, output redirected (best of 5)"
printf '%-10s %12s %10s %10s %8s\n' program bytes run_s write_s ratio
while IFS=$'\t' read -r name path _; do
  longest_input "$name" > "$work/$name.in"
  run=$(best_time "$work/$name.in" env "${clock[@]}" "$path")
  cp "$work/out" "$work/$name.out"
  bytes=$(wc -c < "$work/$name.out")
  write=$(best_time /dev/null env "${clock[@]}" "$build/bench/write_bytes" "$work/$name.out")
  ratio=$(awk -v a="$run" -v b="$write" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-10s %12s %10s %10s %8s\n' "$name" "$bytes" "$run" "$write" "$ratio"
  if [ "$name" = xornet ]; then
    goal=$(awk -v r="$ratio" 'BEGIN { print (r < 2) ? "met" : "missed" }')
    echo "           (goal for xornet: a ratio below 2; $goal)"
  fi
done < "$build/programs.txt"
