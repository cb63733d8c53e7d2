#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmark of xornet's longest run: 32767 training passes, the most a 16-bit count can
# ask for.  Not a test: it prints figures and never fails on them.  bench/run.sh sets the
# same run beside its floor; this script shows its rate, and its writes on a terminal.
#
# What a run costs: each pass draws two inputs, calls sig three times (an exponential from
# a table of 2^(j/32) and 8 series terms in the extended format each), evaluates about
# sixty further extended operations, every one checked for the three faults, stores 21
# floats and formats one pass line of about 52 bytes.  The arithmetic takes about two
# thirds of the time, the formatting of the pass line about an eighth.  The longest run
# writes about 1.7 MB.  Redirected, the output leaves in 8 KB blocks; on a terminal each
# printf is one write, so the run makes one write per pass line and never one per
# character.
#
#     bench/xornet.sh [PROGRAM] [RUNS]     (default build/release/xornet/xornet, 7 runs)
set -u
cd "$(dirname "$0")/.."
program=${1:-build/release/xornet/xornet}
runs=${2:-7}
fakeclock=$(dirname "$program")/../tests/libfakeclock.so
answers="1 32767"

if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (cmake --build --preset release)"
  exit 0
fi

# The clock fixed at 1 when the test build's clock stand-in is there, so that every run
# trains the same network for all 32767 passes; otherwise the real clock seeds it, and the
# passes are counted from the output.
clock=(env)
if [ -f "$fakeclock" ]; then
  clock=(tests/support/with_clock -c 1 -s "$(realpath "$fakeclock")")
fi

out=$(mktemp)
trap 'rm -f "$out" "$out.trace"' EXIT
now() { date +%s%N; }

echo "xornet, correction factor 1, 32767 passes, output redirected to a file:"
times=()
for ((r = 1; r <= runs; r++)); do
  start=$(now)
  echo "$answers" | "${clock[@]}" "$program" > "$out"
  ns=$(($(now) - start))
  passes=$(grep -c '^i=' "$out")
  awk -v r="$r" -v p="$passes" -v ns="$ns" \
    'BEGIN { printf "  run %d: %d passes in %.3f s, %.0f passes per second\n", r, p, ns / 1e9, p * 1e9 / ns }'
  times+=("$ns")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
awk -v p="$passes" -v ns="$median" -v bytes="$(wc -c < "$out")" \
  'BEGIN { printf "  median: %.0f passes per second, %.2f microseconds a pass, %d bytes written\n", p * 1e9 / ns, ns / 1e3 / p, bytes }'

# The same run on a pseudo-terminal, its screen read as fast as it comes; with a trace
# file named, under strace, which counts the program's writes.
on_terminal() {
  python3 - "$answers" "$@" <<'PY'
import os, pty, sys, time
answers, argv = sys.argv[1], sys.argv[2:]
start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.execvp(argv[0], argv)
os.write(fd, (answers + "\n").encode())
shown = 0
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    shown += len(chunk)
os.waitpid(pid, 0)
seconds = time.monotonic() - start
print("  %d bytes shown in %.3f s, %.0f passes per second" % (shown, seconds, 32767 / seconds))
PY
}

echo "the same run on a pseudo-terminal:"
on_terminal "${clock[@]}" "$program"
if command -v strace > /dev/null; then
  on_terminal strace -f -e trace=write -c -o "$out.trace" "${clock[@]}" "$program" > /dev/null
  calls=$(awk '$NF == "write" { print $4 }' "$out.trace")
  echo "  write calls on the terminal: ${calls:-?} (32767 pass lines, 2 questions, 3 weight lines)"
else
  echo "  (strace is not installed: the count of write calls is left out)"
fi
exit 0
