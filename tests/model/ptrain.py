# SPDX-License-Identifier: MIT
"""Differential test of ptrain: random correct responses, start weights, correction factors
and key presses, driven from a file, against an exact model of the perceptron rule."""

import harness
from numerics import Fault, Random, add, cformat, entry, div, mul, to_float, wrap16

X = [(1, 0, 0), (1, 0, 1), (1, 1, 0), (1, 1, 1)]


def model(r, typed_weights, typed_corr, keys, clock):
    """The run's output, error text and status. keys: the key bytes after the correction
    factor (no Esc among them unless it ends the run)."""
    out = []
    for i in range(4):
        out.append("Type in the correct response for these inputs %d %d:" % X[i][1:])
    out.append("Type 1 to assign your own weights or 2 to have the weights\nassigned randomly.\n")
    w = [0, 0, 0]
    if typed_weights is not None:
        out.append("first weight\nsecond weight\nzeroth weight (-1 times the threshold)\n")
        w[1], w[2], w[0] = (entry(t) for t in typed_weights)
    else:
        rng = Random()
        rng.srand(clock)
        w[0], w[1], w[2] = rng.unit(), rng.unit(), rng.unit()
    out.append(cformat("\nThe initial weights are %f %f %f\n", w[1], w[2], w[0]))
    out.append("\nWhat is the value of your correction factor? \n")
    corr = entry(typed_corr)
    keys = list(keys)
    try:
        wrongresp = 1
        while wrongresp != 0:
            wrongresp = 0
            for i in range(4):
                s = add(add(mul(X[i][0], w[0]), mul(X[i][1], w[1])), mul(X[i][2], w[2]))
                resp = 1 if s >= 0 else 0
                diff = wrap16(r[i] - resp)
                out.append(cformat("test inputs %d %d, response %d, correct response  %d.\n",
                                   X[i][1], X[i][2], resp, r[i]))
                if diff != 0:
                    wrongresp = 1
                    for k in range(3):
                        w[k] = to_float(add(mul(mul(diff, corr), X[i][k]), w[k]))
                    out.append(cformat("New weights %f %f %f \n\n", w[1], w[2], w[0]))
                else:
                    out.append("No adjustment necessary\n\n")
                out.append("Press ESC to end, any other key to continue\n\n")
                key = keys.pop(0) if keys else 27  # the end of input reads as Esc
                if key == 27:
                    return "".join(out), "", 0
        out.append(cformat("The final weights are w1=%f w2=%f w0=%f \n\n", w[1], w[2], w[0]))
        return "".join(out), "", 0
    except Fault as f:
        return "".join(out), f.message(), 1


def make_case(rng):
    if rng.random() < 0.8:
        r = [rng.choice((0, 1)) for _ in range(4)]
    else:
        r = [rng.choice((0, 1, -1, 2, -32768, 32767)) for _ in range(4)]
    own = rng.random() < 0.7
    typed_weights = None
    if own:
        typed_weights = ["%.*f" % (rng.choice((0, 1, 3)), rng.uniform(-3, 3)) for _ in range(3)]
        # A typed "-0" is a negative zero, whose sign the model does not follow.
        typed_weights = ["0" if float(t) == 0 else t for t in typed_weights]
    typed_corr = rng.choice(("1", "0.5", "0.25", "0", "%.4f" % rng.uniform(0, 2), "%.2e" % rng.uniform(1e-5, 1e3)))
    clock = rng.randrange(0, 2**31)
    keys = [rng.choice(b"xyz 0123abc") for _ in range(rng.randrange(0, 60))]
    if rng.random() < 0.5:
        keys.append(27)
    text = " ".join(str(v) for v in r) + "\n"
    text += ("1\n" + "\n".join(typed_weights) + "\n") if own else "2\n"
    text += typed_corr + "\n" + "".join(chr(k) + "\n" for k in keys)
    out, err, status = model(r, typed_weights, typed_corr, keys, clock)
    return {"input": text, "clock": clock, "out": out, "err": err, "status": status}


if __name__ == "__main__":
    harness.main(make_case, default_cases=300)
