// SPDX-License-Identifier: MIT
// recallnet as a user meets it: transcripts of whole runs with the clock fixed, and runs at
// a terminal.
//
// The units drawn for a clock value follow from the generator: with 12345 the first draws
// give units 6 5 2 2 5 3 8 5 1 7, with 1 units 3 3 7 3 1 6 4 8 5, with 0 unit 1, with 2
// unit 5, with 3 units 7 4.
//
// With the stored patterns A = 0 1 1 1 0 0 1 0, B = 1 0 0 1 1 0 0 1, C = 1 1 0 0 0 1 1 0
// the weights are
//        1   2   3   4   5   6   7   8
//   1    0  -1  -3  -1   1   1  -1   1
//   2   -1   0   1  -1  -3   1   3  -3
//   3   -3   1   0   1  -1  -1   1  -1
//   4   -1  -1   1   0   1  -3  -1   1
//   5    1  -3  -1   1   0  -1  -3   3
//   6    1   1  -1  -3  -1   0   1  -1
//   7   -1   3   1  -1  -3   1   0  -3
//   8    1  -3  -1   1   3  -1  -3   0
// and in state A the net inputs are -9 9 9 1 -9 -1 9 -9: every unit agrees with its sign,
// units 4 and 6 by a margin of 1 only, the others by 9.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace recallnet_dialogue;
using testing_support::case_name;
using testing_support::expect_transcript;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;
using testing_support::transcript;

const std::string A = "0 1 1 1 0 0 1 0", B = "1 0 0 1 1 0 0 1", C = "1 1 0 0 0 1 1 0";

class Recallnet : public testing::TestWithParam<transcript> {};

TEST_P(Recallnet, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

// A stable test pattern, typed one to a line.
transcript stays(const char* name, const std::string& a, const std::string& b, const std::string& c,
                 const std::string& x, long long clock, int unit) {
  return {name, typed(a, b, c, x), stable_run(a, b, c, x, unit), "", 0, clock};
}

INSTANTIATE_TEST_SUITE_P(
    StablePatterns, Recallnet,
    testing::Values(stays("stored_a", A, B, C, A, 12345, 6), stays("stored_b", A, B, C, B, 1, 3),
                    stays("stored_c", A, B, C, C, 0, 1),
                    // A complement keeps every net input's sign against its states.
                    stays("complement_of_a", A, B, C, "1 0 0 0 1 1 0 1", 3, 7),
                    stays("complement_of_b", A, B, C, "0 1 1 0 0 1 1 0", 12345, 6),
                    stays("complement_of_c", A, B, C, "0 0 1 1 1 0 0 1", 2, 5),
                    // Stored all 0: every weight is 3, so all 0 and all 1 are stable.
                    stays("all_zero_memory_all_0", zeros, zeros, zeros, zeros, 0, 1),
                    stays("all_zero_memory_all_1", zeros, zeros, zeros, ones, 0, 1)),
    case_name);

// A with unit 2 turned to 0: unit 2 alone is unstable (net input 9); units 6 and 5 are
// drawn first and keep their states (net inputs -3 and -3).
const std::string near_a = "0 0 1 1 0 0 1 0";
const std::string near_a_run =
    head(A, B, C, near_a) + line(near_a, 6) + line(near_a, 5) + line(A, 2) + final_pattern(A);

// A with unit 6 turned to 1: units 4 (net input -5) and 6 (-1) are both unstable.  Unit 6
// updated first gives A back; unit 4 first gives the complement of B, which is stable.
const std::string a_but_6 = "0 1 1 1 0 1 1 0";

// A with unit 7 at 0 (what is left when the entries of the test pattern stop after four):
// unit 7 alone is unstable, until the tenth draw reaches it.
const std::string a_but_7 = "0 1 1 1 0 0 0 0";
std::string a_but_7_run() {
  std::string text = head(A, B, C, a_but_7);
  for (int unit : {6, 5, 2, 2, 5, 3, 8, 5, 1}) text += line(a_but_7, unit);
  return text + line(A, 7) + final_pattern(A);
}

INSTANTIATE_TEST_SUITE_P(
    Settling, Recallnet,
    testing::Values(
        transcript{"one_bit_from_a", typed(A, B, C, near_a), near_a_run, "", 0, 12345},
        transcript{"one_bit_from_a_unit_6_first", typed(A, B, C, a_but_6),
                   head(A, B, C, a_but_6) + line(A, 6) + final_pattern(A), "", 0, 12345},
        transcript{"one_bit_from_a_unit_4_first", typed(A, B, C, a_but_6),
                   head(A, B, C, a_but_6) + line(a_but_6, 7) + line("0 1 1 0 0 1 1 0", 4) +
                       final_pattern("0 1 1 0 0 1 1 0"),
                   "", 0, 3},
        // Every unit takes the majority of the other seven.
        transcript{"more_zeros_than_ones", typed(zeros, zeros, zeros, "1 1 0 0 0 0 0 1"),
                   head(zeros, zeros, zeros, "1 1 0 0 0 0 0 1") + line("1 1 0 0 0 0 0 1", 6) +
                       line("1 1 0 0 0 0 0 1", 5) + line("1 0 0 0 0 0 0 1", 2) +
                       line("1 0 0 0 0 0 0 1", 2) + line("1 0 0 0 0 0 0 1", 5) +
                       line("1 0 0 0 0 0 0 1", 3) + line("1 0 0 0 0 0 0 0", 8) +
                       line("1 0 0 0 0 0 0 0", 5) + line(zeros, 1) + final_pattern(zeros),
                   "", 0, 12345},
        transcript{"more_ones_than_zeros", typed(zeros, zeros, zeros, "0 1 1 1 0 1 1 1"),
                   head(zeros, zeros, zeros, "0 1 1 1 0 1 1 1") + line("0 1 1 1 0 1 1 1", 3) +
                       line("0 1 1 1 0 1 1 1", 3) + line("0 1 1 1 0 1 1 1", 7) +
                       line("0 1 1 1 0 1 1 1", 3) + line("1 1 1 1 0 1 1 1", 1) +
                       line("1 1 1 1 0 1 1 1", 6) + line("1 1 1 1 0 1 1 1", 4) +
                       line("1 1 1 1 0 1 1 1", 8) + line(ones, 5) + final_pattern(ones),
                   "", 0, 1},
        transcript{"four_of_each_first_drawn_shows_0",
                   typed(zeros, zeros, zeros, "1 1 1 1 0 0 0 0"),
                   head(zeros, zeros, zeros, "1 1 1 1 0 0 0 0") + line("1 1 1 1 0 1 0 0", 6) +
                       line("1 1 1 1 1 1 0 0", 5) + line("1 1 1 1 1 1 0 0", 2) +
                       line("1 1 1 1 1 1 0 0", 2) + line("1 1 1 1 1 1 0 0", 5) +
                       line("1 1 1 1 1 1 0 0", 3) + line("1 1 1 1 1 1 0 1", 8) +
                       line("1 1 1 1 1 1 0 1", 5) + line("1 1 1 1 1 1 0 1", 1) + line(ones, 7) +
                       final_pattern(ones),
                   "", 0, 12345},
        // Elements other than 0 and 1 start a unit in a state that no net input gives:
        // 2 gives 3 and -1 gives -3, shown as 1 and 0.  Only that unit is unstable, and the
        // run goes on, showing the same states, until it is drawn.
        transcript{"test_element_2", typed(A, B, C, "0 1 2 1 0 0 1 0"),
                   head(A, B, C, "0 1 2 1 0 0 1 0") + line(A, 6) + line(A, 5) + line(A, 2) +
                       line(A, 2) + line(A, 5) + line(A, 3) + final_pattern(A),
                   "", 0, 12345},
        transcript{"test_element_minus_1", typed(A, B, C, "-1 1 1 1 0 0 1 0"),
                   head(A, B, C, "-1 1 1 1 0 0 1 0") + line(A, 6) + line(A, 5) + line(A, 2) +
                       line(A, 2) + line(A, 5) + line(A, 3) + line(A, 8) + line(A, 5) + line(A, 1) +
                       final_pattern(A),
                   "", 0, 12345}),
    case_name);

const std::string all_zero_run = stable_run(zeros, zeros, zeros, zeros, 6);

INSTANTIATE_TEST_SUITE_P(
    Entries, Recallnet,
    testing::Values(
        transcript{"elements_across_lines",
                   "0 1\n1 1 0\t0 1 0\n\n1 0 0 1\n1\n0 0 1\n1 1 0 0\n0 1 1 0\n  0 0\n1 1 0 0 1 0\n",
                   near_a_run, "", 0, 12345},
        // A letter stops every later read: the elements not yet read stay 0.
        transcript{"letter_at_the_start", "abc\n", all_zero_run, "", 0, 12345},
        transcript{"letter_in_the_test_pattern", typed(A, B, C, "0 1 1 1 x 0 1 0"), a_but_7_run(),
                   "", 0, 12345},
        transcript{"no_input", "", all_zero_run, "", 0, 12345},
        transcript{"input_ends_in_the_test_pattern", A + "\n" + B + "\n" + C + "\n0 1 1 1",
                   a_but_7_run(), "", 0, 12345}),
    case_name);

// Four of each with all 0 stored: the first unit drawn takes the majority of the other
// seven, the opposite of what it shows, and that majority then wins.
TEST(RecallnetMajority, FourOfEachEndsAgainstTheFirstDrawnUnit) {
  struct {
    std::string x;
    long long clock;  // first unit drawn: 6 for 12345, 3 for 1
    std::string end;
  } cases[] = {{"1 1 1 1 0 0 0 0", 1, zeros},
               {"0 0 0 0 1 1 1 1", 12345, zeros},
               {"0 0 0 0 1 1 1 1", 1, ones}};
  for (const auto& c : cases) {
    auto result = run_program(PROGRAM_PATH, typed(zeros, zeros, zeros, c.x), c.clock);
    EXPECT_TRUE(result.out.ends_with(final_pattern(c.end))) << c.x << " " << c.clock;
    EXPECT_EQ(result.out.find("\n" + c.end + "  .... i= "),
              result.out.rfind("\n" + c.end + "  .... i= "))
        << "the final states appear on the last update line only";
    EXPECT_EQ(result.status, 0);
  }
}

// Entries of 200 and -200 make weights of about 30000, and net inputs that wrap past 16
// bits: none of the 256 states of this network is then stable, so the run ends at the
// bound, 62730 update lines, with the message and status 2.
const std::string wide_b = "1 0 0 1 1 200 0 1", wide_c = "1 1 0 0 -200 -200 1 0";
const char* const no_stable_state = "No stable state after 62730 updates.\n";

TEST(RecallnetWideEntries, TheRunStopsAtTheBoundWithTheMessage) {
  for (long long clock : {12345LL, 1LL}) {
    auto result = run_program(PROGRAM_PATH, typed(A, wide_b, wide_c, A), clock);
    EXPECT_EQ(result.err, no_stable_state);
    EXPECT_EQ(result.status, 2);
    const std::string start = head(A, wide_b, wide_c, A);
    ASSERT_TRUE(result.out.starts_with(start));

    // What follows is update lines only, 62730 of them, each unit the next draw, and from
    // one line to the next only the drawn unit may change.
    std::size_t at = start.size();
    int lines = 0;
    std::string before = A;
    const int first_units[2][5] = {{6, 5, 2, 2, 5}, {3, 3, 7, 3, 1}};
    while (at < result.out.size()) {
      std::size_t end = result.out.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "the output ends inside a line";
      std::string text = result.out.substr(at, end + 1 - at);
      ASSERT_EQ(text.size(), 29u) << text;
      int unit = text[25] - '0';
      ASSERT_EQ(text, line(text.substr(0, 15), unit));
      for (int e = 0; e < 8; e++) {
        ASSERT_TRUE(text[2 * e] == '0' || text[2 * e] == '1') << text;
        if (e + 1 != unit) {
          ASSERT_EQ(text[2 * e], before[2 * e]) << "line " << lines + 1;
        }
      }
      if (lines < 5) {
        EXPECT_EQ(unit, first_units[clock == 1][lines]);
      }
      before = text.substr(0, 15);
      lines++;
      at = end + 1;
    }
    EXPECT_EQ(lines, 62730);
  }
}

TEST(RecallnetTerminal, PromptsAndEchoesAreOnTheScreenBeforeEachWait) {
  pty_session tty(PROGRAM_PATH, 12345);
  ASSERT_TRUE(
      tty.wait_for_tail("Type in the patterns like this:\r\n0 1 1 1 0 0 1 0\r\n\r\n"
                        "Type in the first (A) pattern:  \r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type(A + "\n");
  ASSERT_TRUE(tty.wait_for_tail(A + "\r\n---------------\r\n" + A +
                                " \r\n\r\nType in the second (B) pattern:  \r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  // Half a pattern: the program waits for the rest, showing nothing more.
  tty.type("1 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("1 0 0 1\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("1 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("---------------\r\n" + B +
                                " \r\n\r\nType in the third (C) pattern:  \r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type(C + "\n");
  ASSERT_TRUE(tty.wait_for_tail("Type in the test (X) pattern:  \r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type(near_a + "\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_TRUE(tty.screen().ends_with("---------------\r\n" + near_a +
                                     " \r\n\r\nNow revising pattern...\r\n\r\n" + near_a +
                                     "  .... i= 6  \r\n" + near_a + "  .... i= 5  \r\n" + A +
                                     "  .... i= 2  \r\n" + "The final pattern is\r\n" + A + " "))
      << tty.screen();
}

TEST(RecallnetTerminal, TheStopMessageFollowsTheLastUpdateLine) {
  pty_session tty(PROGRAM_PATH, 12345);
  ASSERT_TRUE(tty.wait_for_tail("Type in the first (A) pattern:  \r\n"));
  tty.type(typed(A, wide_b, wide_c, A));
  EXPECT_EQ(tty.wait_exit(60000), 2);
  const std::string& screen = tty.screen();
  std::string message = "  \r\nNo stable state after 62730 updates.\r\n";
  EXPECT_TRUE(screen.ends_with(message)) << tail(screen, 200);
}

}  // namespace
