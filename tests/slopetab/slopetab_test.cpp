// SPDX-License-Identifier: MIT
// slopetab as a user meets it: transcripts of whole runs, the reference rows for several
// steps, and runs at a terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace slopetab_dialogue;
using testing_support::case_name;
using testing_support::domain;
using testing_support::exp_overflow;
using testing_support::expect_transcript;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::tail;
using testing_support::times;
using testing_support::transcript;

// With h = -1000, sigm(x + h) is 0 in every row, so the slope is sigm(x) / 1000.
const char* const thousandth[21] = {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.0001",
                                    "0.0001", "0.0002", "0.0003", "0.0004", "0.0005", "0.0006",
                                    "0.0007", "0.0008", "0.0009", "0.0009", "0.0010", "0.0010",
                                    "0.0010", "0.0010", "0.0010"};

class Slopetab : public testing::TestWithParam<transcript> {};

TEST_P(Slopetab, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Steps, Slopetab,
    testing::Values(
        // x + h lies beyond the bound of the exponential in every row.
        transcript{"minus_1000", "-1000\n",
                   question + echo("-1000.0000") + rows([](int i) { return thousandth[i]; }),
                   times(21, exp_overflow), 0},
        // x + h rounds back to x, and sigm(h) to 1/2: diff is 0 and 0 / h a negative zero.
        transcript{"tiny_negative", "-0.0000000001\n",
                   question + echo("-0.0000") + rows([](int) { return "-0.0000"; }), "", 0},
        // sigm of an infinite input is 1 or 0 and the slope over an infinite step 0.
        transcript{"plus_infinity", "+INF\n",
                   question + echo("  +INF") + rows([](int) { return "0.0000"; }), "", 0},
        transcript{"minus_infinity", "-1e39\n",
                   question + echo("  -INF") + rows([](int) { return "0.0000"; }),
                   times(21, exp_overflow), 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FaultStop, Slopetab,
    testing::Values(
        // 0 / 0 in the first row: the echo line, then the stop, no row.
        transcript{"zero", "0\n", question + echo("0.0000"), domain, 1},
        transcript{"minus_zero", "-0\n", question + echo("-0.0000"), domain, 1},
        // A failed entry leaves the step 0.
        transcript{"letters", "abc\n", question + echo("0.0000"), domain, 1},
        transcript{"end_of_input", "", question + echo("0.0000"), domain, 1},
        // A not-a-number reaches the range test of the exponential in the first row.
        transcript{"not_a_number", "-NAN\n", question + echo("  -NAN"), domain, 1}),
    case_name);

// Reference rows of the slope column for a step: the row index and its slope.
struct reference {
  const char* name;
  const char* input;
  const char* echoed;
  std::vector<std::pair<int, const char*>> slopes;
  friend void PrintTo(const reference& r, std::ostream* os) { *os << r.name; }
};

class SlopetabReference : public testing::TestWithParam<reference> {};

TEST_P(SlopetabReference, Rows) {
  const reference& r = GetParam();
  auto result = run_program(PROGRAM_PATH, r.input);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  std::istringstream text(result.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line + "\n");
  ASSERT_EQ(lines.size(), 22u) << result.out;
  EXPECT_EQ(lines[0], question + echo(r.echoed));
  for (auto [i, slope] : r.slopes) EXPECT_EQ(lines[1 + i], row(i, slope));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SlopetabReference,
    testing::Values(
        reference{"h_0_1",
                  "0.1\n",
                  "0.1000",
                  {{0, "0.0070"},
                   {8, "0.2011"},
                   {10, "0.2498"},
                   {11, "0.2320"},
                   {14, "0.1011"},
                   {16, "0.0432"},
                   {20, "0.0063"}}},
        reference{"h_0_01",
                  "0.01\n",
                  "0.0100",
                  {{0, "0.0067"},
                   {8, "0.1971"},
                   {10, "0.2500"},
                   {11, "0.2347"},
                   {14, "0.1046"},
                   {16, "0.0450"},
                   {20, "0.0066"}}},
        // The echo shows 0.0000, but the rows are computed with the float nearest 0.00001.
        reference{"h_0_00001",
                  "0.00001\n",
                  "0.0000",
                  {{0, "0.0067"},
                   {8, "0.1967"},
                   {10, "0.2503"},
                   {11, "0.2325"},
                   {14, "0.1013"},
                   {16, "0.0417"},
                   {20, "0.0060"}}},
        // The mean slope over a step of 2.
        reference{"h_2", "2\n", "2.0000", {{8, "0.2311"}, {10, "0.1904"}}}),
    case_name);

TEST(SlopetabTerminal, EachOverflowMessageStandsBeforeItsRow) {
  pty_session tty(PROGRAM_PATH);
  // The screen is cleared first; the cursor waits right after the question mark.
  ASSERT_TRUE(tty.wait_for_tail("\033[H\033[2JWhat do you wish to use for h?")) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("-1000\n");
  EXPECT_EQ(tty.wait_exit(), 0);
  std::string expected =
      "?-1000\n" + echo("-1000.0000") + rows([](int i) { return thousandth[i]; }, exp_overflow);
  std::string on_screen;
  for (char c : expected) on_screen += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(tail(tty.screen(), on_screen.size()), on_screen);
}

TEST(SlopetabTerminal, TheEchoLineIsOnTheScreenBeforeTheFaultStop) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail("What do you wish to use for h?")) << tty.screen();
  tty.type("0\n");
  EXPECT_EQ(tty.wait_exit(), 1);
  EXPECT_TRUE(
      tty.screen().ends_with("?0\r\nThe value of h, the change in the input, is 0.0000.\r\n"
                             "Floating point error: Domain.\r\n"))
      << tty.screen();
}

}  // namespace
