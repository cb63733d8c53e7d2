// SPDX-License-Identifier: MIT
// gradenet: a 4 x 4 assignment settled by graded units, the continuous Hopfield network.
// Each unit holds a state between 0 and 1; the chosen unit takes the logistic function of
// its activation times a gain of 2 over the largest cost, so that only the ratios of the
// costs to the largest one matter.  A state above one half counts as chosen.
#include "assign/assign.h"
#include "common/start.h"

using namespace common;
using namespace assign;

int main(int argc, char** argv) {
  start_run(argc, argv);
  float m[5][5] = {};  // m[i][j]: cost of row i taking column j; 0 until read
  float x[5][5] = {};  // x[i][j]: how strongly row i takes column j, 0 to 1
  float bigm;          // the largest cost; twice it is the penalty weight
  float gain;          // factor applied to the activation before the logistic function

  srand(time(nullptr));
  readcosts(m, x, bigm);
  gain = to_float(ext(2.0) / bigm);
  steps(m, x, bigm, [&](float act) { return sig(to_float(ext(gain) * act)); });
  showfinal(x);
}
