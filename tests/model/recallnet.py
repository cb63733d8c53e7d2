# SPDX-License-Identifier: MIT
"""Exact model of recallnet, and random cases for the differential test.

Integers of 16 bits that wrap, the 15-bit generator of numerics, and the reading rules of a
"%d" entry: white space skipped, an optional sign, decimal digits whose low 16 bits are
stored; a character that starts no number stores nothing and stays unread; a sign with no
digit after it is taken and stores nothing; at the end of input nothing is stored.
"""

import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from numerics import Random, wrap16  # noqa: E402

MOST_UPDATES = 62730
STOP_MESSAGE = "No stable state after 62730 updates.\n"
STOP_STATUS = 2


class Reader:
    """The "%d" reads of one run over its whole standard input."""

    def __init__(self, text):
        self.text = text
        self.at = 0

    def read(self, old):
        s, n = self.text, len(self.text)
        while self.at < n and s[self.at] in " \t\n\r\v\f":
            self.at += 1
        negative = False
        if self.at < n and s[self.at] in "+-":
            negative = s[self.at] == "-"
            self.at += 1
        start = self.at
        while self.at < n and s[self.at].isdigit():
            self.at += 1
        if self.at == start:
            return old
        value = int(s[start:self.at])
        return wrap16(-value if negative else value)


def shown(states):
    return "".join("%d " % (1 if v > 0 else 0) for v in states[1:])


def model(text, clock):
    """(standard output, standard error, status, whether every entry lies in -5..6)."""
    reader = Reader(text)
    out = ["Type in the patterns like this:\n0 1 1 1 0 0 1 0\n\n"]
    prompts = ["Type in the first (A) pattern:  \n", "\n\nType in the second (B) pattern:  \n",
               "\n\nType in the third (C) pattern:  \n", "\n\nType in the test (X) pattern:  \n"]
    typed = []
    for prompt in prompts:
        out.append(prompt)
        p = [0] * 9
        for e in range(1, 9):
            p[e] = reader.read(p[e])
        out.append("---------------\n" + "".join("%d " % v for v in p[1:]))
        typed.append(p)
    out.append("\n")
    in_range = all(-5 <= v <= 6 for p in typed for v in p[1:])

    bipolar = [[wrap16(2 * v - 1) for v in p] for p in typed]
    stored, y = bipolar[:3], bipolar[3]
    t = [[0] * 9 for _ in range(9)]
    for a in range(1, 9):
        for b in range(1, 9):
            if a != b:
                t[a][b] = wrap16(sum(p[a] * p[b] for p in stored))

    def net(unit):
        return wrap16(sum(t[unit][b] * y[b] for b in range(1, 9)))

    def sign(act):
        return -1 if act < 0 else 1

    out.append("\nNow revising pattern...\n\n")
    rng = Random()
    rng.srand(clock & 0xFFFF)
    updates = 0
    while True:
        unit = rng.rand() % 8 + 1
        y[unit] = sign(net(unit))
        out.append(shown(y) + " .... i= %d  \n" % unit)
        updates += 1
        if all(y[u] == sign(net(u)) for u in range(1, 9)):
            out.append("The final pattern is\n" + shown(y))
            return "".join(out), "", 0, in_range
        if updates == MOST_UPDATES:
            return "".join(out), STOP_MESSAGE, STOP_STATUS, in_range


A = [0, 1, 1, 1, 0, 0, 1, 0]
B = [1, 0, 0, 1, 1, 0, 0, 1]
C = [1, 1, 0, 0, 0, 1, 1, 0]


def entries(rng):
    """The 32 entries of a case: stored patterns and a test pattern of one kind or another."""
    kind = rng.random()
    if kind < 0.35:
        stored = [A, B, C] if rng.random() < 0.5 else [[rng.randint(0, 1) for _ in range(8)]
                                                      for _ in range(3)]
        base = rng.choice(stored)
        test = list(base)
        for e in rng.sample(range(8), rng.randint(0, 8)):
            test[e] = 1 - test[e]
    elif kind < 0.95:
        # Entries within -5 to 6: the run must end on a stable state.
        stored = [[rng.choice([0, 1, 0, 1, rng.randint(-5, 6)]) for _ in range(8)] for _ in range(3)]
        test = [rng.choice([0, 1, 0, 1, rng.randint(-5, 6)]) for _ in range(8)]
    else:
        # Large entries: weights and net inputs may wrap, and the bound may stop the run.
        big = [200, -200, 300, -1000, 32767, -32768, 40000, rng.randint(-20000, 20000)]
        stored = [[rng.choice([0, 1, rng.choice(big)]) for _ in range(8)] for _ in range(3)]
        test = [rng.choice([0, 1, rng.choice(big)]) for _ in range(8)]
    return [str(v) for p in stored + [test] for v in p]


# Entries of 200 and -200 whose wrapped weights leave no state stable: whatever the clock,
# the run ends at the bound.  Run first, then the random cases.
FIXED = [("0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n", 12345),
         ("0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n", 1)]


def make_case(rng):
    if FIXED:
        text, clock = FIXED.pop(0)
        out, err, status, _ = model(text, clock)
        assert status == STOP_STATUS
        return {"input": text, "clock": clock, "out": out, "err": err, "status": status}
    words = entries(rng)
    spoil = rng.random()
    if spoil < 0.06:
        words[rng.randrange(32)] = rng.choice(["x", "abc", "Q1"])   # a letter stops every read
    elif spoil < 0.12:
        words = words[:rng.randrange(32)]                            # end of input
    elif spoil < 0.16:
        words[rng.randrange(32)] = rng.choice(["-", "+"])           # a lone sign stores nothing
    elif spoil < 0.22:
        e = rng.randrange(32)
        words[e] = "+" + words[e] if not words[e].startswith("-") else words[e]
    seps = [" ", " ", "\n", "  ", "\t", " \n "]
    text = "".join(w + rng.choice(seps) for w in words)
    if rng.random() < 0.5:
        text = text.rstrip() + "\n" if text else text
    clock = rng.randrange(0, 2**31)
    out, err, status, in_range = model(text, clock)
    if in_range and status != 0:
        raise AssertionError("entries within -5 to 6 reached the bound: %r" % text)
    return {"input": text, "clock": clock, "out": out, "err": err, "status": status}


if __name__ == "__main__":
    harness.main(make_case)
