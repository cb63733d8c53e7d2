// SPDX-License-Identifier: MIT
// gradenet as a user meets it: whole runs with the clock fixed, the report's threshold,
// and the fault stop of a largest cost of 0, also on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "../assign/networks.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace networks;
using testing_support::divide_by_zero;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;

// A start state (r mod 1000) / 1000 as "%7.4f" prints it, without its padding.
std::string graded(int r) {
  std::string digits = std::to_string(1000 + r % 1000).substr(1);
  return "0." + digits + "0";
}

TEST(Gradenet, ExampleRunByteForByte) {
  // Seed 61696: draws 1-16 mod 1000 give the start states 0.927 0.546 0.526 0.370 /
  // 0.187 0.866 0.842 0.587 / 0.117 0.273 0.057 0.377 / 0.440 0.211 0.038 0.151; draws
  // 17-22 choose (3,2), (1,3), (2,3).  bigm = 23, gain = 2 / 23, and the activation is
  // 46 - cost less 46 times each other state of the column and then of the row, rounded to
  // float after each term.  x32: 46 - 18 - 46 * 2.174 (x12, x22, x42, x31, x33, x34) =
  // -72.00401, sig(-6.2612) = 0.0019.  x13: 46 - 16 - 46 * 2.780 = -97.88000,
  // sig(-8.5113) = 0.0002.  x23, with the new x13 of 0.000201: 46 - 21 - 46 * 1.735201 =
  // -54.81925, sig(-4.7669) = 0.0084.
  const std::string start = dialogue +
                            "old x32 =  0.2730  Activization =  -72.00401  new x32 =  0.0019 \n"
                            "old x13 =  0.5260  Activization =  -97.88000  new x13 =  0.0002 \n"
                            "old x23 =  0.8420  Activization =  -54.81925  new x23 =  0.0084 \n";
  // The last new states above one half are the diagonal; there is no total line.
  const std::string end = std::string("\n") + report("1000010000100001");
  // All 250 lines as the exact model prints them.
  expect_example_run(PROGRAM_PATH, __FILE__, start, end);
}

TEST(Gradenet, TheSameClockGivesTheSameRunWithTwoDrawsAStep) {
  expect_same_run_twice(PROGRAM_PATH, 2, graded);
}

TEST(Gradenet, AStateOfExactlyOneHalfIsReportedAsZero) {
  // Every cost -10000 but m11 = -200: bigm stays -100 and gain is -0.02.  Every unit but
  // x11 has an activation of at least 9800 and turns 0 (sig of -196 or less).  Once the six
  // others of its row and column are 0, x11 has -200 + 200 = 0 and turns sig(0) = 0.5.
  std::string input = "-200";
  for (int n = 0; n < 15; n++) input += " -10000";
  auto result = run_program(PROGRAM_PATH, input + "\n", 1700000000);
  std::vector<step> lines = steps_of(result.out);
  ASSERT_EQ(lines.size(), 250u);
  const step* last = nullptr;
  for (const step& s : lines)
    if (s.i1 == 1 && s.j1 == 1) last = &s;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->act, "0.00000");
  EXPECT_EQ(last->new_state, "0.5000");
  EXPECT_EQ(tail(result.out, report("0000000000000000").size()), report("0000000000000000"));
  EXPECT_EQ(result.status, 0);
}

TEST(Gradenet, ALargestCostOfZeroStopsTheRunRightAfterTheLastCost) {
  auto result = run_program(
      PROGRAM_PATH, "-1 -2 -3 -4\n-5 -6 -7 -8\n-9 -10 -11 -12\n-13 -14 -15 0\n", 1700000000);
  EXPECT_EQ(result.out, dialogue);
  EXPECT_EQ(result.err, divide_by_zero);
  EXPECT_EQ(result.status, 1);
}

TEST(GradenetTerminal, ALargestCostOfZeroStopsTheRunAtTheSixteenthCost) {
  pty_session tty(PROGRAM_PATH, 1700000000);
  const char* rows[] = {"-1 -2 -3 -4\n", "-5 -6 -7 -8\n", "-9 -10 -11 -12\n", "-13 -14 -15\n"};
  for (int i = 1; i <= 4; i++) {
    ASSERT_TRUE(tty.wait_for_tail("What are the costs for row " + std::to_string(i) + "?\r\n"))
        << tty.screen();
    tty.type(rows[i - 1]);
  }
  ASSERT_TRUE(tty.wait_for_tail("-13 -14 -15\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());  // fifteen costs: still reading
  tty.type("0\n");
  EXPECT_EQ(tty.wait_exit(), 1);
  const std::string end =
      "What are the costs for row 4?\r\n-13 -14 -15\r\n0\r\n"
      "Floating point error: Divide by 0.\r\n";
  EXPECT_EQ(tail(tty.screen(), end.size()), end);
}

}  // namespace
