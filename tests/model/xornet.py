# SPDX-License-Identifier: MIT
"""Exact model of xornet, the XOR network trainer, for the differential test.

The dialogue, the nine weight draws, the training loop and the pass of 24 steps are
restated on the exact arithmetic of numerics.py: every step is worked out exactly in
rationals, rounded to the extended format at each operation and to float when stored.
A pass costs the model a few milliseconds, so long runs are few.

    python3 xornet.py --program PATH --fakeclock PATH [--cases N] [--seed S]
    python3 xornet.py show BETA ITERS CLOCK     (the model's transcript of one run)
"""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from numerics import Fault, Random, add, cformat, entry, mul, sig, sub, to_float, wrap16  # noqa: E402

PROMPTS = "What is the correction factor?\nHow many iterations?\n"
WEIGHT_NAMES = ("w03", "w04", "w05", "w13", "w14", "w23", "w24", "w35", "w45")


def report(w):
    return (cformat("\nw03=%10.5f    w13=%10.5f    w23=%10.5f\n", w["w03"], w["w13"], w["w23"])
            + cformat("w04=%10.5f    w14=%10.5f    w24=%10.5f\n", w["w04"], w["w14"], w["w24"])
            + cformat("w05=%10.5f    w35=%10.5f    w45=%10.5f\n", w["w05"], w["w35"], w["w45"]))


def train(beta, iters, clock, out, messages):
    """Runs the program after its two answers; appends to `out` what it prints."""
    rng = Random()
    rng.srand(clock & 0xFFFF)
    w = {name: rng.weight() for name in WEIGHT_NAMES}
    mse = Fraction(1)
    cache = {}

    def logistic(x):
        # Remembered with the messages of exp that the call writes, which come again at
        # every call with the same argument.
        if x not in cache:
            written = []
            cache[x] = sig(x, written), written
        y, written = cache[x]
        messages.extend(written)
        return y

    one = Fraction(1)
    i = 1
    while not i > iters and not mse <= Fraction(0.01):
        in1 = rng.rand() % 2
        in2 = rng.rand() % 2
        act3 = to_float(add(add(mul(w["w13"], in1), mul(w["w23"], in2)), w["w03"]))
        out3 = logistic(act3)
        act4 = to_float(add(add(mul(w["w14"], in1), mul(w["w24"], in2)), w["w04"]))
        out4 = logistic(act4)
        act5 = to_float(add(add(mul(w["w35"], out3), mul(w["w45"], out4)), w["w05"]))
        out5 = logistic(act5)
        r5 = to_float(sub(add(in1, in2), mul(mul(in1, 2), in2)))
        error = to_float(sub(r5, out5))
        mse = to_float(add(mul(sub(mul(error, error), mse), Fraction(0.1)), mse))
        cr5 = to_float(mul(mul(error, out5), sub(one, out5)))
        w["w05"] = to_float(add(mul(beta, cr5), w["w05"]))
        w["w35"] = to_float(add(mul(mul(beta, cr5), out3), w["w35"]))
        w["w45"] = to_float(add(mul(mul(beta, cr5), out4), w["w45"]))
        cr3 = to_float(mul(mul(mul(w["w35"], cr5), out3), sub(one, out3)))
        cr4 = to_float(mul(mul(mul(w["w45"], cr5), out4), sub(one, out4)))
        w["w03"] = to_float(add(mul(beta, cr3), w["w03"]))
        w["w04"] = to_float(add(mul(beta, cr4), w["w04"]))
        w["w13"] = to_float(add(mul(mul(beta, cr3), in1), w["w13"]))
        w["w14"] = to_float(add(mul(mul(beta, cr4), in1), w["w14"]))
        w["w23"] = to_float(add(mul(mul(beta, cr3), in2), w["w23"]))
        w["w24"] = to_float(add(mul(mul(beta, cr4), in2), w["w24"]))
        out.append(cformat("i=%d input= %d %d output=%10.5f  mse=%10.5f\n", i, in1, in2, out5, mse))
        if i == 32767:
            break  # the pass number has no 16-bit value past 32767
        i += 1
    out.append(report(w))


def model(beta_text, iters_text, clock):
    """What the program prints for the two answers, as (stdout, stderr, status)."""
    out, messages = [PROMPTS], []
    try:
        train(entry(beta_text), wrap16(int(iters_text)), clock, out, messages)
    except Fault as f:
        return "".join(out), "".join(messages) + f.message(), 1
    return "".join(out), "".join(messages), 0


def check_reference_runs():
    """The worked examples of seed 1: the start weights, and one pass at beta 1."""
    start = model("0", "0", 1)[0]
    assert start == PROMPTS + (
        "\nw03=  -1.54000    w13=  -4.10000    w23=  -3.83000\n"
        "w04=  -3.70000    w14=   1.56000    w24=   0.95000\n"
        "w05=   4.82000    w35=  -0.85000    w45=   4.48000\n"), start
    one = model("1", "1", 1)[0]
    assert one.startswith(PROMPTS + "i=1 input= 0 0 output=   0.99166  mse=   0.99834\n\n"), one
    for text in ("w03=  -1.53898", "w04=  -3.70087", "w05=   4.81180", "w35=  -0.85145",
                 "w45=   4.47980", "w13=  -4.10000", "w14=   1.56000", "w23=  -3.83000",
                 "w24=   0.95000"):
        assert text in one, (text, one)


def make_case(rng):
    """A random run: mostly short counts, now and then a longer one or a count that runs
    no pass; correction factors small, negative, zero, or large enough to saturate the
    units or overflow a weight."""
    kind = rng.random()
    if kind < 0.1:
        iters = rng.choice([0, -1, -32768, 40000, 65537])
    elif kind < 0.88:
        iters = rng.randint(1, 60)
    else:
        iters = rng.randint(200, 1200)
    beta = rng.choice([
        "%.3f" % rng.uniform(0.0, 4.0),
        "%.3f" % rng.uniform(5.0, 30.0),
        "%.2f" % rng.uniform(-2.0, 0.0),
        "%de%d" % (rng.randint(1, 9), rng.randint(3, 37)),
        "0",
    ])
    clock = rng.randint(0, 2**31 - 1)
    out, err, status = model(beta, str(iters), clock)
    return {"input": "%s\n%d\n" % (beta, iters), "clock": clock, "out": out, "err": err,
            "status": status}


if __name__ == "__main__":
    check_reference_runs()
    if len(sys.argv) == 5 and sys.argv[1] == "show":
        # The model's transcript of one run: show BETA ITERS CLOCK.
        out, err, status = model(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        sys.stdout.write(out)
        sys.stderr.write(err)
        sys.exit(status)
    harness.main(make_case, default_cases=60)
