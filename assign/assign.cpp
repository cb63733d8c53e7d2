// SPDX-License-Identifier: MIT
#include "assign/assign.h"

namespace assign {

using namespace common;

namespace {

// The random start state of a unit.
void drawstart(int16& state) { state = rand() % 2; }
void drawstart(float& state) { state = to_float(ext(rand() % 1000) / 1000.0); }

// What the report shows for a unit: a 0/1 state as it is, a graded one as 1 above one half.
int16 shown(int16 state) { return state; }
// The comparison is strict, so a state of exactly 0.5 shows as 0.
int16 shown(float state) { return ext(state) > 0.5 ? 1 : 0; }

// The heading and the 4 x 4 cells of the report; `each` is called after each cell.
template <class State, class Each>
void showcells(const State x[5][5], Each each) {
  printf("\nThe final assignments are: \n\n");
  for (int16 i = 1; i <= 4; i++) {
    for (int16 j = 1; j <= 4; j++) {
      printf(" %d ", shown(x[i][j]));
      each(i, j);
    }
    printf("\n");
  }
}

}  // namespace

template <class State>
void readcosts(float m[5][5], State x[5][5], float& bigm) {
  bigm = -100.0;
  puts("Type in the rows of costs like this:");
  puts("12 13.6 16 23.1");
  for (int16 i = 1; i <= 4; i++) {
    printf("What are the costs for row %d?\n", i);
    for (int16 j = 1; j <= 4; j++) {
      scanf("%f", &m[i][j]);
      if (ext(m[i][j]) > bigm) bigm = m[i][j];
      // One draw follows each cost, so the start states use up 16 values of the generator's
      // sequence, in reading order, before `steps` draws from it.
      drawstart(x[i][j]);
    }
  }
}

// The unit's own state is left out, so the result depends only on its rivals. With bigm 23.1 and
// cost 12, a 0/1 unit gets 46.2 - 12 = 34.2 when no rival is on, and 34.2 - 46.2 = -12 when one
// is.
template <class State>
float activation(const float m[5][5], const State x[5][5], float bigm, int16 i1, int16 j1) {
  float act = to_float(ext(bigm) * 2.0 - m[i1][j1]);
  // Each subtraction rounds to float, so swapping the two loops or merging the terms could change
  // the last digits that `printnew` shows.
  for (int16 i2 = 1; i2 <= 4; i2++)
    if (i2 != i1) act = to_float(ext(act) - ext(x[i2][j1]) * (ext(bigm) * 2.0));
  for (int16 j2 = 1; j2 <= 4; j2++)
    if (j2 != j1) act = to_float(ext(act) - ext(x[i1][j2]) * (ext(bigm) * 2.0));
  return act;
}

// The template bodies are visible only in this file, so callers elsewhere link to these
// instantiations; another State type needs its own here.
template void readcosts(float m[5][5], int16 x[5][5], float& bigm);
template void readcosts(float m[5][5], float x[5][5], float& bigm);
template float activation(const float m[5][5], const int16 x[5][5], float bigm, int16 i1, int16 j1);
template float activation(const float m[5][5], const float x[5][5], float bigm, int16 i1, int16 j1);

void printold(int16 i1, int16 j1, int16 state) { printf("old x%d%d = %d  ", i1, j1, state); }
void printold(int16 i1, int16 j1, float state) { printf("old x%d%d = %7.4f  ", i1, j1, state); }

void printnew(float act, int16 i1, int16 j1, int16 state) {
  printf("Activization = %10.5f  new x%d%d = %d \n", act, i1, j1, state);
}
void printnew(float act, int16 i1, int16 j1, float state) {
  printf("Activization = %10.5f  new x%d%d = %7.4f \n", act, i1, j1, state);
}

void showfinal(const int16 x[5][5], const float m[5][5], print_format<float> total) {
  float sum = 0.0;
  // An off unit adds 0, and a row with two units on adds both costs. Product and sum are rounded
  // to float together, once per cell.
  showcells(x, [&](int16 i, int16 j) { sum = to_float(ext(x[i][j]) * m[i][j] + sum); });
  printf(total, sum);
}

void showfinal(const float x[5][5]) {
  showcells(x, [](int16, int16) {});
}

}  // namespace assign
