// SPDX-License-Identifier: MIT
// sigmoid: the logistic function for a gain the user chooses, as 21 rows from the input
// -5 to 5 in steps of 0.5.  Each row shows the input, the output and a "+" whose column
// grows with the output, so that the rows draw the S-shaped curve on its side: the larger
// the gain, the steeper the step from 0 to 1 around the input 0.
#include "common/console.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

// Writes n blanks; nothing for n of 0 or less.
void spc(int16 n) {
  int16 i;
  for (i = 1; i <= n; i++) fputc(' ', standard_output);
}

int main(int argc, char** argv) {
  start_run(argc, argv);
  float k = 0.0;  // the gain; a failed entry leaves it 0
  float x;        // the input of the current row
  float y;        // the output of the current row

  clrscr();
  puts("The gain of the sigmoid function is k.");
  puts("Please type in the value of k (<= 100):");
  scanf("%f", &k);

  x = -5.0;
  while (ext(x) <= 5.0) {
    y = sigm(to_float(ext(x) * k));
    printf("IN=%6.2f OUT=%6.4f |", x, y);
    // The "+" stands 40 * y blanks to the right of the bar, rounded half up.
    spc(to_int(ext(y) * 40.0 + 0.5));
    puts("+");
    x = to_float(ext(x) + 0.5);
  }
}
