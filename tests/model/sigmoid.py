# SPDX-License-Identifier: MIT
"""sigmoid against its exact model: the 21 rows of the bar plot for many gains.

The model restates the program on the exact arithmetic of numerics.py: for x from -5 to 5
in steps of 0.5, y = sigm(x * k) with the product rounded to float, the row
"IN=%6.2f OUT=%6.4f |", then int(40 y + 0.5) blanks and "+". The gains are typical
values, gains around the point where -5 k reaches the overflow bound of the exponential,
tiny and denormal gains, and gains up to the top of the float range, where the product
with -5 overflows.
"""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness
from numerics import Fault, add, cformat, double, entry, fixed, float_of, mul, sig, to_float

PROMPTS = "The gain of the sigmoid function is k.\nPlease type in the value of k (<= 100):\n"

# The exponential writes its message from -x k <= -709.7822265625 on.
EXP_BOUND = Fraction(7097822265625, 10**10)


def read_float(text):
    """What a "%f" read stores for an entry `text` (one line, without its line end), with
    the sign of a zero: (value, negative). An entry that starts no number (a letter, or the
    end of the input) stores nothing: the variable keeps its start value, plus zero."""
    if text == "" or text[0] not in "+-.0123456789":
        return Fraction(0), False
    return entry(text), text.startswith("-")


def row(x, y):
    n = int(add(mul(y, double(40.0)), double(0.5)))  # truncated toward zero
    return cformat("IN=%6.2f OUT=%6.4f |", x, y) + " " * n + "+\n"


def run(k):
    """stdout, stderr and exit status of a run with the gain k (a float)."""
    out, err = [PROMPTS], []
    try:
        x = float_of(-5.0)
        while x <= double(5.0):
            y = sig(to_float(mul(x, k)), err)
            out.append(row(x, y))
            x = to_float(add(x, double(0.5)))
    except Fault as f:
        return "".join(out), "".join(err) + f.message(), 1
    return "".join(out), "".join(err), 0


# The reference rows for the gain 1: OUT and the number of blanks before the "+".
GAIN_1 = [("0.0067", 0), ("0.0110", 0), ("0.0180", 1), ("0.0293", 1), ("0.0474", 2),
          ("0.0759", 3), ("0.1192", 5), ("0.1824", 7), ("0.2689", 11), ("0.3775", 15),
          ("0.5000", 20), ("0.6225", 25), ("0.7311", 29), ("0.8176", 33), ("0.8808", 35),
          ("0.9241", 37), ("0.9526", 38), ("0.9707", 39), ("0.9820", 39), ("0.9890", 40),
          ("0.9933", 40)]


def check_model():
    """The model must reproduce the reference rows before it judges the program."""
    out, err, status = run(Fraction(1))
    expected = PROMPTS + "".join(
        "IN=%s OUT=%s |%s+\n" % (fixed(Fraction(i - 10, 2), 6, 2), v, " " * n)
        for i, (v, n) in enumerate(GAIN_1))
    assert (out, err, status) == (expected, "", 0), "the model misses the gain-1 table"
    out, err, status = run(Fraction(200))
    assert err == "exp: OVERFLOW error\n" * 3 and status == 0, "the model misses gain 200"
    assert run(Fraction(10**38))[1:] == ("Floating point error: Overflow.\n", 1)


def random_text(rng):
    """A gain as a user might type it."""
    kind = rng.randrange(7)
    sign = rng.choice(["", "-", "+"]) if kind != 0 else ""
    if kind == 0:  # typical, either sign
        return "%.*f" % (rng.randrange(5), rng.uniform(-120, 120))
    if kind == 1:  # around the gains whose product with some x reaches the bound
        x = Fraction(rng.randrange(1, 11), 2)
        return sign + "%.*f" % (rng.randrange(4, 12), float(EXP_BOUND / x) * (1 + rng.uniform(-1e-6, 1e-6)))
    if kind == 2:  # tiny, denormal and below the smallest denormal
        return sign + "%.*e" % (rng.randrange(8), 10 ** rng.uniform(-48, -1))
    if kind == 3:  # large, up to the top of the float range
        return sign + "%.*e" % (rng.randrange(8), 10 ** rng.uniform(1, 38.5))
    if kind == 4:  # exact values at the top of the float range, cut toward zero
        return sign + str(rng.randrange(2**127, 2**128))
    if kind == 5:  # whole numbers
        return sign + str(rng.randrange(0, 1000))
    return sign + "%.*f" % (rng.randrange(1, 9), rng.uniform(0, 3))


# The reference gains and edges first, then random ones. "" is the end of the input.
FIXED = ["1", "0", "-1", "20", "100", "200", "1e38", "-1e38", "141.9564453125",
         "141.9564", "-141.9564453125", "3.4028234663852886e38", "-0", "", "abc"]
_fixed = iter(FIXED)


def make_case(rng):
    text = next(_fixed, None)
    if text is None:
        text = random_text(rng)
    out, err, status = run(read_float(text)[0])
    return {"input": text + "\n" if text else "", "out": out, "err": err, "status": status}


if __name__ == "__main__":
    check_model()
    harness.main(make_case)
