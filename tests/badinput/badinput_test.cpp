// SPDX-License-Identifier: MIT
// What each program does with each kind of bad entry: one transcript per cell of the
// README's "Bad input" table.  A program joins the table by adding its rows below.
//
// Every expected text is worked out from the entry rules and the program's dialogue: a read
// that meets a letter stores nothing and leaves the letter, so every later read fails; a
// lone sign is taken and the next read goes on after it; at the end of input every read
// stores nothing; "%d" keeps the low 16 bits of 40000 (-25536); 1e39 and +INF are an
// infinity; -NAN a not-a-number; a variable that no read sets is 0.  The texts of each
// program's dialogue are those of its own tests (tests/<program>/dialogue.h, and
// tests/assign/networks.h for the three assignment networks).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../assign/networks.h"
#include "../ptrain/dialogue.h"
#include "../recallnet/dialogue.h"
#include "../sigmoid/dialogue.h"
#include "../slopetab/dialogue.h"
#include "../tlunit/dialogue.h"
#include "../xornet/dialogue.h"
#include "built_programs.h"
#include "run.h"
#include "transcript.h"

namespace {

namespace tlunit = tlunit_dialogue;
namespace ptrain = ptrain_dialogue;
namespace sigmoid = sigmoid_dialogue;
namespace slopetab = slopetab_dialogue;
namespace xornet = xornet_dialogue;
namespace recallnet = recallnet_dialogue;
using testing_support::divide_by_zero;
using testing_support::domain;
using testing_support::exp_overflow;
using testing_support::occurrences;
using testing_support::run_program;
using testing_support::times;

// Texts that standard output must hold, and how often each occurs.
using output_parts = std::vector<std::pair<std::string, int>>;

// A row of the table: the program, the kind of entry, what is typed and the clock it runs
// at (none: the run draws nothing), and what the run must show.
struct bad_entry {
  const char* program;
  const char* kind;
  std::string input;
  std::optional<long long> clock;
  std::string out;  // the whole of standard output; empty when `parts` says what it holds
  std::string err = "";
  int status = 0;
  output_parts parts = {};
  friend void PrintTo(const bad_entry& e, std::ostream* os) { *os << e.program << "_" << e.kind; }
};

class BadInput : public testing::TestWithParam<bad_entry> {};

TEST_P(BadInput, Transcript) {
  const bad_entry& e = GetParam();
  static const auto paths = built_programs();
  auto path = paths.find(e.program);
  if (path == paths.end()) GTEST_SKIP() << e.program << " is not built";
  auto result = run_program(path->second, e.input, e.clock);
  EXPECT_EQ(result.status, e.status);
  EXPECT_EQ(result.err, e.err);
  if (e.parts.empty()) {
    EXPECT_EQ(result.out, e.out);
  }
  for (const auto& [part, count] : e.parts)
    EXPECT_EQ(occurrences(result.out, part), count) << "\"" << part << "\" in\n" << result.out;
}

std::string name_of(const testing::TestParamInfo<bad_entry>& info) {
  return std::string(info.param.program) + "_" + info.param.kind;
}

// ---- tlunit ------------------------------------------------------------------------------

const bad_entry tlunit_entries[] = {
    // Letters at weight 1: no read stores; all three stay 0.
    {"tlunit", "letters", "abc 1 1\n", std::nullopt,
     tlunit::prompts + tlunit::picture("0.000", "0.000", "0.000") + tlunit::rows("1111")},
    // A lone sign at weight 1 is taken: w1 stays 0, the next reads take 1 and 1.
    {"tlunit", "lone_sign", "- 1 1\n", std::nullopt,
     tlunit::prompts + tlunit::picture("0.000", "1.000", "1.000") + tlunit::rows("0101")},
    // The input ends after weight 1: w2 and T stay 0.
    {"tlunit", "end_of_input", "-1", std::nullopt,
     tlunit::prompts + tlunit::picture("-1.000", "0.000", "0.000") + tlunit::rows("1100")},
    // An infinite weight is drawn, then its product with the input 0 is invalid.
    {"tlunit", "1e39", "1e39 1 1\n", std::nullopt,
     tlunit::prompts + tlunit::picture("+INF", "1.000", "1.000"), domain, 1},
    // An infinite threshold with finite weights: no sum reaches it.
    {"tlunit", "plus_INF", "1 1 +INF\n", std::nullopt,
     tlunit::prompts + tlunit::picture("1.000", "+INF", "1.000") + tlunit::rows("0000")},
    // A not-a-number weight: the first comparison is invalid.
    {"tlunit", "minus_NAN", "-NAN 1 1\n", std::nullopt,
     tlunit::prompts + tlunit::picture("-NAN", "1.000", "1.000"), domain, 1},
    // A byte-order mark before the README's answers for "and" is skipped.
    {"tlunit", "byte_order_mark",
     "\xef\xbb\xbf"
     "1 1 1.5\n",
     std::nullopt,
     tlunit::prompts + tlunit::picture("1.000", "1.500", "1.000") + tlunit::rows("0001")},
    // Anywhere else it is a byte that starts no number: as letters at weight 2.
    {"tlunit", "byte_order_mark_later",
     "1 \xef\xbb\xbf"
     "1 1.5\n",
     std::nullopt,
     tlunit::prompts + tlunit::picture("1.000", "0.000", "0.000") + tlunit::rows("1111")},
};
INSTANTIATE_TEST_SUITE_P(Tlunit, BadInput, testing::ValuesIn(tlunit_entries), name_of);

// ---- ptrain ------------------------------------------------------------------------------

// The dialogue up to the start weights, with own weights chosen.
std::string ptrain_own_start(const std::string& weights) {
  return ptrain::questions + ptrain::own_weights + ptrain::start(weights);
}

using ptrain::zero_weights;

const bad_entry ptrain_entries[] = {
    // Letters at weight 1: every number read fails from there (weights and factor 0), and
    // the key reads take the letters one by one, then the end of input is Esc.
    {"ptrain", "letters", "0 0 0 1\n1\nabc\n", std::nullopt,
     ptrain_own_start(zero_weights) + ptrain::pattern(0, 1, "0", zero_weights) +
         ptrain::pattern(1, 1, "0", zero_weights) + ptrain::pattern(2, 1, "0", zero_weights) +
         ptrain::pattern(3, 1, "1", nullptr)},
    // A lone sign at the first response is taken: r[0] stays 0, the next three read 1.
    {"ptrain", "lone_sign", "- 1 1 1\n1\n0 0 0 1\nk\n", std::nullopt,
     ptrain_own_start(zero_weights) + ptrain::pattern(0, 1, "0", "0.000000 0.000000 -1.000000") +
         ptrain::pattern(1, 0, "1", "0.000000 1.000000 0.000000")},
    // The input ends after two responses: the key read at the weight choice is Esc (random
    // weights, clock 12345), the factor stays 0, the next key read ends the run.
    {"ptrain", "end_of_input", "0 0", 12345,
     ptrain::questions + ptrain::start("0.996000 0.921000 0.301000") +
         ptrain::pattern(0, 1, "0", "0.996000 0.921000 0.301000")},
    // 40000 as the first response is -25536: diff is -25537 and w[0] moves by it.
    {"ptrain", "40000", "40000 0 0 1\n1\n0 0 0 1\n", std::nullopt,
     ptrain_own_start(zero_weights) +
         ptrain::pattern(0, 1, "-25536", "0.000000 0.000000 -25537.000000")},
    // An infinite first weight: its product with the input 0 of pattern 0 is invalid.
    {"ptrain", "1e39", "0 0 0 1\n1\n1e39 0 0 1\n", std::nullopt,
     ptrain_own_start("+INF 0.000000 0.000000"), domain, 1},
    // An infinite factor: the first change of w[1] multiplies it by the input 0.
    {"ptrain", "plus_INF", "0 0 0 1\n1\n0 0 0 +INF\n", std::nullopt,
     ptrain_own_start(zero_weights) + ptrain::test_line("0 0", 1, "0"), domain, 1},
    // A not-a-number bias weight: the comparison of the first sum is invalid.
    {"ptrain", "minus_NAN", "0 0 0 1\n1\n0 0 -NAN 1\n", std::nullopt,
     ptrain_own_start("0.000000 0.000000 -NAN"), domain, 1},
};
INSTANTIATE_TEST_SUITE_P(Ptrain, BadInput, testing::ValuesIn(ptrain_entries), name_of);

// ---- sigmoid -----------------------------------------------------------------------------

const bad_entry sigmoid_entries[] = {
    // The gain stays 0 after letters, a lone sign or the end of input: every output is 0.5,
    // twenty blanks before each "+".
    {"sigmoid", "letters", "abc\n", std::nullopt,
     sigmoid::prompts + sigmoid::rows(21, sigmoid::half)},
    {"sigmoid", "lone_sign", "- 2\n", std::nullopt,
     sigmoid::prompts + sigmoid::rows(21, sigmoid::half)},
    {"sigmoid", "end_of_input", "", std::nullopt,
     sigmoid::prompts + sigmoid::rows(21, sigmoid::half)},
    // An infinite gain: the ten rows below 0 each after the exp message, then 0 times
    // infinity in the row for 0.
    {"sigmoid", "1e39", "1e39\n", std::nullopt, sigmoid::prompts + sigmoid::rows(10, sigmoid::low),
     times(10, exp_overflow) + domain, 1},
    {"sigmoid", "plus_INF", "+INF\n", std::nullopt,
     sigmoid::prompts + sigmoid::rows(10, sigmoid::low), times(10, exp_overflow) + domain, 1},
    // A not-a-number gain: the exponential's first comparison is invalid, no row.
    {"sigmoid", "minus_NAN", "-NAN\n", std::nullopt, sigmoid::prompts, domain, 1},
};
INSTANTIATE_TEST_SUITE_P(Sigmoid, BadInput, testing::ValuesIn(sigmoid_entries), name_of);

// ---- slopetab ----------------------------------------------------------------------------

// The question and the echo of the step.
std::string slopetab_echo(const std::string& h) { return slopetab::question + slopetab::echo(h); }

// Every slope of an infinite step is 0; the first and last rows as the reference table has
// them.
const output_parts slopetab_infinite_step = {
    {slopetab_echo("  +INF"), 1},
    {"increase/h=0.0000  OUT*(1-OUT)=", 21},
    {slopetab::row(0, "0.0000"), 1},
    {slopetab::row(20, "0.0000"), 1},
};

const bad_entry slopetab_entries[] = {
    // The step stays 0 after letters, a lone sign or the end of input, and it is the divisor
    // of the slope: the first row's 0 / 0 is invalid.
    {"slopetab", "letters", "abc\n", std::nullopt, slopetab_echo("0.0000"), domain, 1},
    {"slopetab", "lone_sign", "+\n", std::nullopt, slopetab_echo("0.0000"), domain, 1},
    {"slopetab", "end_of_input", "", std::nullopt, slopetab_echo("0.0000"), domain, 1},
    {"slopetab", "1e39", "1e39\n", std::nullopt, "", "", 0, slopetab_infinite_step},
    {"slopetab", "plus_INF", "+INF\n", std::nullopt, "", "", 0, slopetab_infinite_step},
    // A not-a-number step: x + h is not a number, and the exponential's comparison of it is
    // invalid.
    {"slopetab", "minus_NAN", "-NAN\n", std::nullopt, slopetab_echo("  -NAN"), domain, 1},
    {"slopetab", "zero_divisor", "0\n", std::nullopt, slopetab_echo("0.0000"), domain, 1},
};
INSTANTIATE_TEST_SUITE_P(Slopetab, BadInput, testing::ValuesIn(slopetab_entries), name_of);

// ---- xornet (clock 1: the start weights and the first pass of the reference run) --------

const char* const nan_weight = "      -NAN";

const bad_entry xornet_entries[] = {
    // Letters at the correction factor: neither answer reads, the count stays 0 and no pass
    // runs; the report shows the start weights.
    {"xornet", "letters", "abc 5\n", 1, xornet::prompts + xornet::start_weights},
    // A lone sign at the correction factor is taken: it stays 0, the count reads 1, and the
    // one pass moves no weight.
    {"xornet", "lone_sign", "- 1\n", 1,
     xornet::prompts + xornet::first_pass + xornet::start_weights},
    // The input ends before the count: no pass.
    {"xornet", "end_of_input", "1\n", 1, xornet::prompts + xornet::start_weights},
    // A count of 40000 is -25536: no pass.
    {"xornet", "40000", "1 40000\n", 1, xornet::prompts + xornet::start_weights},
    // An infinite correction factor: the first pass drives the hidden error terms infinite,
    // and w13's change multiplies one by the input 0.
    {"xornet", "1e39", "1e39 1\n", 1, xornet::prompts, domain, 1},
    {"xornet", "plus_INF", "+INF 1\n", 1, xornet::prompts, domain, 1},
    // A not-a-number factor: the pass prints its output, then every weight is -NAN.
    {"xornet", "minus_NAN", "-NAN 1\n", 1,
     xornet::prompts + xornet::first_pass +
         xornet::report(nan_weight, nan_weight, nan_weight, nan_weight, nan_weight, nan_weight,
                        nan_weight, nan_weight, nan_weight)},
    // With a second pass, its forward pass hands a not-a-number to the exponential.
    {"xornet", "minus_NAN_two_passes", "-NAN 2\n", 1, xornet::prompts + xornet::first_pass, domain,
     1},
};
INSTANTIATE_TEST_SUITE_P(Xornet, BadInput, testing::ValuesIn(xornet_entries), name_of);

// ---- annealnet, stepnet, gradenet (clock 1: the first step is unit 1,2) -----------------

// The old state of unit 1,2 as the first step prints it: 0 (a draw of 130 mod 2), or 0.130.
const std::string old_x12 = "old x12 = 0  ";
const std::string old_x12_graded = "old x12 =  0.1300  ";

// A run of 250 steps that ends with the report, with and without the total line.
output_parts whole_run(const std::string& start, bool total) {
  return {{start, 1},
          {"Activization = ", 250},
          {"\nThe final assignments are: \n\n", 1},
          {"\nThe total cost is ", total ? 1 : 0}};
}

// Costs for the assignment networks.
const std::string sign_then_15 = "+ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";  // m11 stays 0, bigm 15
const std::string two_rows = "1 2 3 4\n5 6 7 8\n";  // rows 3 and 4 stay 0, bigm 8
const std::string infinite_first = "1e39 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
const std::string plus_inf_first = "+INF 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
const std::string nan_first = "-NAN 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
const std::string zero_and_minus_ones =
    "0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n";  // bigm 0
const std::string sixteen_zeros = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// Unit 1,2 at the first step: with bigm 15 and cost 1, 30 - 1 less 30 for each of x22 and
// x42, which are on; with bigm 8 and cost 2, 16 - 2 less 16 twice.  Either way the unit
// ends off (annealnet: its draw 0.463 is above p).
const std::string first_step_sign =
    "What are the costs for row 4?\n" + old_x12 + "Activization =  -31.00000  new x12 = 0 \n";
const std::string first_step_two_rows =
    "What are the costs for row 4?\n" + old_x12 + "Activization =  -18.00000  new x12 = 0 \n";
const std::string first_step_graded =
    "What are the costs for row 4?\n" + old_x12_graded + "Activization = ";

const bad_entry annealnet_entries[] = {
    // Every cost stays 0: bigm and the temperature are 0, and the first step divides its
    // activation 0 by the temperature 0.
    {"annealnet", "letters", "abc\n", 1, networks::prompts(4) + old_x12, domain, 1},
    {"annealnet", "lone_sign", sign_then_15, 1, "", "", 0, whole_run(first_step_sign, true)},
    {"annealnet", "end_of_input", two_rows, 1, "", "", 0, whole_run(first_step_two_rows, true)},
    // An infinite cost makes bigm infinite: infinity less infinity in the first activation.
    {"annealnet", "1e39", infinite_first, 1, networks::prompts(4) + old_x12, domain, 1},
    {"annealnet", "plus_INF", plus_inf_first, 1, networks::prompts(4) + old_x12, domain, 1},
    // A not-a-number cost: its comparison with bigm is invalid, right after the read.
    {"annealnet", "minus_NAN", nan_first, 1, networks::prompts(1), domain, 1},
    // bigm 0 from the costs: the temperature is 0, and unit 1,2 (cost -1) has the
    // activation 1.
    {"annealnet", "zero_divisor", zero_and_minus_ones, 1, networks::prompts(4) + old_x12,
     divide_by_zero, 1},
};
INSTANTIATE_TEST_SUITE_P(Annealnet, BadInput, testing::ValuesIn(annealnet_entries), name_of);

// Every cost stays 0: every activation is 0, and every chosen unit turns on.
const output_parts all_turned_on = {
    {networks::prompts(4) + old_x12 + "Activization =    0.00000  new x12 = 1 \n", 1},
    {"Activization =    0.00000  new x", 250},
    {" = 1 \n", 250},
    {"\nThe total cost is  0.0000 \n", 1},
};

const bad_entry stepnet_entries[] = {
    {"stepnet", "letters", "abc\n", 1, "", "", 0, all_turned_on},
    {"stepnet", "lone_sign", sign_then_15, 1, "", "", 0, whole_run(first_step_sign, true)},
    {"stepnet", "end_of_input", two_rows, 1, "", "", 0, whole_run(first_step_two_rows, true)},
    {"stepnet", "1e39", infinite_first, 1, networks::prompts(4) + old_x12, domain, 1},
    {"stepnet", "plus_INF", plus_inf_first, 1, networks::prompts(4) + old_x12, domain, 1},
    {"stepnet", "minus_NAN", nan_first, 1, networks::prompts(1), domain, 1},
};
INSTANTIATE_TEST_SUITE_P(Stepnet, BadInput, testing::ValuesIn(stepnet_entries), name_of);

const bad_entry gradenet_entries[] = {
    // Every cost stays 0: bigm is 0, and the gain 2 / bigm divides by it.
    {"gradenet", "letters", "abc\n", 1, networks::prompts(4), divide_by_zero, 1},
    {"gradenet", "lone_sign", sign_then_15, 1, "", "", 0, whole_run(first_step_graded, false)},
    {"gradenet", "end_of_input", two_rows, 1, "", "", 0, whole_run(first_step_graded, false)},
    // An infinite cost: the gain is 0, then infinity less infinity in the first activation.
    {"gradenet", "1e39", infinite_first, 1, networks::prompts(4) + old_x12_graded, domain, 1},
    {"gradenet", "plus_INF", plus_inf_first, 1, networks::prompts(4) + old_x12_graded, domain, 1},
    {"gradenet", "minus_NAN", nan_first, 1, networks::prompts(1), domain, 1},
    {"gradenet", "zero_divisor", sixteen_zeros, 1, networks::prompts(4), divide_by_zero, 1},
};
INSTANTIATE_TEST_SUITE_P(Gradenet, BadInput, testing::ValuesIn(gradenet_entries), name_of);

// ---- recallnet (clock 1: the first five draws pick units 3, 3, 7, 3, 1) -----------------

using recallnet::zeros;

const std::string three_zero_patterns = "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n";

// Unit 1 on and the rest off, as the update lines show it.
const std::string first_on = "1 0 0 0 0 0 0 0";

const bad_entry recallnet_entries[] = {
    // Letters, and a sign before a letter (+INF, -NAN): every element stays 0.  The all-0
    // test pattern is stable: one update, of unit 3.
    {"recallnet", "letters", "abc\n", 1, recallnet::stable_run(zeros, zeros, zeros, zeros, 3)},
    {"recallnet", "plus_INF", "+INF 1 1 1 1 1 1 1\n", 1,
     recallnet::stable_run(zeros, zeros, zeros, zeros, 3)},
    {"recallnet", "minus_NAN", "-NAN 1 1 1 1 1 1 1\n", 1,
     recallnet::stable_run(zeros, zeros, zeros, zeros, 3)},
    // A lone sign is taken: A's first element stays 0, the next seven read 1.  The all-0
    // test pattern is stable under these weights.
    {"recallnet", "lone_sign", "- 1 1 1 1 1 1 1\n" + three_zero_patterns, 1,
     recallnet::stable_run("0 1 1 1 1 1 1 1", zeros, zeros, zeros, 3)},
    // The input ends after three elements; the rest stay 0.
    {"recallnet", "end_of_input", "1 0 1", 1,
     recallnet::stable_run("1 0 1 0 0 0 0 0", zeros, zeros, zeros, 3)},
    // 1e39 reads as 1 and leaves "e39", at which every later read stops.
    {"recallnet", "1e39", "1e39 1 1 1 1 1 1 1\n", 1,
     recallnet::stable_run("1 0 0 0 0 0 0 0", zeros, zeros, zeros, 3)},
    // 40000 in the test pattern is -25536, and its bipolar value 2 * -25536 - 1 wraps to
    // 14463: unit 1 starts on and unstable; units 3, 3, 7 and 3 are drawn and stay off
    // (their net inputs wrap below 0), then unit 1 turns off and all are stable.
    {"recallnet", "40000", three_zero_patterns + "40000 0 0 0 0 0 0 0\n", 1,
     recallnet::head(zeros, zeros, zeros, "-25536 0 0 0 0 0 0 0") + recallnet::line(first_on, 3) +
         recallnet::line(first_on, 3) + recallnet::line(first_on, 7) +
         recallnet::line(first_on, 3) + recallnet::line(zeros, 1) +
         recallnet::final_pattern(zeros)},
};
INSTANTIATE_TEST_SUITE_P(Recallnet, BadInput, testing::ValuesIn(recallnet_entries), name_of);

// ---- Every program: a byte-order mark at the start ---------------------------------------

// A file saved with a byte-order mark runs as the same file without it, in every program:
// one run of each, at the clock of the programs that draw.
struct answers_file {
  const char* program;
  std::string answers;
  friend void PrintTo(const answers_file& f, std::ostream* os) { *os << f.program; }
};

class ByteOrderMark : public testing::TestWithParam<answers_file> {};

TEST_P(ByteOrderMark, AtTheStartIsSkipped) {
  static const auto paths = built_programs();
  const answers_file& f = GetParam();
  const std::string& path = paths.at(f.program);
  auto plain = run_program(path, f.answers, 1);
  auto marked = run_program(path, "\xef\xbb\xbf" + f.answers, 1);
  EXPECT_EQ(marked.out, plain.out);
  EXPECT_EQ(marked.err, plain.err);
  EXPECT_EQ(marked.status, plain.status);
  EXPECT_EQ(plain.out.find("0.000000 0.000000 0.000000"), std::string::npos)
      << "the answers were read: no weight of ptrain stays 0";
}

// The text as UTF-16 after its byte-order mark, little- or big-endian.
std::string utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
  for (char16_t unit : text) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// An ASCII text as UTF-16 characters.
std::u16string widened(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// The text with its line ends written as `line_end`.
std::string with_line_ends(const std::string& text, const std::string& line_end) {
  std::string written;
  for (char c : text) written += c == '\n' ? line_end : std::string(1, c);
  return written;
}

// A file saved as UTF-16 with its byte-order mark, as Windows PowerShell 5.1 saves
// `echo 1 > answers.txt`, little- or big-endian and with either line end, runs as the same
// text saved as UTF-8.
TEST_P(ByteOrderMark, OfUtf16ReadsAsTheSameTextInUtf8) {
  static const auto paths = built_programs();
  const answers_file& f = GetParam();
  const std::string& path = paths.at(f.program);
  for (const char* line_end : {"\n", "\r\n"}) {
    for (bool big_endian : {false, true}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + "-endian, line ends " +
                   (line_end[0] == '\r' ? "CR LF" : "LF"));
      std::string text = with_line_ends(f.answers, line_end);
      auto plain = run_program(path, text, 1);
      auto wide = run_program(path, utf16(widened(text), big_endian), 1);
      EXPECT_EQ(wide.out, plain.out);
      EXPECT_EQ(wide.err, plain.err);
      EXPECT_EQ(wide.status, plain.status);
    }
  }
  EXPECT_NE(run_program(path, f.answers, 1).out, run_program(path, "", 1).out)
      << "the answers were read: the run is not the one without them";
}

const std::string sixteen_costs = "1 2 3 4\n2 4 6 8\n3 6 9 12\n4 8 12 16\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, ByteOrderMark,
    testing::Values(answers_file{"tlunit", "1 1 1.5\n"},
                    answers_file{"ptrain", "0 0 0 1\n1\n0.5 0.25 0.125\n1\n\033\n"},
                    answers_file{"sigmoid", "2\n"}, answers_file{"slopetab", "0.01\n"},
                    answers_file{"xornet", "2\n5\n"}, answers_file{"annealnet", sixteen_costs},
                    answers_file{"stepnet", sixteen_costs}, answers_file{"gradenet", sixteen_costs},
                    answers_file{"recallnet",
                                 "1 1 1 1 0 0 0 0\n0 0 0 0 1 1 1 1\n"
                                 "1 0 1 0 1 0 1 0\n1 1 1 0 0 0 0 0\n"}),
    [](const testing::TestParamInfo<answers_file>& info) { return info.param.program; });

// ---- UTF-16: every character as its UTF-8 bytes -----------------------------------------

// ptrain from a file takes a key per byte, so the bytes that a UTF-16 character becomes
// show in its run: with the responses of exclusive or, which no weights can give, it
// reports one pattern for each key until Esc or the end of input.  A surrogate without
// its other half, or a last byte without its pair, reads as the character U+FFFD, EF BF BD
// in UTF-8.
struct utf16_keys {
  const char* name;
  std::u16string keys;  // the keys after the answers, as UTF-16
  std::string extra;    // bytes after the UTF-16 text
  std::string as_utf8;  // the same keys in UTF-8
  friend void PrintTo(const utf16_keys& k, std::ostream* os) { *os << k.name; }
};

class Utf16Keys : public testing::TestWithParam<utf16_keys> {};

const std::string exclusive_or_answers =
    "0 1 1 0\n1\n0 0 0\n1\n";  // responses, key 1, weights, factor

TEST_P(Utf16Keys, AreTheBytesOfTheirUtf8) {
  static const auto paths = built_programs();
  const utf16_keys& k = GetParam();
  auto plain = run_program(paths.at("ptrain"), exclusive_or_answers + k.as_utf8);
  // A key read for each byte, the last one Esc or the end of input.
  std::size_t keys = k.as_utf8.size() + (k.as_utf8.ends_with('\x1b') ? 0 : 1);
  EXPECT_EQ(occurrences(plain.out, "Press ESC to end"), static_cast<int>(keys));
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    auto wide = run_program(paths.at("ptrain"),
                            utf16(widened(exclusive_or_answers) + k.keys, big_endian) + k.extra);
    EXPECT_EQ(wide.out, plain.out);
    EXPECT_EQ(wide.status, plain.status);
  }
}

const std::string replacement = "\xef\xbf\xbd";

// 2028 three-byte characters after the 18 of the answers, then a character of two code
// units: its first lies at the end of the first 4096 bytes of the file, its second beyond.
const std::u16string many_wide = std::u16string(2028, u'\u20ac') + u"\U0001F600x\x1b";
const std::string many_wide_utf8 = times(2028, "\xe2\x82\xac") + "\xf0\x9f\x98\x80x\x1b";

INSTANTIATE_TEST_SUITE_P(
    Characters, Utf16Keys,
    testing::Values(utf16_keys{"ascii", u"ab\x1b", "", "ab\x1b"},
                    utf16_keys{"two_bytes", u"\u00e9\x1b", "", "\xc3\xa9\x1b"},
                    utf16_keys{"three_bytes", u"\u20ac\x1b", "", "\xe2\x82\xac\x1b"},
                    utf16_keys{"two_code_units", u"\U0001F600\x1b", "", "\xf0\x9f\x98\x80\x1b"},
                    utf16_keys{"first_half_alone", u"\xd83dx\x1b", "", replacement + "x\x1b"},
                    utf16_keys{"second_half_alone", u"\xde00x\x1b", "", replacement + "x\x1b"},
                    // The end of input, which reads as Esc, after half a character.
                    utf16_keys{"first_half_at_the_end", u"x\xd83d", "", "x" + replacement},
                    utf16_keys{"odd_last_byte", u"x", "A", "x" + replacement},
                    utf16_keys{"longer_than_a_read", many_wide, "", many_wide_utf8}),
    testing_support::case_name);

// ---- Output that cannot be written ------------------------------------------------------

// A write to standard output that fails lets the dialogue go on; at the end the program
// names the failure on standard error and a status of 0 becomes 1.  A fault stop keeps its
// 1 and recallnet its 2.  A pipe whose reader has gone is no failure.
struct unwritable {
  const char* name;
  testing_support::output_to where;
  const char* program;
  std::vector<std::string> arguments;
  std::string input;
  std::string err;
  int status;
  friend void PrintTo(const unwritable& u, std::ostream* os) { *os << u.name; }
};

class UnwritableOutput : public testing::TestWithParam<unwritable> {};

TEST_P(UnwritableOutput, IsReportedAtTheEnd) {
  static const auto paths = built_programs();
  const unwritable& u = GetParam();
  auto result =
      testing_support::run_program_to(u.where, paths.at(u.program), u.input, u.arguments, 1);
  EXPECT_EQ(result.err, u.err);
  EXPECT_EQ(result.status, u.status);
}

using testing_support::output_to;
const std::string no_space = "write error: No space left on device\n";
const std::string bad_descriptor = "write error: Bad file descriptor\n";
// recallnet's wide entries of its own tests (A = 0 1 1 1 0 0 1 0 stored and tested, B and C
// with entries of 200 and -200): no state of the network is stable.
const std::string wide_entries =
    "0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, UnwritableOutput,
    testing::Values(unwritable{"xornet_to_a_full_disk",
                               output_to::full_disk,
                               "xornet",
                               {},
                               "2\n5\n",
                               "xornet: " + no_space,
                               1},
                    unwritable{"xornet_to_a_closed_output",
                               output_to::closed,
                               "xornet",
                               {},
                               "2\n5\n",
                               "xornet: " + bad_descriptor,
                               1},
                    unwritable{"xornet_to_a_reader_that_has_gone",
                               output_to::gone_reader,
                               "xornet",
                               {},
                               "2\n5\n",
                               "",
                               0},
                    unwritable{"tlunit_help_to_a_full_disk",
                               output_to::full_disk,
                               "tlunit",
                               {"--help"},
                               "",
                               "tlunit: " + no_space,
                               1},
                    unwritable{"tlunit_version_to_a_closed_output",
                               output_to::closed,
                               "tlunit",
                               {"--version"},
                               "",
                               "tlunit: " + bad_descriptor,
                               1},
                    unwritable{"sigmoid_fault_stop_to_a_full_disk",
                               output_to::full_disk,
                               "sigmoid",
                               {},
                               "1e38\n",
                               "Floating point error: Overflow.\nsigmoid: " + no_space,
                               1},
                    unwritable{"recallnet_without_a_stable_state_to_a_full_disk",
                               output_to::full_disk,
                               "recallnet",
                               {},
                               wide_entries,
                               "No stable state after 62730 updates.\nrecallnet: " + no_space,
                               2}),
    [](const testing::TestParamInfo<unwritable>& info) { return info.param.name; });

}  // namespace
