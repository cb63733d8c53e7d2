// SPDX-License-Identifier: MIT
// annealnet: a 4 x 4 assignment settled by simulated annealing.  Each of the 16 units,
// one per cell of the cost matrix, is on or off.  At every step the chosen unit is turned
// on with the logistic probability of its activation over the temperature, and off
// otherwise; the temperature starts at ten times the largest cost and falls by 3% after
// every step, so the early steps are nearly random and the late ones follow the sign of
// the activation.
#include "assign/assign.h"
#include "common/start.h"

using namespace common;
using namespace assign;

int main(int argc, char** argv) {
  start_run(argc, argv);
  float m[5][5] = {};  // m[i][j]: cost of row i taking column j; 0 until read
  int16 x[5][5] = {};  // x[i][j]: 1 when row i takes column j
  float bigm;          // the largest cost; twice it is the penalty weight
  float t;             // temperature
  float p;             // probability that the chosen unit is on after the step
  float u;             // uniform draw compared with p

  srand(time(nullptr));
  readcosts(m, x, bigm);
  t = to_float(ext(bigm) * 10.0);
  steps(
      m, x, bigm,
      [&](float act) -> int16 {
        p = sig(to_float(ext(act) / t));
        u = to_float(ext(rand() % 1000) / 1000.0);
        return ext(u) <= p ? 1 : 0;
      },
      [&] { t = to_float(ext(t) * 0.97); });
  showfinal(x, m, "\nThe total cost is %7.4f\n");
}
