// SPDX-License-Identifier: MIT
// annealnet as a user meets it: whole runs with the clock fixed, the acceptance draw, the
// fault stops of a largest cost of 0 or near the top of the float range, and a fault on a
// terminal.
#include <gtest/gtest.h>

#include <string>

#include "../assign/networks.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace networks;
using testing_support::case_name;
using testing_support::divide_by_zero;
using testing_support::domain;
using testing_support::exp_overflow;
using testing_support::overflow;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;
using testing_support::times;

TEST(Annealnet, ExampleRunByteForByte) {
  // Seed 61696: start states 1000 / 1001 / 1111 / 0101 (draws 1-16 mod 2).  bigm = 23 and
  // t starts at 230.  Steps 1-3 each choose (3,2) with u = 0.984, 0.626, 0.762 (draws 17-25);
  // its activation is 46 - 18 - 46 (x42) - 3 * 46 (x31, x33, x34) = -156, and
  // p = sig(-156 / t) is about 0.34, 0.33, 0.33 at t = 230, 223.1, 216.4: u > p, off.
  // Step 4 chooses (1,1) with u = 0.936 (draws 26-28): 46 - 12 - 92 (x21, x31) = -58,
  // p = sig(-58 / 209.9) = 0.43: off.
  const std::string start = dialogue +
                            "old x32 = 1  Activization = -156.00000  new x32 = 0 \n"
                            "old x32 = 0  Activization = -156.00000  new x32 = 0 \n"
                            "old x32 = 0  Activization = -156.00000  new x32 = 0 \n"
                            "old x11 = 1  Activization =  -58.00000  new x11 = 0 \n";
  // The last new state of every unit; the cells that are on cost 12 + 21 + 15 + 16.25.
  const std::string end = report("1000001000010100") + "\nThe total cost is 64.2500\n";
  // All 250 lines as the exact model prints them.
  expect_example_run(PROGRAM_PATH, __FILE__, start, end);
}

TEST(Annealnet, TheSameClockGivesTheSameRunWithThreeDrawsAStep) {
  expect_same_run_twice(PROGRAM_PATH, 3, zero_one);
}

TEST(Annealnet, ADrawOfZeroTurnsTheUnitOnEvenWhenItsProbabilityIsZero) {
  // Every cost -1e30: bigm stays -100 and t starts at -1000, so act / t is about -1e27 at
  // every step; exp overflows inside sig (one message a step) and p is 0.  The unit is
  // then on exactly when u is 0, which with clock 1700000041 happens at steps 54 and 116.
  std::string input;
  for (int n = 0; n < 16; n++) input += "-1e30\n";
  const long long clock = 1700000041;
  auto result = run_program(PROGRAM_PATH, input, clock);
  std::vector<int> r = draws(clock, 16 + 750);
  std::vector<step> lines = steps_of(result.out);
  ASSERT_EQ(lines.size(), 250u);
  int on = 0;
  for (int k = 0; k < 250; k++) {
    bool zero = r[16 + 3 * k + 2] % 1000 == 0;
    EXPECT_EQ(lines[k].new_state, zero ? "1" : "0") << "step " << k + 1;
    on += zero;
  }
  EXPECT_EQ(on, 2);
  EXPECT_EQ(result.err, times(250, exp_overflow));
  EXPECT_EQ(result.status, 0);
}

struct fault_case {
  const char* name;
  const char* input;
  std::string out;
  std::string err;
};

class AnnealnetFault : public testing::TestWithParam<fault_case> {};

TEST_P(AnnealnetFault, StopsTheRun) {
  // Clock 12345: the first step chooses (4,4), whose start state is 1.
  auto result = run_program(PROGRAM_PATH, GetParam().input, 12345);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    LargestCost, AnnealnetFault,
    testing::Values(
        // bigm 0 makes t 0; act is the negated cost of (4,4): 3 / 0, then 0 / 0.
        fault_case{"zero_with_the_chosen_cost_below_zero", "0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 -3\n",
                   dialogue + "old x44 = 1  ", divide_by_zero},
        fault_case{"zero_with_the_chosen_cost_zero",
                   "-1 -1 -1 -1\n-1 -1 -1 -1\n-1 -1 -1 -1\n-1 -1 -1 0\n",
                   dialogue + "old x44 = 1  ", domain},
        // Ten times 3.5e37 is beyond the largest float: the start temperature overflows.
        fault_case{"above_a_tenth_of_the_float_range", "1 1 1 1\n1 3.5e37 1 1\n1 1 1 1\n1 1 1 1\n",
                   dialogue, overflow}),
    case_name);

TEST(Annealnet, ALargestCostOf3Point4e37RunsThrough) {
  auto result = run_program(PROGRAM_PATH, "1 1 1 1\n1 3.4e37 1 1\n1 1 1 1\n1 1 1 1\n", 12345);
  EXPECT_EQ(steps_of(result.out).size(), 250u);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(AnnealnetTerminal, TheFaultMessageFollowsTheOldStateOnItsLine) {
  pty_session tty(PROGRAM_PATH, 12345);
  for (const char* row : {"1?", "2?", "3?", "4?"}) {
    ASSERT_TRUE(tty.wait_for_tail(std::string("What are the costs for row ") + row + "\r\n"))
        << tty.screen();
    tty.type(row[0] == '4' ? "0 0 0 -3\n" : "0 0 0 0\n");
  }
  EXPECT_EQ(tty.wait_exit(), 1);
  const std::string end = "-3\r\nold x44 = 1  Floating point error: Divide by 0.\r\n";
  EXPECT_EQ(tail(tty.screen(), end.size()), end);
}

}  // namespace
