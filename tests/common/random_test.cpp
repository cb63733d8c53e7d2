// SPDX-License-Identifier: MIT
// The random source: the reference draws of the sequence and the two real idioms.
#include "common/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/real.h"

namespace {

std::vector<int> draws(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; i++) v.push_back(common::rand());
  return v;
}

TEST(Rand, ReferenceDraws) {
  common::srand(1);
  EXPECT_EQ(draws(5), (std::vector<int>{346, 130, 10982, 1090, 11656}));
  common::srand(0);  // after one step the state is 1
  EXPECT_EQ(draws(4), (std::vector<int>{0, 346, 130, 10982}));
  common::srand(12345);
  EXPECT_EQ(draws(5), (std::vector<int>{15301, 24996, 10921, 23577, 19316}));
}

TEST(Rand, TheSeedIsSixteenBits) {
  // A clock value is cut to its low 16 bits on its way to srand.
  common::srand(static_cast<std::uint16_t>(12345 + 65536 * 7));
  EXPECT_EQ(draws(2), (std::vector<int>{15301, 24996}));
}

TEST(Rand, DrawsStayWithinFifteenBits) {
  common::srand(777);
  for (int i = 0; i < 100000; i++) {
    int r = common::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

TEST(Rand, RealIdiomsRoundOnceToTheNearestFloat) {
  // (r mod 1000) / 1000.0 and (r mod 1000) / 100.0 - 5.0, each stored as a float.
  common::srand(12345);
  float w0 = common::to_float(common::ext(common::rand() % 1000) / 1000.0);
  float w1 = common::to_float(common::ext(common::rand() % 1000) / 1000.0);
  float w2 = common::to_float(common::ext(common::rand() % 1000) / 1000.0);
  EXPECT_EQ(w0, 0.301f);
  EXPECT_EQ(w1, 0.996f);
  EXPECT_EQ(w2, 0.921f);
  for (int r = 0; r < 1000; r++) {
    EXPECT_EQ(common::to_float(common::ext(r) / 1000.0), static_cast<float>(r / 1000.0)) << r;
    EXPECT_EQ(common::to_float(common::ext(r) / 100.0 - 5.0), static_cast<float>(r / 100.0 - 5.0))
        << r;
  }
}

}  // namespace
