// SPDX-License-Identifier: MIT
// A main in the programs' manner: the suite's console operations and generator called by
// their plain names.  tests/CMakeLists.txt builds it alone, which must succeed, and with
// <cstdio> or <cstdlib> included before it, which must stop at the message of
// common/start.h.
#include "common/console.h"
#include "common/random.h"
#include "common/start.h"

using namespace common;

const program_facts common::this_program = {"plain", "a main in the programs' manner",
                                            "neurodemos tests"};

int16 n;  // the number typed
float x;  // the real typed

int main(int argc, char** argv) {
  start_run(argc, argv);
  clrscr();
  printf("Please enter a number: ");
  scanf("%d", &n);
  scanf("%f", &x);
  srand(time(nullptr));
  puts("");
  printf("%d %6.2f %d\n", n, x, rand());
  fputc('\n', standard_output);
  printf("\n");
}
