// SPDX-License-Identifier: MIT
// tlunit: a two-input threshold unit with the user's weights and threshold, drawn as a
// small picture and followed by its truth table.  The unit's output is 1 when the
// weighted sum of its inputs reaches the threshold, 0 when it stays below.
#include "common/console.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

float w1;   // weight of input 1
int16 x1;   // input 1 of the current row
float w2;   // weight of input 2
int16 x2;   // input 2 of the current row
float T;    // threshold
int16 out;  // output of the current row

int main(int argc, char** argv) {
  start_run(argc, argv);
  clrscr();
  printf("Please enter weight 1: ");
  scanf("%f", &w1);
  printf("Please enter weight 2: ");
  scanf("%f", &w2);
  printf("Please enter the threshold: ");
  scanf("%f", &T);

  printf("\n\n-->(1)\\ \n       \\ %4.3f\n        \\\n", w1);
  printf("         (out) %4.3f -->\n", T);
  printf("        /\n       / %4.3f\n-->(2)/\n\n", w2);
  printf("           inputs\n");
  printf("       X1          X2        output\n");

  for (x1 = 0; x1 <= 1; x1++) {
    for (x2 = 0; x2 <= 1; x2++) {
      // The weighted sum is compared in extended precision, never rounded to float.
      if (ext(w1) * x1 + ext(w2) * x2 >= T)
        out = 1;
      else
        out = 0;
      printf("       %d           %d          %d\n", x1, x2, out);
    }
  }
}
