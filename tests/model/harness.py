# SPDX-License-Identifier: MIT
"""Running a built program against its model: the shared part of the differential tests.

A differential test script calls main() with a function that, given a random generator,
returns one case: the input bytes, the clock value, and the expected standard output,
standard error and exit status worked out by the program's model. main() runs the program
on every case and reports the first difference.

    python3 <script> --program PATH --fakeclock PATH [--emulator WORDS] [--cases N] [--seed S]

--emulator gives the words that run a program built for another system (Windows, under
Wine).
"""

import argparse
import difflib
import os
import random
import subprocess
import sys


# The launcher that starts a program under test, with the clock fixed when one is given.
WITH_CLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with_clock")


def program_paths(list_file):
    """The paths of the programs that a file of lines "NAME<TAB>PATH..." lists (a build's
    programs.txt), by name."""
    with open(list_file) as f:
        return dict(line.split("\t")[:2] for line in f.read().splitlines() if line)


def run(program, fakeclock, input_bytes, clock, emulator=""):
    clock_words = [] if clock is None else ["-c", str(clock), "-s", fakeclock]
    p = subprocess.run([WITH_CLOCK] + clock_words + ["-e", emulator, program], input=input_bytes,
                       capture_output=True, timeout=60)
    return p.stdout.decode("latin-1"), p.stderr.decode("latin-1"), p.returncode


def _show(label, expected, got):
    lines = difflib.unified_diff(expected.splitlines(True), got.splitlines(True),
                                 "model " + label, "program " + label, n=2)
    return "".join(list(lines)[:40])


def main(make_case, default_cases=200):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fakeclock", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--cases", type=int, default=default_cases)
    parser.add_argument("--seed", type=int, default=20261231)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    for n in range(args.cases):
        case = make_case(rng)
        out, err, status = run(args.program, args.fakeclock, case["input"].encode("latin-1"),
                               case.get("clock"), args.emulator)
        if (out, err, status) != (case["out"], case["err"], case["status"]):
            print("case %d differs; input %r, clock %r" % (n, case["input"], case.get("clock")))
            print(_show("stdout", case["out"], out) + _show("stderr", case["err"], err))
            print("status: model %d, program %d" % (case["status"], status))
            sys.exit(1)
    print("%d cases agree" % args.cases)
