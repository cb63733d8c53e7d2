# SPDX-License-Identifier: MIT
"""The part of the assignment network models that the three networks share: the cost entry
with the start states, the activation, the 250 steps with their lines, the report, and a
generator of random cost matrices and clock values.

A network model supplies its start state draw, its preparation, its update rule, what it
does after a step's line and its report; run() plays one whole run and returns what the
program must write. Every value is an exact Fraction, rounded by numerics as the programs
must round it.
"""

from fractions import Fraction
import itertools

import numerics as nx

STEPS = 250
CASES = 36  # three of each kind of cost matrix


class Entries:
    """The "%f" reads of the dialogue: the numbers typed, in order. A read past the last
    one stores nothing (a letter or the end of the input follows them)."""

    def __init__(self, texts):
        self.texts = list(texts)

    def read(self, old):
        if not self.texts:
            return old
        return nx.entry(self.texts.pop(0))


class Run:
    """What one run writes: standard output, standard error, and the generator's draws."""

    def __init__(self, clock):
        self.out = []
        self.err = []
        self.rnd = nx.Random()
        self.rnd.srand(clock & 0xFFFF)

    def printf(self, fmt, *values):
        self.out.append(nx.cformat(fmt, *values))


def readcosts(run, entries, start_state):
    """The dialogue: instructions, four row prompts, 16 costs with a start state drawn
    after each. Returns m, x and bigm."""
    m = [[Fraction(0)] * 5 for _ in range(5)]
    x = [[Fraction(0)] * 5 for _ in range(5)]
    bigm = Fraction(-100)
    run.out.append("Type in the rows of costs like this:\n")
    run.out.append("12 13.6 16 23.1\n")
    for i in range(1, 5):
        run.printf("What are the costs for row %d?\n", i)
        for j in range(1, 5):
            m[i][j] = entries.read(m[i][j])
            if m[i][j] > bigm:
                bigm = m[i][j]
            x[i][j] = start_state(run.rnd)
    return m, x, bigm


def activation(m, x, bigm, i1, j1):
    """2 bigm less the unit's cost, less 2 bigm times each other state of its column, then
    of its row, stored as a float after each term."""
    penalty = nx.mul(bigm, 2)  # exact
    act = nx.to_float(nx.sub(penalty, m[i1][j1]))
    others = [(i2, j1) for i2 in range(1, 5) if i2 != i1] + \
             [(i1, j2) for j2 in range(1, 5) if j2 != j1]
    for i, j in others:
        # A state of 0 takes nothing off: the float act minus 0 is act again.
        if x[i][j] != 0:
            act = nx.to_float(nx.sub(act, nx.mul(x[i][j], penalty)))
    return act


def steps(run, m, x, bigm, old_format, new_format, rule, after_line):
    """The 250 steps: choose a row, then a column; print the old state; form the
    activation; apply the rule; print the rest of the line; then after_line()."""
    for _ in range(STEPS):
        i1 = run.rnd.rand() % 4 + 1
        j1 = run.rnd.rand() % 4 + 1
        run.printf(old_format, i1, j1, x[i1][j1])
        act = activation(m, x, bigm, i1, j1)
        x[i1][j1] = rule(act)
        run.printf(new_format, act, i1, j1, x[i1][j1])
        after_line()


def showfinal(run, x, shown, m=None, total_format=None):
    """The report: each cell as `shown` makes it; with a total line, the costs of the cells
    added in row order to a float sum after each cell has been printed."""
    run.out.append("\nThe final assignments are: \n\n")
    total = Fraction(0)
    for i in range(1, 5):
        for j in range(1, 5):
            run.printf(" %d ", shown(x[i][j]))
            if total_format is not None:
                total = nx.to_float(nx.add(nx.mul(x[i][j], m[i][j]), total))
        run.out.append("\n")
    if total_format is not None:
        run.printf(total_format, total)


def play(clock, body):
    """Runs body(run) and returns the case's expected output; a fault ends the run with its
    message and status 1."""
    run = Run(clock)
    status = 0
    try:
        body(run)
    except nx.Fault as fault:
        run.err.append(fault.message())
        status = 1
    return {"out": "".join(run.out), "err": "".join(run.err), "status": status,
            "draws": run.rnd.draws}


# ---- random cases ----------------------------------------------------------------------

def _decimal(rng, low, high, places):
    value = rng.uniform(low, high)
    return ("%." + str(places) + "f") % value


def _scaled(rng, low_exp, high_exp, negative_share):
    """A number with a random exponent between the bounds, as "d.ddde+NN" text."""
    text = "%.*fe%d" % (rng.randint(0, 7), rng.uniform(1, 9.999), rng.randint(low_exp, high_exp))
    return ("-" + text) if rng.random() < negative_share else text


# The kinds of cost matrix, taken in turn so that every run of a test meets each of them.
KINDS = ["typical", "signed", "low", "zero", "ties", "huge", "typical", "tiny", "spread",
         "short", "large", "typical"]


def random_costs(rng, kind):
    """Sixteen cost texts of the kind (or fewer, when the entry ends early) and the text
    that follows them: a line end, the end of the input, or a reply that is no number."""
    if kind == "typical":
        costs = [str(rng.randint(0, 40)) if rng.random() < 0.5 else _decimal(rng, 0, 40, 1)
                 for _ in range(16)]
    elif kind == "signed":
        costs = [_decimal(rng, -50, 50, rng.randint(0, 3)) for _ in range(16)]
    elif kind == "low":  # all at or below -100: bigm stays -100
        costs = [rng.choice(["-100", _decimal(rng, -1000, -100, 2), "-1e4"]) for _ in range(16)]
    elif kind == "zero":  # no cost above 0, at least one 0: bigm is 0
        costs = [rng.choice(["0", "-0", _decimal(rng, -20, 0, 1), "-150"]) for _ in range(16)]
        costs[rng.randrange(16)] = "0"
    elif kind == "ties":
        top = str(rng.randint(1, 30))
        costs = [rng.choice([top, top + ".0", str(rng.randint(0, int(top)))]) for _ in range(16)]
    elif kind == "huge":  # near the top of the float range, around 3.4e37 and above 2^127
        costs = [rng.choice([_scaled(rng, 30, 37, 0.2), "3.4e37", "3.41e37", "3.5e37",
                             "1.7e38", "3.4e38", str(rng.randint(0, 9))]) for _ in range(16)]
    elif kind == "large":  # large, but far enough from the top of the range to run through
        costs = [_scaled(rng, 30, 36, 0.1) for _ in range(16)]
    elif kind == "tiny":  # denormals and entries below the smallest denormal
        costs = [rng.choice([_scaled(rng, -46, -30, 0.4), "1e-45", "1e-46", "0"])
                 for _ in range(16)]
    elif kind == "spread":  # a small negative bigm and much lower costs
        costs = [rng.choice(["-1", _decimal(rng, -2000, -1, 1), "-1e6"]) for _ in range(16)]
    else:  # "short"
        costs = [str(rng.randint(0, 40)) for _ in range(16)]

    tail = "\n"
    if kind == "short":
        costs = costs[:rng.randint(0, 15)]
        tail = rng.choice(["", "x\n", " abc 5 6\n", "-x\n"])
    return costs, tail


def input_text(rng, costs, tail):
    """The costs typed four to a line, or spread over lines, with blanks and tabs."""
    text = ""
    for n, cost in enumerate(costs):
        text += cost
        if n + 1 < len(costs):
            text += rng.choice([" ", " ", "  ", "\t", "\n", " \n "]) if rng.random() < 0.3 else \
                ("\n" if n % 4 == 3 else " ")
    return text + tail


def random_clock(rng):
    return rng.choice([rng.randrange(2**31), rng.randrange(65536), 0, 12345])


_cases = itertools.count()


def make_case(rng, model):
    """The next random case for a network: model(costs, clock) gives the expected output."""
    costs, tail = random_costs(rng, KINDS[next(_cases) % len(KINDS)])
    clock = random_clock(rng)
    case = model(costs, clock)
    case["input"] = input_text(rng, costs, tail)
    case["clock"] = clock
    return case
