// SPDX-License-Identifier: MIT
// A probe of the real arithmetic through a built program: it reads operations and their
// operands from standard input, as the programs read their entries, so that nothing of
// what it computes is known when it is built.
//
//   1 a b   stores a / b into a float and prints it
//   2 a b   stores a * b into a float and prints it
//   3 x     prints sig(x)
//   4       seeds the random source from the clock and prints the first draw
#include "common/console.h"
#include "common/random.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

const program_facts common::this_program = {"realprobe", "probe the real arithmetic",
                                            "neurodemos tests"};

int main(int argc, char** argv) {
  start_run(argc, argv);
  int16 op = 0;
  float a = 0, b = 0, result = 0;
  printf("probe\n");
  for (;;) {
    op = 0;
    scanf("%d", &op);
    if (op == 1 || op == 2) {
      scanf("%f", &a);
      scanf("%f", &b);
      result = op == 1 ? to_float(ext(a) / b) : to_float(ext(a) * b);
      printf("%f\n", result);
    } else if (op == 3) {
      scanf("%f", &a);
      result = sig(a);
      printf("%.60f\n", result);
    } else if (op == 4) {
      srand(time(nullptr));
      printf("%d\n", rand());
    } else {
      return 0;
    }
  }
}
