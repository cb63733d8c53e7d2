# SPDX-License-Identifier: MIT
"""Every program of two builds on the same random inputs: the bytes of standard output, of
standard error and the exit status must be the same.

The reference build computes the extended format on the x87 unit; the build under test
computes it in software, here or on another machine under its emulator. The inputs are
typical entries, entries at the ends of the float range and of the exponential's range,
infinities, not-a-numbers, letters and inputs cut short, so that the fault stops and the
"exp" message are compared too.

    python3 compare_builds.py --pair NAME TESTED REFERENCE [--pair ...]
        --tested-clock LIB --reference-clock LIB [--emulator WORDS] [--cases N] [--seed S]
        [--clock-range LOW HIGH]

A tested clock of "" is for a build that reads FAKE_CLOCK itself (the WebAssembly build
under node). --clock-range leaves out the clock's edges that the tested build's system
cannot have (a Windows clock counts from 1970 on). The reference programs are those of a
build of the release preset; where one is missing the run fails at once, saying so.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys

# Entries at the edges: zeros, the ends of the float range and beyond, the bounds of the
# exponential and of sig, typed infinities and not-a-numbers, letters (bytes above 127
# among them).
EDGES = ["0", "-0", "1", "-1", "0.5", "0.1", "2", "1e38", "-1e38", "3.4028234663852886e38",
         "3.4028235e38", "3.5e38", "1e39", "-1e39", "340282366920938463463374607431768211455",
         "1e-45", "1.4e-45", "7e-46", "1e-40", "-1.17549435e-38", "+INF", "-INF", "+NAN", "-NAN",
         "abc", "709.7822265625", "-709.7822265625", "-709.78216552734375", "708.39599609375",
         "-708.39599609375", "141.9564453125", "17", "17.5", "-100", "-104", "65504", "32767.5",
         "-32768.5", "2e9", "1e-10", "\xe9t\xe9", "\xff"]

INT_EDGES = ["0", "1", "-1", "2", "32767", "-32768", "40000", "70000", "-70000", "1.5", "abc", "+",
             "\xe9"]


def real_text(rng, scale):
    """A real entry: mostly typical for the program (within +-scale), else from anywhere."""
    k = rng.random()
    if k < 0.55:
        return "%.*f" % (rng.randrange(0, 7), rng.uniform(-scale, scale))
    if k < 0.7:
        return "%s%.*e" % (rng.choice(["", "-"]), rng.randrange(0, 9), 10 ** rng.uniform(-46, 39))
    if k < 0.85:
        return rng.choice(EDGES)
    return str(rng.randrange(-1000, 1000))


def int_text(rng, low, high):
    return rng.choice(INT_EDGES) if rng.random() < 0.1 else str(rng.randint(low, high))


def separated(rng, entries):
    return "".join(e + rng.choice([" ", " ", "\n", "  \t"]) for e in entries).rstrip(" \t") + "\n"


def clock(rng):
    return rng.choice([rng.randrange(2**31), rng.randrange(65536), 0, 1, 12345])


# Clocks beyond the 32 bits that the programs take and before 1970, within the 64 bits of
# the tests' clock stand-in: the programs take the clock modulo 2^32, as a signed 32-bit
# value, and seed with its low 16 bits.  Each program that reads the clock runs at each of
# them once more, besides its random cases.
CLOCK_EDGES = [2**31 - 1, 2**31, 2**32 - 1, 2**32, 2**32 + 12345, 2**53 + 1, 2**63 - 1, -1,
               -12345, -2**31, -2**31 - 1, -2**63]


def tlunit(rng):
    return separated(rng, [real_text(rng, 3) for _ in range(3)]), None


def ptrain(rng):
    responses = [rng.choice("01") if rng.random() < 0.9 else int_text(rng, -3, 3)
                 for _ in range(4)]
    text = separated(rng, responses)
    if rng.random() < 0.6:
        text += "1\n" + separated(rng, [real_text(rng, 3) for _ in range(3)])
    else:
        text += rng.choice(["2", "\x1b", "x"]) + "\n"
    text += rng.choice(["1", "0.5", "0.25", real_text(rng, 2)]) + "\n"
    keys = [rng.choice("xyz 0123abc\xe9\xff\x03") for _ in range(rng.randrange(0, 80))]
    if rng.random() < 0.6:
        keys.append("\x1b")
    return text + "".join(k + "\n" for k in keys), clock(rng)


def sigmoid(rng):
    return real_text(rng, 120) + "\n", None


def slopetab(rng):
    return real_text(rng, 2) + "\n", None


def xornet(rng):
    k = rng.random()
    if k < 0.85:
        iters = int_text(rng, 1, 150)
    else:
        iters = str(rng.randint(200, 1500)) if k < 0.97 else "32767"
    return real_text(rng, 4) + "\n" + iters + "\n", clock(rng)


def costs(rng):
    entries = []
    for _ in range(16):
        entries.append("%.*f" % (rng.randrange(0, 3), rng.uniform(0, 30)) if rng.random() < 0.85
                       else real_text(rng, 100))
    return separated(rng, entries), clock(rng)


def recallnet(rng):
    entries = [rng.choice("01") if rng.random() < 0.95 else int_text(rng, -5, 6)
               for _ in range(32)]
    return separated(rng, entries), clock(rng)


def realprobe(rng):
    ops = []
    for _ in range(rng.randrange(1, 12)):
        op = rng.choice("11122234")
        if op in "12":
            ops.append("%s %s %s" % (op, real_text(rng, 1e6), real_text(rng, 1e6)))
        elif op == "3":
            ops.append("3 " + real_text(rng, 800))
        else:
            ops.append("4")
    return separated(rng, ops + ["0"]), clock(rng)


INPUTS = {"tlunit": tlunit, "ptrain": ptrain, "sigmoid": sigmoid, "slopetab": slopetab,
          "xornet": xornet, "annealnet": costs, "stepnet": costs, "gradenet": costs,
          "recallnet": recallnet, "realprobe": realprobe}


# The launcher that starts a program under test, with the clock fixed when one is given.
WITH_CLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with_clock")


def run(program, stand_in, clock_value, input_bytes, emulator=""):
    command = [WITH_CLOCK]
    if clock_value is not None:
        command += ["-c", str(clock_value)] + (["-s", stand_in] if stand_in else [])
    command += ["-e", emulator, program]
    env = dict(os.environ)
    env.pop("LD_PRELOAD", None)
    try:
        p = subprocess.run(command, input=input_bytes, capture_output=True, env=env, timeout=120)
        return p.stdout, p.stderr, p.returncode
    except subprocess.TimeoutExpired:
        return b"", b"", "no end within 120 s"


def first_difference(a, b):
    n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = a.rfind(b"\n", 0, n) + 1
    return "at byte %d:\n  reference: %r\n  tested:    %r" % (n, a[start:n + 80], b[start:n + 80])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pair", nargs=3, action="append", required=True,
                        metavar=("NAME", "TESTED", "REFERENCE"))
    parser.add_argument("--tested-clock", required=True)
    parser.add_argument("--reference-clock", required=True)
    parser.add_argument("--emulator", default="", help="words that run a tested program")
    parser.add_argument("--cases", type=int, default=300, help="cases per program")
    parser.add_argument("--seed", type=int, default=20261231)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--clock-range", nargs=2, type=int, metavar=("LOW", "HIGH"),
                        help="the clock values that the tested build's system can have")
    args = parser.parse_args()

    missing = [ref for name, tested, ref in args.pair + [("", "", args.reference_clock)]
               if not os.path.exists(ref)]
    if missing:
        print("the reference build lacks %s: build the release preset first" % " ".join(missing))
        sys.exit(1)

    cases = []
    for name, tested, reference in args.pair:
        rng = random.Random("%s %d" % (name, args.seed))
        for n in range(args.cases):
            text, clock_value = INPUTS[name](rng)
            if rng.random() < 0.05:  # the input ends early
                text = text[:rng.randrange(len(text) + 1)]
            cases.append((name, n, tested, reference, text.encode("latin-1"), clock_value))
        rng = random.Random("%s clocks %d" % (name, args.seed))
        for n, edge in enumerate(CLOCK_EDGES, args.cases):
            text, clock_value = INPUTS[name](rng)
            possible = args.clock_range is None or args.clock_range[0] <= edge <= args.clock_range[1]
            if clock_value is not None and possible:
                cases.append((name, n, tested, reference, text.encode("latin-1"), edge))

    def compare(case):
        name, n, tested, reference, input_bytes, clock_value = case
        want = run(reference, args.reference_clock, clock_value, input_bytes)
        got = run(tested, args.tested_clock, clock_value, input_bytes, args.emulator)
        if got == want:
            return None
        report = ["%s case %d differs; input %r, clock %r"
                  % (name, n, input_bytes.decode("latin-1"), clock_value)]
        for label, a, b in (("stdout", want[0], got[0]), ("stderr", want[1], got[1])):
            if a != b:
                report.append(label + " " + first_difference(a, b))
        if want[2] != got[2]:
            report.append("status: reference %r, tested %r" % (want[2], got[2]))
        return "\n".join(report)

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for report in pool.map(compare, cases):
            if report is not None:
                failures += 1
                if failures <= 5:
                    print(report)
    names = sorted({name for name, _, _ in args.pair})
    print("%s, %d cases each, and the clock's edges where the clock counts"
          % (" ".join(names), args.cases))
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
