// SPDX-License-Identifier: MIT
// slopetab: the logistic function beside two measures of its slope, for inputs from -5
// to 5 in steps of 0.5: the finite difference (sigm(x + h) - sigm(x)) / h over a step h
// that the user chooses, and the closed form OUT * (1 - OUT).  The output and the
// difference are single-precision floats, so a small step leaves few significant digits
// in the difference, and the estimate drifts away from the closed form again.
#include "common/console.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

int main(int argc, char** argv) {
  start_run(argc, argv);
  float h = 0.0;  // the step; a failed entry leaves it 0
  float x;        // the input of the current row
  float y;        // sigm(x)
  float diff;     // sigm(x + h) - sigm(x)

  clrscr();
  printf("What do you wish to use for h?");
  scanf("%f", &h);
  printf("The value of h, the change in the input, is %6.4f.\n", h);

  x = -5.0;
  while (ext(x) <= 5.0) {
    y = sigm(x);
    diff = to_float(ext(sigm(to_float(ext(x) + h))) - y);
    printf("IN=%6.2f OUT=%6.4f      increase/h=%6.4f  OUT*(1-OUT)=%6.4f\n", x, y,
           to_double(ext(diff) / h), to_double(ext(y) * (ext(1.0) - y)));
    x = to_float(ext(x) + 0.5);
  }
}
