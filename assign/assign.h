// SPDX-License-Identifier: MIT
// The assignment networks: a 4 x 4 cost matrix read from the user, one unit per cell, and
// 250 updates of one randomly chosen unit each, after which the unit states are the
// assignment of rows to columns.
//
// What the three networks share lives here, written once for both kinds of unit state: the
// 0/1 units (an int16 matrix) and the graded units (a float matrix).  Each network brings
// its own update rule.  The matrices are 5 x 5 and counted from 1; row 0 and column 0 are
// never used.
#ifndef ASSIGN_ASSIGN_H
#define ASSIGN_ASSIGN_H

#include "common/console.h"
#include "common/random.h"
#include "common/real.h"

namespace assign {

using common::int16;

// Prints the instructions and reads the 16 costs row by row.  After each cost it raises
// `bigm` to it when it is larger, and draws the unit's random start state: 0 or 1 for a
// 0/1 unit, 0.000 to 0.999 for a graded one.  `bigm` ends at the largest of -100.0 and the
// costs.
template <class State>
void readcosts(float m[5][5], State x[5][5], float& bigm);

// The activation of unit (i1, j1): 2 bigm less its cost, less 2 bigm for each other unit
// that is on in its column and then in its row, rounded to float after every term.
template <class State>
float activation(const float m[5][5], const State x[5][5], float bigm, int16 i1, int16 j1);

// The two halves of a step's line: the unit's old state, then its activation and new state.
void printold(int16 i1, int16 j1, int16 state);
void printold(int16 i1, int16 j1, float state);
void printnew(float act, int16 i1, int16 j1, int16 state);
void printnew(float act, int16 i1, int16 j1, float state);

// Nothing to do after a step's line.
struct nothing {
  void operator()() const {}
};

// The 250 steps.  Each chooses a unit (row first, then column), prints its old state,
// forms its activation, gives it the state that `rule` makes of the activation, prints the
// rest of the line and then runs `afterwards`.
template <class State, class Rule, class Afterwards = nothing>
void steps(const float m[5][5], State x[5][5], float bigm, Rule rule, Afterwards afterwards = {}) {
  for (int16 k = 1; k <= 250; k++) {
    int16 i1 = common::rand() % 4 + 1;
    int16 j1 = common::rand() % 4 + 1;
    printold(i1, j1, x[i1][j1]);
    float act = activation(m, x, bigm, i1, j1);
    x[i1][j1] = rule(act);
    printnew(act, i1, j1, x[i1][j1]);
    afterwards();
  }
}

// The report of 0/1 units: their states, then the total cost of the units that are on,
// with the program's own total line.
void showfinal(const int16 x[5][5], const float m[5][5], common::print_format<float> total);

// The report of graded units: 1 for a state above one half, 0 otherwise; no total.
void showfinal(const float x[5][5]);

}  // namespace assign

#endif
