#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Figures of what the suite costs, each beside its floor or its peer.  It prints figures and
# the goals they are read against; it passes or fails on no figure.
#
#   bench/run.sh [build folder] [software-format build folder]
#                                     (default build/release and, where built, build/soft)
#
# Every time is the median of interleaved runs (the peers run in turn, round after round),
# shown with its minimum and maximum:
#  1. common_bench: the number reader beside strtof and strtol, xornet's pass line through
#     the formatter beside snprintf of the same line, sig beside a logistic function of the
#     same arguments through expl (it reports how many floats differ: 0 is the same
#     function).
#  2. The longest run of each program, output redirected to a file, beside its floor: the
#     same bytes, built into a C program, written from memory with 8 KiB write(2) calls.
#  3. Start-up: each program on an empty input, which asks for no computation, beside a C
#     hello world.
#  4. The web pages' figures, where the site is built: bench/web.js.
#  5. Where valgrind is installed, xornet's long runs ("0 32767" and "1 32767") and
#     recallnet's longest run, in the x87 build, the software-format build and beside their
#     floors (xornet's run re-stated plainly, bench/xornet_floor.cpp, and the bytes of each
#     run written from memory): the instructions (callgrind) and the time of the whole
#     process, and the run's marginal cost, the run less the same program on an input that
#     does no work, in instructions and in interleaved time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
absolute() { [[ "$1" = /* ]] && echo "$1" || echo "$root/$1"; }
build="$(absolute "${1:-build/release}")"
soft="$(absolute "${2:-build/soft}")"
cc="${CC:-cc}"
work="$(mktemp -d /tmp/bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
interleave() { python3 "$root/bench/interleave.py" "$@"; }

if [ ! -x "$build/bench/common_bench" ]; then
  echo "bench: $build/bench/common_bench is missing (Google Benchmark: libbenchmark-dev)" >&2
  exit 2
fi

echo "== the shared layer beside its peers (ns a call: median of 7 interleaved repetitions, min to max)"
"$build/bench/common_bench" --benchmark_min_time=0.05 --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2> /dev/null > "$work/common.json"
python3 - "$work/common.json" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    runs.setdefault(b["run_name"], {})[b["aggregate_name"]] = b
def figure(name):
    r = runs[name]
    return r["median"]["real_time"], "%.1f (%.1f to %.1f)" % (r["median"]["real_time"], r["min"]["real_time"], r["max"]["real_time"])
print("%-34s %-24s %-24s %s" % ("", "suite", "peer", "ratio"))
for label, ours, peer in [
    ('"%f" read / strtof', "read_real", "c_strtof"),
    ('"%d" read / strtol', "read_int", "c_strtol"),
    ("xornet's pass line / snprintf", "format_pass_line", "c_snprintf_pass_line"),
    ("sig / expl-based logistic", "sig", "c_expl_logistic"),
]:
    a, ta = figure(ours)
    b, tb = figure(peer)
    print("%-34s %-24s %-24s %.2f" % (label, ta, tb, a / b))
differ = runs["sig"]["median"].get("differing", "?")
print("  floats where sig and the expl-based logistic differ, of 263168 arguments: %s" % int(differ))
a, b = runs["sig"]["median"]["real_time"], runs["c_expl_logistic"]["median"]["real_time"]
print("  goal, sig no slower than the expl-based logistic: %s" % ("met" if a <= b else "not met"))
PY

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

# The same clock for every run, where the test suite's stand-in is built; set here rather
# than through the tests' launcher (tests/support/with_clock), so that no shell's start is
# timed with a run.
clock=(FAKE_CLOCK=1)
[ -f "$build/tests/libfakeclock.so" ] && clock+=(LD_PRELOAD="$build/tests/libfakeclock.so")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
goal() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "not met" }'; }
ms() { awk -v m="$1" -v lo="$2" -v hi="$3" 'BEGIN { printf "%.2f (%.2f to %.2f)", m * 1e3, lo * 1e3, hi * 1e3 }'; }

echo
echo "== the longest run of each program, output to a file, beside writing its bytes from memory"
echo "   (ms: median of 9 interleaved runs, min to max; the floor: 8 KiB write(2) calls in C)"
printf '%-10s %8s  %-24s %-24s %s\n' program bytes run floor ratio
declare -A run_ratio
while IFS=$'\t' read -r name path _; do
  longest_input "$name" > "$work/$name.in"
  env "${clock[@]}" "$path" < "$work/$name.in" > "$work/$name.out" 2> /dev/null || true
  "$cc" -O2 -DBYTES_FILE="\"$work/$name.out\"" "$root/bench/floor.c" -o "$work/$name.floor"
  t=($(interleave 9 "$work/$name.in" "$work/out" -- "${clock[@]}" "$path" -- "$work/$name.floor"))
  r=$(ratio "${t[0]}" "${t[3]}")
  run_ratio[$name]=$r
  printf '%-10s %8s  %-24s %-24s %s\n' "$name" "$(wc -c < "$work/$name.out")" \
    "$(ms "${t[@]:0:3}")" "$(ms "${t[@]:3:3}")" "$r"
done < "$build/programs.txt"
for name in xornet recallnet; do
  [ -n "${run_ratio[$name]:-}" ] &&
    echo "  goal, $name's longest run at most 3x its floor: $(goal "${run_ratio[$name]}" 3)"
done

echo
echo "== start-up: each program on an empty input, output to a file, beside a C hello world"
echo "   (ms: median of 21 interleaved runs, min to max)"
"$cc" -O2 "$root/bench/hello.c" -o "$work/hello"
printf '%-10s %-24s %-24s %s\n' program run hello ratio
worst=0
while IFS=$'\t' read -r name path _; do
  t=($(interleave 21 /dev/null "$work/out" -- "$path" -- "$work/hello"))
  r=$(ratio "${t[0]}" "${t[3]}")
  worst=$(awk -v a="$worst" -v b="$r" 'BEGIN { print (b > a) ? b : a }')
  printf '%-10s %-24s %-24s %s\n' "$name" "$(ms "${t[@]:0:3}")" "$(ms "${t[@]:3:3}")" "$r"
done < "$build/programs.txt"
echo "  goal, every start-up at most 1.2x the hello world (worst $worst): $(goal "$worst" 1.2)"

echo
# The web pages' figures, where the web preset's site is built (bench/web.js).
if [ -f "$root/build/web/site/xornet.html" ] && command -v node > /dev/null; then
  node "$root/bench/web.js" "$root/build/web/site" "$build" "$soft" || echo "bench/web.js failed"
else
  echo "== the web pages: no site in build/web/site (the web preset), left out"
fi

echo
if ! command -v valgrind > /dev/null; then
  echo "== instructions: valgrind is not installed, left out"
  exit 0
fi
# Instructions of a command under callgrind, on an input.
instructions() {
  local input="$1"
  shift
  local report
  report=$(env "${clock[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    < "$input" 2>&1 > /dev/null) || true  # recallnet ends at its bound with status 2
  awk '/Collected :/ { print $NF }' <<< "$report"
}
millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }

# The runs, each beside the same program on an input that does no work: xornet's 32767
# passes with a correction factor of 0 (no weight moves) and of 1, against "1 0" (its
# answers read, its weights drawn and printed, no pass); recallnet's run to its bound
# against an empty input (three updates).  The floor of a run's bytes is set beside the
# floor of the no-work run's bytes.  Each figure names its input.
bytes_floor() {  # program, input name: the floor of the bytes of that run
  env "${clock[@]}" "$build/$1/$1" < "$work/$1.$2" > "$work/$1.$2.out" 2> /dev/null || true
  "$cc" -O2 -DBYTES_FILE="\"$work/$1.$2.out\"" "$root/bench/floor.c" -o "$work/$1.$2.floor"
}
printf '0\n32767\n' > "$work/xornet.0"
printf '1\n32767\n' > "$work/xornet.1"
printf '1\n0\n' > "$work/xornet.none"
cp "$work/recallnet.in" "$work/recallnet.longest"
: > "$work/recallnet.none"
for run in xornet.0 xornet.1 xornet.none recallnet.longest recallnet.none; do
  bytes_floor "${run%%.*}" "${run#*.}"
done

echo "== instructions (callgrind) and times of the long runs: the whole process, and the"
echo "   run's marginal cost, the run less the same program on an input that does no work"
echo "   (xornet \"1 0\", recallnet an empty input); times in ms, medians of 9 interleaved"
echo "   rounds of the run and its no-work run"
printf '%-10s %-12s %-17s %12s %12s %9s %9s\n' program input build instructions marginal time marginal
declare -A whole marginal
row() {  # program, input name, build name, the run's command [-- the no-work run's command]
  local program=$1 input=$2 name=$3
  shift 3
  local run=() none=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do run+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  none=("$@")
  [ ${#none[@]} -gt 0 ] || none=("${run[@]}")
  local run_input="$work/$program.$input" none_input="$work/$program.none"
  local all empty t key="$program.$input.$name"
  all=$(instructions "$run_input" "${run[@]}")
  empty=$(instructions "$none_input" "${none[@]}")
  t=($(interleave 9 "$run_input" "$work/out" -- "${clock[@]}" "${run[@]}" \
    -- "<$none_input" "${clock[@]}" "${none[@]}"))
  whole[$key]=$all
  marginal[$key]=$((all - empty))
  local label="to its bound"
  [ "$program" = recallnet ] || label=$(tr '\n' ' ' < "$run_input" | sed 's/ $//')
  printf '%-10s %-12s %-17s %12s %12s %9.2f %9.2f\n' "$program" "$label" "$name" "$(millions "$all")" \
    "$(millions $((all - empty)))" "$(awk -v t="${t[0]}" 'BEGIN { print t * 1e3 }')" \
    "$(awk -v a="${t[0]}" -v b="${t[3]}" 'BEGIN { print (a - b) * 1e3 }')"
}
for input in 0 1; do
  row xornet "$input" x87 "$build/xornet/xornet"
  if [ -x "$soft/xornet/xornet" ]; then row xornet "$input" software "$soft/xornet/xornet"; fi
  if [ -x "$build/bench/xornet_floor" ]; then
    row xornet "$input" "floor, re-stated" "$build/bench/xornet_floor"
  fi
  row xornet "$input" "floor, its bytes" "$work/xornet.$input.floor" -- "$work/xornet.none.floor"
done
row recallnet longest x87 "$build/recallnet/recallnet"
if [ -x "$soft/recallnet/recallnet" ]; then
  row recallnet longest software "$soft/recallnet/recallnet"
fi
row recallnet longest "floor, its bytes" "$work/recallnet.longest.floor" \
  -- "$work/recallnet.none.floor"
echo "  goal, xornet \"1 32767\" at most 26 M instructions in the x87 build" \
  "($(millions "${whole[xornet.1.x87]}")): $(goal "${whole[xornet.1.x87]}" 26000000)"
if [ -n "${marginal[xornet.1.software]:-}" ]; then
  r=$(ratio "${whole[xornet.0.software]}" "${whole[xornet.0.x87]}")
  echo "  goal, the software format at most 3x the x87 build's instructions on \"0 32767\"" \
    "(${r}x; \"1 32767\" $(ratio "${whole[xornet.1.software]}" "${whole[xornet.1.x87]}")x):" \
    "$(goal "$r" 3)"
else
  echo "  goal, the software format at most 3x the x87 build: no software-format build at $soft"
fi
