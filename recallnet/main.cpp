// SPDX-License-Identifier: MIT
// recallnet: an associative memory of eight units with bipolar states, -1 and +1.  Three
// typed 0/1 patterns are stored in a symmetric weight matrix with a zero diagonal, the sum
// of their outer products.  The units start in a fourth pattern, the test pattern, and one
// randomly drawn unit at a time takes the sign of its net input, until every unit agrees
// with the sign of its own.  A state is shown as 1 when it is above 0, else as 0.
//
// Every integer is 16 bits wide and its arithmetic wraps.  Entries from -5 to 6 keep every
// weight and net input within that width, and every net input is odd, never 0.
#include <cstdint>

#include "common/console.h"
#include "common/random.h"
#include "common/start.h"

using namespace common;

// The most updates a run can need when every entry lies from -5 to 6, where no net input
// wraps.
//
// Waiting: an update of an unstable unit always changes its state, and an unstable unit
// becomes stable only when some state changes.  Units are drawn by bits 16 to 18 of the
// generator's state, which run through one cycle of 2^19 draws whatever the seed, and in
// that cycle the longest run of draws that misses a unit is 122 long.  So while some unit
// is unstable a state changes within 123 updates.  The update that ends the loop is itself
// a change, unless it is the first update of a test pattern that was already stable.
//
// Changes: a unit that starts in a state other than -1 or +1 (a test entry other than 0 or
// 1) changes once to -1 or +1 when first drawn, at most 8 changes.  Between those, every
// change turns a -1/+1 unit to the sign of its net input, which lowers the energy, minus
// one half of the sum of t[i][j] * y[i] * y[j], by twice the magnitude of that net input.
// So the n units with states -1 and +1 never return to a state they had: at most 2^n - 1
// changes, 502 for n from 0 to 8 in all, and 510 changes with the first ones.
//
// 510 changes of at most 123 updates each make 62730 updates; random runs with such entries
// need about 140 at most.  A run still unstable after 62730 updates has larger entries,
// whose weights or net inputs wrap, and may have no stable state at all: it stops with a
// message on standard error and exit status 2.
const std::int32_t most_updates = 510 * 123;
const char* const no_stable_state = "No stable state after 62730 updates.\n";
const int no_stable_state_status = 2;

// Reads the eight elements of a pattern, typed on one line or on several, into p[1] to
// p[8], then echoes them as read.
void readpattern(int16 p[9]) {
  for (int16 e = 1; e <= 8; e++) scanf("%d", &p[e]);
  printf("---------------\n");
  for (int16 e = 1; e <= 8; e++) printf("%d ", p[e]);
}

// Prints the eight unit states as 1 (above 0) or 0.
void showstates(const int16 y[9]) {
  for (int16 e = 1; e <= 8; e++) printf("%d ", y[e] > 0 ? 1 : 0);
}

// The net input of unit k: row k of the weights times the states.  The weights are
// symmetric, so this is column k as well.
int16 netinput(const int16 t[9][9], const int16 y[9], int16 k) {
  int16 act = 0;
  for (int16 j = 1; j <= 8; j++) act = act + t[k][j] * y[j];
  return act;
}

// The state a unit takes for its net input: -1 below 0, else +1.
int16 sign(int16 act) { return act < 0 ? -1 : 1; }

int main(int argc, char** argv) {
  start_run(argc, argv);
  int16 ax[9] = {}, bx[9] = {}, cx[9] = {};  // stored patterns as typed; unread elements 0
  int16 x[9] = {};                           // test pattern as typed
  int16 ay[9], by[9], cy[9];                 // stored patterns in bipolar form
  int16 y[9];                                // unit states
  int16 t[9][9];                             // weights, t[i][j] between units i and j
  int16 act;                                 // net input of the unit updated or tested
  int16 converge;                            // 1 when every unit was found stable
  int16 i, j, k;                             // counters; i the unit updated, k the unit tested
  std::int32_t updates = 0;                  // updates so far: 32 bits, the bound is above 32767

  printf("Type in the patterns like this:\n0 1 1 1 0 0 1 0\n\n");
  printf("Type in the first (A) pattern:  \n");
  readpattern(ax);
  printf("\n\nType in the second (B) pattern:  \n");
  readpattern(bx);
  printf("\n\nType in the third (C) pattern:  \n");
  readpattern(cx);
  printf("\n\nType in the test (X) pattern:  \n");
  readpattern(x);
  printf("\n");

  for (i = 1; i <= 8; i++) {
    ay[i] = 2 * ax[i] - 1;
    by[i] = 2 * bx[i] - 1;
    cy[i] = 2 * cx[i] - 1;
    y[i] = 2 * x[i] - 1;
  }

  // Each weight counts the stored patterns in which units i and j agree against those in
  // which they differ.
  for (i = 1; i <= 8; i++) {
    for (j = i; j <= 8; j++) {
      if (j == i) {
        t[i][i] = 0;
      } else {
        t[i][j] = ay[i] * ay[j] + by[i] * by[j] + cy[i] * cy[j];
        t[j][i] = t[i][j];
      }
    }
  }

  puts("\nNow revising pattern...\n");
  srand(time(nullptr));

  converge = 0;
  while (converge == 0) {
    i = rand() % 8 + 1;
    act = netinput(t, y, i);
    y[i] = sign(act);
    showstates(y);
    printf(" .... i= %d  \n", i);
    updates++;

    // Every unit is tested; the test changes no state.
    converge = 1;
    for (k = 1; k <= 8; k++) {
      act = netinput(t, y, k);
      if (y[k] != sign(act)) converge = 0;
    }

    if (converge == 0 && updates == most_updates) {
      report_error(no_stable_state);
      return no_stable_state_status;
    }
  }

  printf("The final pattern is\n");
  showstates(y);
}
