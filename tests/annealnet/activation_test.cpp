// SPDX-License-Identifier: MIT
// The activation of the unit being updated, for 0/1 and for graded state matrices.
#include <gtest/gtest.h>

#include "assign/assign.h"

namespace {

using assign::activation;
using common::int16;

// bigm = 10 and a unit of cost 4: 2 bigm - 4 = 16 with its row and column otherwise off,
// and each other unit that is on in its row or column takes 2 bigm = 20 off.
template <class State>
void expect_penalties() {
  float m[5][5] = {};
  State x[5][5] = {};
  m[2][3] = 4;
  m[4][3] = 100;  // the costs of the other units do not enter
  EXPECT_EQ(activation(m, x, 10.0f, 2, 3), 16.0f);
  x[4][3] = 1;  // one other unit on in its column
  EXPECT_EQ(activation(m, x, 10.0f, 2, 3), -4.0f);
  x[2][1] = 1;  // and one in its row
  EXPECT_EQ(activation(m, x, 10.0f, 2, 3), -24.0f);
  // Its own state and the units outside its row and column do not enter.
  x[2][3] = 1;
  x[1][1] = 1;
  x[4][4] = 1;
  EXPECT_EQ(activation(m, x, 10.0f, 2, 3), -24.0f);
  // With a negative bigm each other unit that is on raises it: -10 - 4 + 2 * 10.
  EXPECT_EQ(activation(m, x, -5.0f, 2, 3), 6.0f);
}

TEST(Activation, PenaltiesWithZeroOneStates) { expect_penalties<int16>(); }

TEST(Activation, PenaltiesWithGradedStates) {
  expect_penalties<float>();
  float m[5][5] = {};
  float x[5][5] = {};
  m[1][1] = 4;
  x[3][1] = 0.5f;  // half on: 16 - 20 * 0.5
  EXPECT_EQ(activation(m, x, 10.0f, 1, 1), 6.0f);
}

TEST(Activation, IsRoundedToFloatAfterEveryTermColumnFirst) {
  // bigm = 0.5 and cost 0 start the activation at 1.  1 - 2^-25 lies halfway between 1 and
  // the float below it and rounds back to 1 (the even neighbour), so each such term is lost
  // when it is taken off 1, while below 0.5, where the floats are 2^-25 apart, it counts.
  const float tiny = 0x1p-25f;
  float m[5][5] = {};
  float x[5][5] = {};
  // Tiny states in the column, one of 0.5 in the row: the column terms come first and
  // round away, then 1 - 0.5 = 0.5.
  x[2][1] = x[3][1] = x[4][1] = tiny;
  x[1][2] = 0.5f;
  EXPECT_EQ(activation(m, x, 0.5f, 1, 1), 0.5f);
  // The other way round the 0.5 comes first, and the three tiny terms are taken off 0.5.
  float y[5][5] = {};
  y[1][2] = y[1][3] = y[1][4] = tiny;
  y[2][1] = 0.5f;
  EXPECT_EQ(activation(m, y, 0.5f, 1, 1), 0.5f - 3 * tiny);
}

}  // namespace
