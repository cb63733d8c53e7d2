# SPDX-License-Identifier: MIT
"""The graded network's model: each chosen unit takes sig(gain * act), with a gain of
2.0 / bigm; two draws per step; the report shows 1 for a state above one half."""

from fractions import Fraction

import assignment
import harness
import numerics as nx


def model(costs, clock):
    def body(run):
        m, x, bigm = assignment.readcosts(run, assignment.Entries(costs),
                                          lambda rnd: rnd.unit())
        gain = nx.to_float(nx.div(2, bigm))
        assignment.steps(run, m, x, bigm, "old x%d%d = %7.4f  ",
                         "Activization = %10.5f  new x%d%d = %7.4f \n",
                         lambda act: nx.sig(nx.to_float(nx.mul(gain, act)), run.err),
                         lambda: None)
        assignment.showfinal(run, x, lambda s: 1 if s > Fraction(1, 2) else 0)
        assert run.rnd.draws == 16 + 500

    return assignment.play(clock, body)


if __name__ == "__main__":
    harness.main(lambda rng: assignment.make_case(rng, model), assignment.CASES)
