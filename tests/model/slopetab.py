# SPDX-License-Identifier: MIT
"""slopetab against its exact model: the echo line and the 21 rows for many steps.

The model restates the program on the exact arithmetic of numerics.py: y = sigm(x),
diff = sigm(x + h) - y rounded to float, and the row with diff / h and y (1 - y) rounded
to double. The sign of a zero is tracked where it shows: in the echo of a zero step and
in the slope column, where diff is zero (never a negative zero, since sigm is never
negative) and the quotient takes the sign of the step. The steps are typical values,
small and denormal steps, zeros of both signs, steps around the point where x + h
reaches the overflow bound of the exponential, and steps up to the top of the float range.
"""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness
from numerics import Fault, add, cformat, div, double, float_of, mul, sig, sub, to_double, to_float
from sigmoid import read_float

QUESTION = "What do you wish to use for h?"
ECHO = "The value of h, the change in the input, is %6.4f.\n"
ROW = "IN=%6.2f OUT=%6.4f      increase/h=%6.4f  OUT*(1-OUT)=%6.4f\n"


def run(h, negative):
    """stdout, stderr and exit status of a run with the step h (a float) whose sign bit is
    `negative`."""
    out, err = [QUESTION, cformat(ECHO, (h, negative))], []
    try:
        x = float_of(-5.0)
        while x <= double(5.0):
            y = sig(x, err)
            diff = to_float(sub(sig(to_float(add(x, h)), err), y))
            slope = to_double(div(diff, h))
            closed = to_double(mul(y, sub(double(1.0), y)))
            out.append(cformat(ROW, x, y, (slope, negative), closed))
            x = to_float(add(x, double(0.5)))
    except Fault as f:
        return "".join(out), "".join(err) + f.message(), 1
    return "".join(out), "".join(err), 0


# Reference rows: IN, OUT, the slope for h = 0.1, 0.01 and 0.00001, and OUT*(1-OUT).
TABLE = [(" -5.00", "0.0067", "0.0070", "0.0067", "0.0067", "0.0066"),
         (" -1.00", "0.2689", "0.2011", "0.1971", "0.1967", "0.1966"),
         ("  0.00", "0.5000", "0.2498", "0.2500", "0.2503", "0.2500"),
         ("  0.50", "0.6225", "0.2320", "0.2347", "0.2325", "0.2350"),
         ("  2.00", "0.8808", "0.1011", "0.1046", "0.1013", "0.1050"),
         ("  3.00", "0.9526", "0.0432", "0.0450", "0.0417", "0.0452"),
         ("  5.00", "0.9933", "0.0063", "0.0066", "0.0060", "0.0066")]


def row_text(x, out, slope, closed):
    return "IN=%s OUT=%s      increase/h=%s  OUT*(1-OUT)=%s\n" % (x, out, slope, closed)


def check_model():
    """The model must reproduce the reference rows before it judges the program."""
    for column, step in enumerate(["0.1", "0.01", "0.00001"]):
        out, err, status = run(*read_float(step))
        for r in TABLE:
            assert row_text(r[0], r[1], r[2 + column], r[5]) in out, (step, r)
        assert err == "" and status == 0
    out = run(*read_float("2"))[0]
    assert row_text(" -1.00", "0.2689", "0.2311", "0.1966") in out
    assert row_text("  0.00", "0.5000", "0.1904", "0.2500") in out
    out = run(*read_float("-0.0000000001"))[0]
    assert out.count("increase/h=-0.0000  ") == 21 and "is -0.0000.\n" in out
    echo = ECHO.replace("%6.4f", "0.0000")
    assert run(*read_float("0")) == (QUESTION + echo, "Floating point error: Domain.\n", 1)
    assert run(*read_float("-1000"))[1] == "exp: OVERFLOW error\n" * 21


def random_text(rng):
    """A step as a user might type it."""
    kind = rng.randrange(7)
    sign = rng.choice(["", "-", "+"])
    if kind == 0:  # typical
        return sign + "%.*f" % (rng.randrange(1, 7), rng.uniform(0, 3))
    if kind == 1:  # small steps, down to where x + h rounds back to x
        return sign + "%.*e" % (rng.randrange(8), 10 ** rng.uniform(-12, -1))
    if kind == 2:  # denormal steps, and below the smallest denormal (a signed zero)
        return sign + "%.*e" % (rng.randrange(8), 10 ** rng.uniform(-47, -37))
    if kind == 3:  # around the steps whose x + h reaches the bound of the exponential
        x = Fraction(rng.randrange(-10, 11), 2)
        edge = float(Fraction(-7097822265625, 10**10) - x)
        return "%.*f" % (rng.randrange(4, 12), edge * (1 + rng.uniform(-1e-6, 1e-6)))
    if kind == 4:  # large, up to the top of the float range
        return sign + "%.*e" % (rng.randrange(8), 10 ** rng.uniform(1, 38.5))
    if kind == 5:  # exact values at the top of the float range, cut toward zero
        return sign + str(rng.randrange(2**127, 2**128))
    return sign + "%.*f" % (rng.randrange(0, 3), rng.uniform(0, 2000))


# The reference steps and edges first, then random ones. "" is the end of the input.
FIXED = ["0.1", "0.01", "0.00001", "2", "-1000", "-0.0000000001", "0", "-0", "1e-50",
         "-704.7822265625", "-704.78", "3.4028234663852886e38", "-3.4028234663852886e38",
         "", "abc"]
_fixed = iter(FIXED)


def make_case(rng):
    text = next(_fixed, None)
    if text is None:
        text = random_text(rng)
    out, err, status = run(*read_float(text))
    return {"input": text + "\n" if text else "", "out": out, "err": err, "status": status}


if __name__ == "__main__":
    check_model()
    harness.main(make_case)
