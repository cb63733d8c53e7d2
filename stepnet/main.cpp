// SPDX-License-Identifier: MIT
// stepnet: a 4 x 4 assignment settled by 0/1 threshold units, a discrete Hopfield network
// updated one randomly chosen unit at a time.  The chosen unit turns on when its
// activation is 0 or more and off otherwise; an assignment, once reached, stays.
#include "assign/assign.h"
#include "common/start.h"

using namespace common;
using namespace assign;

int main(int argc, char** argv) {
  start_run(argc, argv);
  float m[5][5] = {};  // m[i][j]: cost of row i taking column j; 0 until read
  int16 x[5][5] = {};  // x[i][j]: 1 when row i takes column j
  float bigm;          // the largest cost; twice it is the penalty weight

  srand(time(nullptr));
  readcosts(m, x, bigm);
  steps(m, x, bigm, [](float act) -> int16 { return ext(act) >= 0.0 ? 1 : 0; });
  showfinal(x, m, "\nThe total cost is %7.4f \n");
}
