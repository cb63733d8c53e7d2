// SPDX-License-Identifier: MIT
// stepnet as a user meets it: whole runs with the clock fixed, the cost entry's edge cases,
// the threshold rule over a run, and the dialogue on a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../assign/networks.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace networks;
using testing_support::case_name;
using testing_support::domain;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;

TEST(Stepnet, ExampleRunByteForByte) {
  // Seed 1700000000 mod 65536 = 61696.  Draws 1-16 mod 2 give the start states
  // 1000 / 1001 / 1111 / 0101; draws 17-22 choose (3,2), (1,3), (2,3).  bigm = 23, so each
  // other unit that is on in the row or column takes 46 off:
  //   x32: 46 - 18 - 46 (x42) - 3 * 46 (x31, x33, x34) = -156, off;
  //   x13: 46 - 16 - 46 (x33) - 46 (x11) = -62;  x23: 46 - 21 - 46 (x33) - 92 (x21, x24) = -113.
  const std::string start = dialogue +
                            "old x32 = 1  Activization = -156.00000  new x32 = 0 \n"
                            "old x13 = 0  Activization =  -62.00000  new x13 = 0 \n"
                            "old x23 = 0  Activization = -113.00000  new x23 = 0 \n";
  // The last new state of every unit; the cells that are on cost 23 + 14 + 12.5 + 16.25.
  const std::string end = report("0001100000100100") + "\nThe total cost is 65.7500 \n";
  // All 250 lines as the exact model prints them.
  expect_example_run(PROGRAM_PATH, __FILE__, start, end);
}

TEST(Stepnet, TheSameClockGivesTheSameRunWithTwoDrawsAStep) {
  expect_same_run_twice(PROGRAM_PATH, 2, zero_one);
}

// Clock 12345: start states 1011 / 0010 / 0001 / 0001, and the first step chooses (4,4),
// with x14 and x34 on in its column and nothing else on in its row.
struct first_step {
  const char* name;
  const char* input;
  const char* line;  // the first step's line
};

class StepnetFirstStep : public testing::TestWithParam<first_step> {};

TEST_P(StepnetFirstStep, ShowsTheLargestCostInTheActivation) {
  auto result = run_program(PROGRAM_PATH, GetParam().input, 12345);
  const std::string start = dialogue + GetParam().line;
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    CostEntry, StepnetFirstStep,
    testing::Values(
        // bigm stays -100: -200 + 150 + 2 * 200 = 350.
        first_step{
            "all_at_or_below_minus_100",
            "-100 -150 -100 -150\n-150 -150 -150 -150\n-150 -100 -150 -150\n-150 -150 -150 -150\n",
            "old x44 = 1  Activization =  350.00000  new x44 = 1 \n"},
        // The largest cost 20, typed three ways: 40 - 20 - 2 * 40 = -60.
        first_step{"several_equal_largest", "20 3 3 3\n3 3 20.0 3\n3 3 3 3\n3 3 3 2e1\n",
                   "old x44 = 1  Activization =  -60.00000  new x44 = 0 \n"},
        // A letter: the costs from the third on are 0, bigm is 6: 12 - 0 - 2 * 12 = -12.
        first_step{"letter_leaves_the_rest_zero", "5 6 x 7\n8 9 10 11\n",
                   "old x44 = 1  Activization =  -12.00000  new x44 = 0 \n"},
        first_step{"end_of_input_leaves_the_rest_zero", "5 6",
                   "old x44 = 1  Activization =  -12.00000  new x44 = 0 \n"},
        // No cost above 0: the penalty weight is 0 and the activation is the negated cost.
        first_step{"largest_cost_zero", "0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 -3\n",
                   "old x44 = 1  Activization =    3.00000  new x44 = 1 \n"}),
    case_name);

TEST(Stepnet, TheTotalCountsOnlyTheCostsThatWereRead) {
  auto result = run_program(PROGRAM_PATH, "5 6 x\n", 12345);
  std::size_t grid = result.out.find("The final assignments are: \n\n");
  ASSERT_NE(grid, std::string::npos);
  // Row 1 of the report is " a  b  c  d \n"; only m11 = 5 and m12 = 6 were read.
  int a = result.out[grid + 30] - '0', b = result.out[grid + 33] - '0';
  char total[64];
  std::snprintf(total, sizeof total, "\nThe total cost is %7.4f \n", 5.0 * a + 6.0 * b);
  EXPECT_EQ(tail(result.out, std::string(total).size()), total);
}

TEST(Stepnet, AnInfiniteOrUndefinedCostStopsTheRun) {
  // An infinite cost makes bigm infinite: the first column term of the first activation is
  // 0 times infinity or infinity less infinity.
  auto infinite = run_program(PROGRAM_PATH, "1 1 1 1\n1 1e39 1 1\n1 1 1 1\n1 1 1 1\n", 12345);
  EXPECT_EQ(infinite.out, dialogue + "old x44 = 1  ");
  EXPECT_EQ(infinite.err, domain);
  EXPECT_EQ(infinite.status, 1);
  // A cost that is no number cannot be compared with bigm: the entry stops at it.
  auto undefined = run_program(PROGRAM_PATH, "1 +NAN 1 1\n", 12345);
  EXPECT_EQ(undefined.out, prompts(1));
  EXPECT_EQ(undefined.err, domain);
  EXPECT_EQ(undefined.status, 1);
}

bool is_assignment(const int x[5][5]) {
  for (int n = 1; n <= 4; n++) {
    int row = 0, column = 0;
    for (int k = 1; k <= 4; k++) row += x[n][k], column += x[k][n];
    if (row != 1 || column != 1) return false;
  }
  return true;
}

TEST(Stepnet, AnAssignmentOnceReachedIsNeverLeft) {
  for (long long clock : {0LL, 12345LL, 1700000000LL, 2147483647LL}) {
    auto result = run_program(PROGRAM_PATH, example_costs, clock);
    std::vector<int> r = draws(clock, 16);
    int x[5][5] = {};
    for (int n = 0; n < 16; n++) x[n / 4 + 1][n % 4 + 1] = r[n] % 2;
    int reached = 0;
    std::vector<step> lines = steps_of(result.out);
    ASSERT_EQ(lines.size(), 250u);
    for (int k = 0; k < 250; k++) {
      const step& s = lines[k];
      EXPECT_EQ(s.old_state, std::to_string(x[s.i1][s.j1])) << clock << " step " << k + 1;
      if (reached) {
        EXPECT_EQ(s.new_state, s.old_state) << clock << " step " << k + 1;
      }
      x[s.i1][s.j1] = std::stoi(s.new_state);
      if (!reached && is_assignment(x)) reached = k + 1;
    }
    EXPECT_GT(reached, 0) << "no assignment reached with clock " << clock;
  }
}

TEST(Stepnet, ALargestCostOfZeroNeverFaultsAndTurnsEveryChosenUnitOn) {
  // Cost (i, j) is -0.25 * (4 (i - 1) + j - 1): 0, -0.25, ..., -3.75.
  std::string input;
  for (int n = 0; n < 16; n++)
    input += (n ? " -" : "") + std::to_string(n / 4) + "." + std::to_string(n % 4 * 25);
  auto result = run_program(PROGRAM_PATH, input + "\n", 1700000000);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  std::vector<step> lines = steps_of(result.out);
  ASSERT_EQ(lines.size(), 250u);
  for (const step& s : lines) {
    char act[32];
    std::snprintf(act, sizeof act, "%.5f", 0.25 * (4 * (s.i1 - 1) + s.j1 - 1));
    EXPECT_EQ(s.act, act);
    EXPECT_EQ(s.new_state, "1");
  }
}

TEST(StepnetTerminal, EachRowPromptIsOnTheScreenBeforeTheProgramWaits) {
  pty_session tty(PROGRAM_PATH, 1700000000);
  ASSERT_TRUE(
      tty.wait_for_tail("Type in the rows of costs like this:\r\n12 13.6 16 23.1\r\nWhat are the "
                        "costs for row 1?\r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("12 13.5 16 23\n");
  ASSERT_TRUE(tty.wait_for_tail("12 13.5 16 23\r\nWhat are the costs for row 2?\r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("14 9.5\n");  // half a row: the program waits for the rest, with no prompt
  ASSERT_TRUE(tty.wait_for_tail("What are the costs for row 2?\r\n14 9.5\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("21 11 7 18 12.5 15\n");  // the rest of row 2 and all of row 3
  ASSERT_TRUE(
      tty.wait_for_tail("21 11 7 18 12.5 15\r\nWhat are the costs for row 3?\r\n"
                        "What are the costs for row 4?\r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("20 16.25 8 13\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_NE(tty.screen().find("13\r\nold x32 = 1  Activization = -156.00000  new x32 = 0 \r\n"),
            std::string::npos)
      << tty.screen();
  EXPECT_NE(tty.screen().find("\r\nThe total cost is 65.7500 \r\n"), std::string::npos);
}

TEST(StepnetTerminal, AReplyStartingWithALetterIsNotWaitedOn) {
  pty_session tty(PROGRAM_PATH, 12345);
  ASSERT_TRUE(tty.wait_for_tail("What are the costs for row 1?\r\n")) << tty.screen();
  tty.type("5 6 x\n");
  // The remaining prompts follow at once, and the run goes through to its end.
  EXPECT_EQ(tty.wait_exit(), 0) << tty.screen();
  EXPECT_NE(
      tty.screen().find("5 6 x\r\nWhat are the costs for row 2?\r\nWhat are the costs for row 3?"
                        "\r\nWhat are the costs for row 4?\r\nold x44 = 1  "),
      std::string::npos)
      << tty.screen();
  EXPECT_NE(tty.screen().find("The total cost is"), std::string::npos);
}

}  // namespace
