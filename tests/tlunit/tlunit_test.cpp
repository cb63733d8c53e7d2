// SPDX-License-Identifier: MIT
// tlunit as a user meets it: transcripts of whole runs, and runs at a terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace tlunit_dialogue;
using testing_support::case_name;
using testing_support::domain;
using testing_support::expect_transcript;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::transcript;

class Tlunit : public testing::TestWithParam<transcript> {};

TEST_P(Tlunit, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Tlunit,
    testing::Values(transcript{"and", "1 1 1.5\n",
                               prompts + picture("1.000", "1.500", "1.000") + rows("0001"), "", 0},
                    transcript{"or", "1 1 0.5\n",
                               prompts + picture("1.000", "0.500", "1.000") + rows("0111"), "", 0},
                    transcript{"sum_equal_to_threshold", "1\n1\n2\n",
                               prompts + picture("1.000", "2.000", "1.000") + rows("0001"), "", 0},
                    transcript{"not_x1", "-1 0 -0.5\n",
                               prompts + picture("-1.000", "-0.500", "0.000") + rows("1100"), "",
                               0},
                    transcript{"all_zero", "0 0 0\n",
                               prompts + picture("0.000", "0.000", "0.000") + rows("1111"), "", 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Tlunit,
    testing::Values(
        // The stored floats 0.1 + 0.2 lie below the stored 0.3.
        transcript{"single_precision_sum", "0.1 0.2 0.3\n",
                   prompts + picture("0.100", "0.300", "0.200") + rows("0000"), "", 0},
        transcript{"exactly_the_threshold", "0.5 0.5 1\n",
                   prompts + picture("0.500", "1.000", "0.500") + rows("0001"), "", 0},
        transcript{"wide_value", "1000 -0.5 1\n",
                   prompts + picture("1000.000", "1.000", "-0.500") + rows("0011"), "", 0},
        // Letters: nothing is stored, the three values stay 0.
        transcript{"letters", "abc\n", prompts + picture("0.000", "0.000", "0.000") + rows("1111"),
                   "", 0},
        transcript{"end_of_input", "", prompts + picture("0.000", "0.000", "0.000") + rows("1111"),
                   "", 0},
        transcript{"end_after_one", "2",
                   prompts + picture("2.000", "0.000", "0.000") + rows("1111"), "", 0},
        // Near the top of the float range the sum is formed in extended: no overflow.
        transcript{"huge_finite_weights", "3.4e38 3.4e38 1\n",
                   prompts +
                       picture("339999995214436424907732413799364296704.000", "1.000",
                               "339999995214436424907732413799364296704.000") +
                       rows("0111"),
                   "", 0},
        transcript{"infinite_threshold", "1 1 1e39\n",
                   prompts + picture("1.000", "+INF", "1.000") + rows("0000"), "", 0},
        transcript{"minus_infinite_threshold", "1 1 -1e39\n",
                   prompts + picture("1.000", "-INF", "1.000") + rows("1111"), "", 0}),
    case_name);

// An infinite weight times the input 0 of the first row, or a not-a-number in the first
// comparison, stops the run before the first row; what was written is written out.
INSTANTIATE_TEST_SUITE_P(
    FaultStop, Tlunit,
    testing::Values(transcript{"infinite_weight_1", "1e39 1 1\n",
                               prompts + picture("+INF", "1.000", "1.000"), domain, 1},
                    transcript{"infinite_weight_2", "1 -INF 1\n",
                               prompts + picture("1.000", "1.000", "-INF"), domain, 1},
                    transcript{"nan_weight", "+NAN 1 1\n",
                               prompts + picture("+NAN", "1.000", "1.000"), domain, 1},
                    transcript{"nan_threshold", "1 1 -NAN\n",
                               prompts + picture("1.000", "-NAN", "1.000"), domain, 1}),
    case_name);

TEST(TlunitTerminal, EachPromptIsOnTheScreenBeforeTheProgramWaits) {
  pty_session tty(PROGRAM_PATH);
  // The screen is cleared first: cursor home, erase the display.
  ASSERT_TRUE(tty.wait_for_tail("\033[H\033[2JPlease enter weight 1: ")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("0.5\n");
  ASSERT_TRUE(tty.wait_for_tail("0.5\r\nPlease enter weight 2: ")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("0.5\n");
  ASSERT_TRUE(tty.wait_for_tail("Please enter the threshold: ")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("1\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_NE(tty.screen().find("       1           1          1\r\n"), std::string::npos);
}

TEST(TlunitTerminal, ThreeAnswersOnOneLineAreNotWaitedOn) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail("Please enter weight 1: "));
  tty.type("1 1 1.5\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_NE(tty.screen().find("1 1 1.5\r\nPlease enter weight 2: Please enter the threshold: \r\n"),
            std::string::npos)
      << tty.screen();
}

TEST(TlunitTerminal, TypedLineEditingIsHonoured) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail("Please enter weight 1: "));
  tty.type(
      "0.75\x7f\x7f"
      "25 9\x7f"
      "1 2\n");  // the erase key takes back 7, 5 and 9
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_NE(tty.screen().find("       \\ 0.250\r\n"), std::string::npos) << tty.screen();
  EXPECT_NE(tty.screen().find("(out) 2.000 -->"), std::string::npos) << tty.screen();
  EXPECT_NE(tty.screen().find("       / 1.000\r\n"), std::string::npos) << tty.screen();
}

TEST(TlunitTerminal, TheFaultMessageFollowsThePicture) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail("Please enter weight 1: "));
  tty.type("1e39 1 1\n");
  EXPECT_EQ(tty.wait_exit(), 1);
  EXPECT_NE(tty.screen().find("X2        output\r\nFloating point error: Domain.\r\n"),
            std::string::npos)
      << tty.screen();
}

}  // namespace

namespace {

// At a terminal, --help answers before anything else happens: no clearing, no prompt.
TEST(TlunitTerminal, HelpIsAnsweredWithoutClearingTheScreenOrAsking) {
  testing_support::pty_session tty(PROGRAM_PATH, std::nullopt, {"--help"});
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_EQ(tty.screen().rfind("Usage: tlunit [-h | --help | --version]\r\n", 0), 0u)
      << tty.screen();
  EXPECT_EQ(tty.screen().find("\033["), std::string::npos);
  EXPECT_EQ(tty.screen().find("Please enter"), std::string::npos);
}

}  // namespace

namespace {

// Ctrl-C at a number read, with the output redirected to a file: the run ends by SIGINT,
// and the file holds everything printed before it (the first two prompts), as a run that
// ended normally would have written it out.
TEST(TlunitTerminal, CtrlCAtANumberReadKeepsWhatWasPrintedInARedirectedOutput) {
  std::string file = testing::TempDir() + "tlunit_interrupted.txt";
  std::remove(file.c_str());
  testing_support::pty_session tty("/bin/sh", std::nullopt,
                                   {"-c", "exec " PROGRAM_PATH " > " + file});
  EXPECT_TRUE(tty.waits());
  tty.type("1\n");
  ASSERT_TRUE(tty.wait_for_tail("1\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("\003");
  EXPECT_EQ(tty.wait_exit(), 128 + SIGINT);
  std::ifstream written(file);
  std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Please enter weight 1: Please enter weight 2: ");
  std::remove(file.c_str());
}

}  // namespace
