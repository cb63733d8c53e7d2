// SPDX-License-Identifier: MIT
// xornet as a user meets it: transcripts of whole runs with the clock fixed, and runs at a
// terminal, most of them at clock 1 (dialogue.h).  Transcripts longer than a hand can work
// out come from the exact model: python3 tests/model/xornet.py show BETA ITERS CLOCK.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace xornet_dialogue;
using testing_support::case_name;
using testing_support::domain;
using testing_support::expect_transcript;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;
using testing_support::transcript;

class Xornet : public testing::TestWithParam<transcript> {};

TEST_P(Xornet, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    ReferenceRuns, Xornet,
    testing::Values(transcript{"no_pass", "1\n0\n", prompts + start_weights, "", 0, 1},
                    transcript{"one_pass", "1\n1\n", prompts + first_pass + after_first_pass, "", 0,
                               1},
                    // Only the low 16 bits of the clock seed the generator.
                    transcript{"clock_seeds_with_its_low_16_bits", "1\n1\n",
                               prompts + first_pass + after_first_pass, "", 0, 1 + 3 * 65536}),
    case_name);

// Counts that run no pass: the report shows the start weights right after the answers.
INSTANTIATE_TEST_SUITE_P(
    Counts, Xornet,
    testing::Values(transcript{"minus_5", "1\n-5\n", prompts + start_weights, "", 0, 1},
                    transcript{"40000_is_stored_as_minus_25536", "1\n40000\n",
                               prompts + start_weights, "", 0, 1},
                    transcript{"65537_is_stored_as_1", "1\n65537\n",
                               prompts + first_pass + after_first_pass, "", 0, 1}),
    case_name);

// Answers that do not read: the correction factor stays 0 and the count 0.
INSTANTIATE_TEST_SUITE_P(
    Unread, Xornet,
    testing::Values(
        // The letter stays unread, so the count does not read either.
        transcript{"letter_first", "abc\n5\n", prompts + start_weights, "", 0, 1},
        transcript{"letter_second", "1\nx5\n", prompts + start_weights, "", 0, 1},
        transcript{"no_input", "", prompts + start_weights, "", 0, 1}),
    case_name);

// Correction factor 0: no weight moves, while mse follows the fixed network's errors.
// Pass 1: (0.99166^2 - 1) * 0.1 + 1 = 0.99834; pass 2, inputs 0 1, error 1 - 0.99385:
// (0.0000378 - 0.99834) * 0.1 + 0.99834 = 0.89851.  The rest from the model.
INSTANTIATE_TEST_SUITE_P(ZeroCorrection, Xornet,
                         testing::Values(transcript{
                             "five_passes", "0\n5\n",
                             prompts + first_pass +
                                 "i=2 input= 0 1 output=   0.99385  mse=   0.89851\n"
                                 "i=3 input= 1 0 output=   0.99498  mse=   0.80866\n"
                                 "i=4 input= 0 0 output=   0.99166  mse=   0.82613\n"
                                 "i=5 input= 1 1 output=   0.99717  mse=   0.84295\n" +
                                 start_weights,
                             "", 0, 1}),
                         case_name);

// Worked out by hand for clock 1, inputs 0 0 in pass 1.  With beta = +INF, w05, w35 and
// w45 become -INF, so cr3 and cr4 are +INF, w03 and w04 +INF, and the change of w13,
// beta * cr3 * in1, multiplies an infinity by the input 0: an invalid operation, before
// the pass line.  With beta = +NAN pass 1 prints as usual (beta enters no output of it)
// while every weight becomes a not-a-number; pass 2 hands sig a not-a-number, and the
// range test of exp compares it: an invalid operation.
INSTANTIATE_TEST_SUITE_P(FaultStop, Xornet,
                         testing::Values(transcript{"infinite_correction", "+INF\n5\n", prompts,
                                                    domain, 1, 1},
                                         transcript{"not_a_number_correction", "+NAN\n5\n",
                                                    prompts + first_pass, domain, 1, 1}),
                         case_name);

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The pass lines of a transcript: every line that starts with "i=".
std::vector<std::string> pass_lines(const std::string& text) {
  std::vector<std::string> passes;
  for (const auto& line : lines_of(text))
    if (line.rfind("i=", 0) == 0) passes.push_back(line);
  return passes;
}

TEST(XornetTraining, EndsOnThePassWhoseMseReachesOneHundredth) {
  // Each pass keeps at least 0.9 of mse, so no run can reach 0.01 before pass 44.  Of all
  // 65536 seeds at correction factor 15, the quickest learner reaches it in pass 55 of 100,
  // and that pass's line is the last (the model: show 15 100 23473).
  auto result = run_program(PROGRAM_PATH, "15\n100\n", 23473);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(pass_lines(result.out).size(), 55u);
  const std::string end =
      "i=54 input= 1 0 output=   0.95117  mse=   0.01021\n"
      "i=55 input= 1 0 output=   0.95462  mse=   0.00940\n" +
      report("  -3.15892", "   5.71841", "  -5.84253", "  -3.69416", "  -5.67960", "   6.29877",
             "  -2.91283", "   6.49066", "   6.19777");
  EXPECT_EQ(tail(result.out, end.size()), end);
}

TEST(XornetTraining, SameClockAndAnswersGiveTheSameRun) {
  auto first = run_program(PROGRAM_PATH, "2.5\n60\n", 1234567);
  auto again = run_program(PROGRAM_PATH, "2.5\n60\n", 1234567);
  auto next_second = run_program(PROGRAM_PATH, "2.5\n60\n", 1234568);
  EXPECT_EQ(pass_lines(first.out).size(), 60u);
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out, next_second.out);  // another seed, another run
}

// The longest run: the pass number stops at 32767, the largest 16-bit value, and the
// report follows.
TEST(XornetTraining, ThirtyTwoThousandSevenHundredSixtySevenPassesThenTheReport) {
  struct {
    const char* input;
    const char* last_pass;
    std::string report;
  } cases[] = {
      // No weight moves: the start weights (the model: show 0 32767 1).
      {"0\n32767\n", "i=32767 input= 0 0 output=   0.99166  mse=   0.62548", start_weights},
      // The model: show 1 32767 1 (a few minutes).
      {"1\n32767\n", "i=32767 input= 0 0 output=   0.00775  mse=   0.16408",
       report("   1.07938", "  -6.03741", "  -9.67641", "  -2.54394", "   3.30847", "  -9.23967",
              "  -0.22800", "  -6.85175", "   6.71551")},
  };
  for (const auto& c : cases) {
    auto result = run_program(PROGRAM_PATH, c.input, 1, 60);
    EXPECT_EQ(result.status, 0) << c.input;
    EXPECT_EQ(result.err, "") << c.input;
    auto passes = pass_lines(result.out);
    ASSERT_EQ(passes.size(), 32767u) << c.input;
    for (std::size_t n = 0; n < passes.size(); n++)
      ASSERT_EQ(passes[n].rfind("i=" + std::to_string(n + 1) + " input= ", 0), 0u) << passes[n];
    EXPECT_EQ(passes.back(), c.last_pass) << c.input;
    EXPECT_EQ(tail(result.out, c.report.size()), c.report) << c.input;
  }
}

TEST(XornetTerminal, EachQuestionIsOnTheScreenBeforeTheProgramWaits) {
  pty_session tty(PROGRAM_PATH, 1);
  ASSERT_TRUE(tty.wait_for_tail("What is the correction factor?\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("1\n");
  ASSERT_TRUE(tty.wait_for_tail("1\r\nHow many iterations?\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("1\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_EQ(tty.screen(),
            "What is the correction factor?\r\n1\r\nHow many iterations?\r\n1\r\n"
            "i=1 input= 0 0 output=   0.99166  mse=   0.99834\r\n\r\n"
            "w03=  -1.53898    w13=  -4.10000    w23=  -3.83000\r\n"
            "w04=  -3.70087    w14=   1.56000    w24=   0.95000\r\n"
            "w05=   4.81180    w35=  -0.85145    w45=   4.47980\r\n");
}

TEST(XornetTerminal, BothAnswersOnOneLineAreNotWaitedOn) {
  pty_session tty(PROGRAM_PATH, 1);
  ASSERT_TRUE(tty.wait_for_tail("What is the correction factor?\r\n"));
  tty.type("1 0\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_NE(tty.screen().find("1 0\r\nHow many iterations?\r\n\r\nw03=  -1.54000"),
            std::string::npos)
      << tty.screen();
}

TEST(XornetTerminal, TheFaultMessageFollowsTheLastPassLine) {
  pty_session tty(PROGRAM_PATH, 1);
  ASSERT_TRUE(tty.wait_for_tail("What is the correction factor?\r\n"));
  tty.type("+NAN 5\n");
  EXPECT_EQ(tty.wait_exit(), 1);
  EXPECT_NE(tty.screen().find("How many iterations?\r\n"
                              "i=1 input= 0 0 output=   0.99166  mse=   0.99834\r\n"
                              "Floating point error: Domain.\r\n"),
            std::string::npos)
      << tty.screen();
}

TEST(XornetTerminal, TheLongestRunReachesTheReport) {
  // 32767 pass lines written straight to the terminal, one write per line.
  pty_session tty(PROGRAM_PATH, 1);
  ASSERT_TRUE(tty.wait_for_tail("What is the correction factor?\r\n"));
  tty.type("0 32767\n");
  EXPECT_EQ(tty.wait_exit(60000), 0);
  const std::string end =
      "i=32767 input= 0 0 output=   0.99166  mse=   0.62548\r\n\r\n"
      "w03=  -1.54000    w13=  -4.10000    w23=  -3.83000\r\n";
  EXPECT_NE(tty.screen().find(end), std::string::npos);
}

}  // namespace
