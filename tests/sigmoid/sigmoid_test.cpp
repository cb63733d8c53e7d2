// sigmoid as a user meets it: transcripts of whole runs, and a run at a terminal.
#include <gtest/gtest.h>

#include <string>

#include "run.h"
#include "transcript.h"

namespace {

using testing_support::case_name;
using testing_support::expect_transcript;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::transcript;

const std::string prompts =
    "The gain of the sigmoid function is k.\nPlease type in the value of k (<= 100):\n";

// The inputs of the 21 rows as "%6.2f" prints them.
const char* const inputs[21] = {" -5.00", " -4.50", " -4.00", " -3.50", " -3.00", " -2.50",
                                " -2.00", " -1.50", " -1.00", " -0.50", "  0.00", "  0.50",
                                "  1.00", "  1.50", "  2.00", "  2.50", "  3.00", "  3.50",
                                "  4.00", "  4.50", "  5.00"};

// The output of a row as "%6.4f" prints it, and the blanks between "|" and "+".
struct point {
  const char* out;
  int blanks;
};

// The rows for the gain 1.
const point gain_1[21] = {
    {"0.0067", 0},  {"0.0110", 0},  {"0.0180", 1},  {"0.0293", 1},  {"0.0474", 2},  {"0.0759", 3},
    {"0.1192", 5},  {"0.1824", 7},  {"0.2689", 11}, {"0.3775", 15}, {"0.5000", 20}, {"0.6225", 25},
    {"0.7311", 29}, {"0.8176", 33}, {"0.8808", 35}, {"0.9241", 37}, {"0.9526", 38}, {"0.9707", 39},
    {"0.9820", 39}, {"0.9890", 40}, {"0.9933", 40}};

const point low{"0.0000", 0};
const point half{"0.5000", 20};
const point high{"1.0000", 40};

// The first `count` rows, with at(i) the point of row i.
template <class Point>
std::string rows(int count, Point at) {
  std::string text;
  for (int i = 0; i < count; i++) {
    point p = at(i);
    text += std::string("IN=") + inputs[i] + " OUT=" + p.out + " |" + std::string(p.blanks, ' ') +
            "+\n";
  }
  return text;
}

// A steep curve: 0 below the input 0, 1/2 at 0, 1 above.
point step(int i) { return i < 10 ? low : i == 10 ? half : high; }

const std::string overflow_message = "exp: OVERFLOW error\n";

std::string times(int count, const std::string& text) {
  std::string all;
  for (int i = 0; i < count; i++) all += text;
  return all;
}

class Sigmoid : public testing::TestWithParam<transcript> {};

TEST_P(Sigmoid, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Gains, Sigmoid,
    testing::Values(
        transcript{"gain_1", "1\n", prompts + rows(21, [](int i) { return gain_1[i]; }), "", 0},
        // A flat curve: every "+" in column 43.
        transcript{"gain_0", "0\n", prompts + rows(21, [](int) { return half; }), "", 0},
        transcript{"gain_minus_1", "-1\n", prompts + rows(21, [](int i) { return gain_1[20 - i]; }),
                   "", 0},
        // The outputs below 0 are tiny or denormal floats: no message.
        transcript{"gain_20", "20\n", prompts + rows(21, step), "", 0},
        transcript{"gain_100", "100\n", prompts + rows(21, step), "", 0},
        // x k = -1000, -900, -800 lie beyond the bound of the exponential, -700 within it.
        transcript{"gain_200", "200\n", prompts + rows(21, step), times(3, overflow_message), 0},
        // A failed entry leaves the gain 0.
        transcript{"letters", "abc\n", prompts + rows(21, [](int) { return half; }), "", 0},
        transcript{"end_of_input", "", prompts + rows(21, [](int) { return half; }), "", 0}),
    case_name);

const std::string domain = "Floating point error: Domain.\n";
const std::string overflow = "Floating point error: Overflow.\n";

INSTANTIATE_TEST_SUITE_P(
    FaultStop, Sigmoid,
    testing::Values(
        // -5 k is beyond the float range when it is rounded for sigm: no row.
        transcript{"gain_1e38", "1e38\n", prompts, overflow, 1},
        transcript{"gain_minus_1e38", "-1e38\n", prompts, overflow, 1},
        // Infinite gains: the rows below 0, then 0 times infinity in the row for 0.
        transcript{"plus_infinity", "1e39\n", prompts + rows(10, [](int) { return low; }),
                   times(10, overflow_message) + domain, 1},
        transcript{"minus_infinity", "-INF\n", prompts + rows(10, [](int) { return high; }), domain,
                   1},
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
