# SPDX-License-Identifier: MIT
"""The step network's model: 0/1 threshold units, on when the activation is 0 or more;
two draws per step."""

import assignment
import harness


def model(costs, clock):
    def body(run):
        m, x, bigm = assignment.readcosts(run, assignment.Entries(costs),
                                          lambda rnd: rnd.rand() % 2)
        assignment.steps(run, m, x, bigm, "old x%d%d = %d  ",
                         "Activization = %10.5f  new x%d%d = %d \n",
                         lambda act: 1 if act >= 0 else 0, lambda: None)
        assignment.showfinal(run, x, lambda s: s, m, "\nThe total cost is %7.4f \n")
        assert run.rnd.draws == 16 + 500

    return assignment.play(clock, body)


if __name__ == "__main__":
    harness.main(lambda rng: assignment.make_case(rng, model), assignment.CASES)
