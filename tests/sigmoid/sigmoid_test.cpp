// SPDX-License-Identifier: MIT
// sigmoid as a user meets it: transcripts of whole runs, and a run at a terminal.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace sigmoid_dialogue;
using testing_support::case_name;
using testing_support::domain;
using testing_support::exp_overflow;
using testing_support::expect_transcript;
using testing_support::overflow;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::times;
using testing_support::transcript;

// A steep curve: 0 below the input 0, 1/2 at 0, 1 above.
point step(int i) { return i < 10 ? low : i == 10 ? half : high; }

class Sigmoid : public testing::TestWithParam<transcript> {};

TEST_P(Sigmoid, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Gains, Sigmoid,
    testing::Values(
        transcript{"gain_1", "1\n", prompts + rows(21, [](int i) { return gain_1[i]; }), "", 0},
        // A flat curve: every "+" in column 43.
        transcript{"gain_0", "0\n", prompts + rows(21, half), "", 0},
        transcript{"gain_minus_1", "-1\n", prompts + rows(21, [](int i) { return gain_1[20 - i]; }),
                   "", 0},
        // The outputs below 0 are tiny or denormal floats: no message.
        transcript{"gain_20", "20\n", prompts + rows(21, step), "", 0},
        transcript{"gain_100", "100\n", prompts + rows(21, step), "", 0},
        // x k = -1000, -900, -800 lie beyond the bound of the exponential, -700 within it.
        transcript{"gain_200", "200\n", prompts + rows(21, step), times(3, exp_overflow), 0},
        // A failed entry leaves the gain 0.
        transcript{"letters", "abc\n", prompts + rows(21, half), "", 0},
        transcript{"end_of_input", "", prompts + rows(21, half), "", 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FaultStop, Sigmoid,
    testing::Values(
        // -5 k is beyond the float range when it is rounded for sigm: no row.
        transcript{"gain_1e38", "1e38\n", prompts, overflow, 1},
        transcript{"gain_minus_1e38", "-1e38\n", prompts, overflow, 1},
        // Infinite gains: the rows below 0, then 0 times infinity in the row for 0.
        transcript{"plus_infinity", "1e39\n", prompts + rows(10, low),
                   times(10, exp_overflow) + domain, 1},
        transcript{"minus_infinity", "-INF\n", prompts + rows(10, high), domain, 1},
        // A not-a-number reaches the range test of the exponential in the first row.
        transcript{"not_a_number", "+NAN\n", prompts, domain, 1}),
    case_name);

TEST(SigmoidTerminal, TheOverflowMessagesStandBeforeTheirRows) {
  pty_session tty(PROGRAM_PATH);
  // The screen is cleared first; the cursor waits at the start of the line after the prompt.
  ASSERT_TRUE(
      tty.wait_for_tail("\033[H\033[2JThe gain of the sigmoid function is k.\r\n"
                        "Please type in the value of k (<= 100):\r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("200\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  const std::string message = "exp: OVERFLOW error\r\n";
  const std::string row_low = "OUT=0.0000 |+\r\n";
  EXPECT_NE(tty.screen().find("(<= 100):\r\n200\r\n" + message + "IN= -5.00 " + row_low + message +
                              "IN= -4.50 " + row_low + message + "IN= -4.00 " + row_low +
                              "IN= -3.50 " + row_low),
            std::string::npos)
      << tty.screen();
  EXPECT_EQ(tty.screen().find(message, tty.screen().find("IN= -4.00")), std::string::npos)
      << "a message after the third row: " << tty.screen();
  EXPECT_NE(tty.screen().find("IN=  5.00 OUT=1.0000 |" + std::string(40, ' ') + "+\r\n"),
            std::string::npos)
      << tty.screen();
}

}  // namespace
