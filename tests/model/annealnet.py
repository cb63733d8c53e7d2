# SPDX-License-Identifier: MIT
"""The annealing network's model: 0/1 units switched on with the logistic probability of
their activation over a temperature that starts at ten times bigm and falls by the factor
0.97 after every step; three draws per step."""


import assignment
import harness
import numerics as nx

COOLING = nx.double(0.97)


def model(costs, clock):
    def body(run):
        m, x, bigm = assignment.readcosts(run, assignment.Entries(costs),
                                          lambda rnd: rnd.rand() % 2)
        t = nx.to_float(nx.mul(bigm, 10))

        def rule(act):
            p = nx.sig(nx.to_float(nx.div(act, t)), run.err)
            u = run.rnd.unit()
            return 1 if u <= p else 0

        def cool():
            nonlocal t
            t = nx.to_float(nx.mul(t, COOLING))

        assignment.steps(run, m, x, bigm, "old x%d%d = %d  ",
                         "Activization = %10.5f  new x%d%d = %d \n", rule, cool)
        assignment.showfinal(run, x, lambda s: s, m, "\nThe total cost is %7.4f\n")
        assert run.rnd.draws == 16 + 750

    return assignment.play(clock, body)


if __name__ == "__main__":
    harness.main(lambda rng: assignment.make_case(rng, model), assignment.CASES)
