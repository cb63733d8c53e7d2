// What each program does with each kind of bad entry: one transcript per cell of the
// README's "Bad input" table.  A program joins the table by adding its rows below.
//
// Every expected text is worked out from the entry rules and the program's dialogue: a read
// that meets a letter stores nothing and leaves the letter, so every later read fails; a
// lone sign is taken and the next read goes on after it; at the end of input every read
// stores nothing; "%d" keeps the low 16 bits of 40000 (-25536); 1e39 and +INF are an
// infinity; -NAN a not-a-number; a variable that no read sets is 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../ptrain/dialogue.h"
#include "run.h"

namespace {

using testing_support::run_program;

const std::string domain = "Floating point error: Domain.\n";
const std::string divide_by_zero = "Floating point error: Divide by 0.\n";
const std::string exp_overflow = "exp: OVERFLOW error\n";

std::string times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; i++) all += text;
  return all;
}

// ---- tlunit ------------------------------------------------------------------------------

const std::string tlunit_prompts =
    "Please enter weight 1: Please enter weight 2: Please enter the threshold: ";

// The picture with w1, T and w2 as "%4.3f" prints them, and the heads of the table.
std::string tlunit_picture(const std::string& w1, const std::string& t, const std::string& w2) {
  return tlunit_prompts + "\n\n-->(1)\\ \n       \\ " + w1 + "\n        \\\n         (out) " + t +
         " -->\n        /\n       / " + w2 +
         "\n-->(2)/\n\n           inputs\n"
         "       X1          X2        output\n";
}

// The four rows, with the outputs for (0,0), (0,1), (1,0), (1,1).
std::string tlunit_rows(const char* outputs) {
  const char* inputs[4] = {"0           0", "0           1", "1           0", "1           1"};
  std::string text;
  for (int i = 0; i < 4; i++)
    text += std::string("       ") + inputs[i] + "          " + outputs[i] + "\n";
  return text;
}

// ---- ptrain ------------------------------------------------------------------------------

const char* const zeros = "0.000000 0.000000 0.000000";

// ---- sigmoid -----------------------------------------------------------------------------

const std::string sigmoid_prompts =
    "The gain of the sigmoid function is k.\nPlease type in the value of k (<= 100):\n";

// Rows for x = -5.0, -4.5, ... (the first `count` of the 21), each with the output text
// and the number of blanks before the "+".
std::string sigmoid_rows(int count, const char* out, int blanks) {
  std::string text;
  for (int i = 0; i < count; i++) {
    char in[16];
    std::snprintf(in, sizeof in, "%6.2f", -5.0 + 0.5 * i);
    text += std::string("IN=") + in + " OUT=" + out + " |" + std::string(blanks, ' ') + "+\n";
  }
  return text;
}

// ---- slopetab ----------------------------------------------------------------------------

const std::string slopetab_question = "What do you wish to use for h?";

std::string slopetab_echo(const std::string& h) {
  return slopetab_question + "The value of h, the change in the input, is " + h + ".\n";
}

// ---- xornet (clock 1: the start weights and the first pass of the reference run) --------

const std::string xornet_questions = "What is the correction factor?\nHow many iterations?\n";
const std::string xornet_first_pass = "i=1 input= 0 0 output=   0.99166  mse=   0.99834\n";

std::string xornet_report(const char* const w[9]) {
  std::string text;
  const char* names[9] = {"w03", "w13", "w23", "w04", "w14", "w24", "w05", "w35", "w45"};
  for (int k = 0; k < 9; k++) {
    text += std::string(k == 0 ? "\n" : "") + names[k] + "=" + w[k];
    text += k % 3 == 2 ? "\n" : "    ";
  }
  return text;
}
const char* const start_weights[9] = {"  -1.54000", "  -4.10000", "  -3.83000",
                                      "  -3.70000", "   1.56000", "   0.95000",
                                      "   4.82000", "  -0.85000", "   4.48000"};
const char* const nan_weights[9] = {"      -NAN", "      -NAN", "      -NAN",
                                    "      -NAN", "      -NAN", "      -NAN",
                                    "      -NAN", "      -NAN", "      -NAN"};

// ---- annealnet, stepnet, gradenet (clock 1: the first step is unit 1,2) -----------------

const std::string costs_intro = "Type in the rows of costs like this:\n12 13.6 16 23.1\n";

std::string cost_prompts(int rows) {
  std::string text = costs_intro;
  for (int i = 1; i <= rows; i++) text += "What are the costs for row " + std::to_string(i) + "?\n";
  return text;
}

// The old state of unit 1,2 as the first step prints it: 0 (a draw of 130 mod 2), or 0.130.
const std::string old_x12 = "old x12 = 0  ";
const std::string old_x12_graded = "old x12 =  0.1300  ";

// A run of 250 steps that ends with the report, with and without the total line.
std::vector<std::pair<std::string, int>> whole_run(const std::string& start, bool total) {
  return {{start, 1},
          {"Activization = ", 250},
          {"\nThe final assignments are: \n\n", 1},
          {"\nThe total cost is ", total ? 1 : 0}};
}

// ---- recallnet (clock 1: the first five draws pick units 3, 3, 7, 3, 1) -----------------

std::string recallnet_patterns(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& x) {
  return "Type in the patterns like this:\n0 1 1 1 0 0 1 0\n\n"
         "Type in the first (A) pattern:  \n---------------\n" +
         a + "\n\nType in the second (B) pattern:  \n---------------\n" + b +
         "\n\nType in the third (C) pattern:  \n---------------\n" + c +
         "\n\nType in the test (X) pattern:  \n---------------\n" + x +
         "\n\nNow revising pattern...\n\n";
}

std::string recallnet_update(const std::string& states, int unit) {
  return states + " .... i= " + std::to_string(unit) + "  \n";
}

const std::string eight_zeros = "0 0 0 0 0 0 0 0 ";

// Every pattern 0 (nothing read): the test pattern is stable, one update, of unit 3.
const std::string recallnet_all_zero =
    recallnet_patterns(eight_zeros, eight_zeros, eight_zeros, eight_zeros) +
    recallnet_update(eight_zeros, 3) + "The final pattern is\n" + eight_zeros;

// ---- The table ---------------------------------------------------------------------------

struct bad_entry {
  const char* program;
  const char* kind;
  std::string input;
  int status;
  std::string err;
  std::string out;  // the whole of standard output; empty when `parts` says what it holds
  std::vector<std::pair<std::string, int>> parts = {};  // texts and how often each occurs
  std::optional<long long> clock = std::nullopt;
  friend void PrintTo(const bad_entry& e, std::ostream* os) { *os << e.program << "_" << e.kind; }
};

// The paths of the programs of this build, by name.
std::map<std::string, std::string> built_programs() {
  std::map<std::string, std::string> paths;
  std::ifstream list(PROGRAMS_LIST);
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string name, path;
    if (std::getline(fields, name, '\t') && std::getline(fields, path, '\t')) paths[name] = path;
  }
  return paths;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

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

INSTANTIATE_TEST_SUITE_P(
    Tlunit, BadInput,
    testing::Values(
        // Letters at weight 1: no read stores; all three stay 0.
        bad_entry{"tlunit", "letters", "abc 1 1\n", 0, "",
                  tlunit_picture("0.000", "0.000", "0.000") + tlunit_rows("1111")},
        // A lone sign at weight 1 is taken: w1 stays 0, the next reads take 1 and 1.
        bad_entry{"tlunit", "lone_sign", "- 1 1\n", 0, "",
                  tlunit_picture("0.000", "1.000", "1.000") + tlunit_rows("0101")},
        // The input ends after weight 1: w2 and T stay 0.
        bad_entry{"tlunit", "end_of_input", "-1", 0, "",
                  tlunit_picture("-1.000", "0.000", "0.000") + tlunit_rows("1100")},
        // An infinite weight is drawn, then its product with the input 0 is invalid.
        bad_entry{"tlunit", "1e39", "1e39 1 1\n", 1, domain,
                  tlunit_picture("+INF", "1.000", "1.000")},
        // An infinite threshold with finite weights: no sum reaches it.
        bad_entry{"tlunit", "plus_INF", "1 1 +INF\n", 0, "",
                  tlunit_picture("1.000", "+INF", "1.000") + tlunit_rows("0000")},
        // A not-a-number weight: the first comparison is invalid.
        bad_entry{"tlunit", "minus_NAN", "-NAN 1 1\n", 1, domain,
                  tlunit_picture("-NAN", "1.000", "1.000")}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Ptrain, BadInput,
    testing::Values(
        // Letters at weight 1: every number read fails from there (weights and factor 0),
        // and the key reads take the letters one by one, then the end of input is Esc.
        bad_entry{"ptrain", "letters", "0 0 0 1\n1\nabc\n", 0, "",
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start(zeros) + ptrain_dialogue::test_line("0 0", 1, "0") +
                      ptrain_dialogue::change(zeros) + ptrain_dialogue::test_line("0 1", 1, "0") +
                      ptrain_dialogue::change(zeros) + ptrain_dialogue::test_line("1 0", 1, "0") +
                      ptrain_dialogue::change(zeros) + ptrain_dialogue::test_line("1 1", 1, "1") +
                      ptrain_dialogue::change(nullptr)},
        // A lone sign at the first response is taken: r[0] stays 0, the next three read 1.
        bad_entry{"ptrain", "lone_sign", "- 1 1 1\n1\n0 0 0 1\nk\n", 0, "",
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start(zeros) + ptrain_dialogue::test_line("0 0", 1, "0") +
                      ptrain_dialogue::change("0.000000 0.000000 -1.000000") +
                      ptrain_dialogue::test_line("0 1", 0, "1") +
                      ptrain_dialogue::change("0.000000 1.000000 0.000000")},
        // The input ends after two responses: the key read at the weight choice is Esc
        // (random weights, clock 12345), the factor stays 0, the next key read ends the run.
        bad_entry{"ptrain",
                  "end_of_input",
                  "0 0",
                  0,
                  "",
                  ptrain_dialogue::questions +
                      ptrain_dialogue::start("0.996000 0.921000 0.301000") +
                      ptrain_dialogue::test_line("0 0", 1, "0") +
                      ptrain_dialogue::change("0.996000 0.921000 0.301000"),
                  {},
                  12345},
        // 40000 as the first response is -25536: diff is -25537 and w[0] moves by it.
        bad_entry{"ptrain", "40000", "40000 0 0 1\n1\n0 0 0 1\n", 0, "",
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start(zeros) +
                      ptrain_dialogue::test_line("0 0", 1, "-25536") +
                      ptrain_dialogue::change("0.000000 0.000000 -25537.000000")},
        // An infinite first weight: its product with the input 0 of pattern 0 is invalid.
        bad_entry{"ptrain", "1e39", "0 0 0 1\n1\n1e39 0 0 1\n", 1, domain,
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start("+INF 0.000000 0.000000")},
        // An infinite factor: the first change of w[1] multiplies it by the input 0.
        bad_entry{"ptrain", "plus_INF", "0 0 0 1\n1\n0 0 0 +INF\n", 1, domain,
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start(zeros) + ptrain_dialogue::test_line("0 0", 1, "0")},
        // A not-a-number bias weight: the comparison of the first sum is invalid.
        bad_entry{"ptrain", "minus_NAN", "0 0 0 1\n1\n0 0 -NAN 1\n", 1, domain,
                  ptrain_dialogue::questions + ptrain_dialogue::own_weights +
                      ptrain_dialogue::start("0.000000 0.000000 -NAN")}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Sigmoid, BadInput,
    testing::Values(
        // The gain stays 0 after letters, a lone sign or the end of input: every output
        // is 0.5, twenty blanks before each "+".
        bad_entry{"sigmoid", "letters", "abc\n", 0, "",
                  sigmoid_prompts + sigmoid_rows(21, "0.5000", 20)},
        bad_entry{"sigmoid", "lone_sign", "- 2\n", 0, "",
                  sigmoid_prompts + sigmoid_rows(21, "0.5000", 20)},
        bad_entry{"sigmoid", "end_of_input", "", 0, "",
                  sigmoid_prompts + sigmoid_rows(21, "0.5000", 20)},
        // An infinite gain: the ten rows below 0 each after the exp message, then 0 times
        // infinity in the row for 0.
        bad_entry{"sigmoid", "1e39", "1e39\n", 1, times(exp_overflow, 10) + domain,
                  sigmoid_prompts + sigmoid_rows(10, "0.0000", 0)},
        bad_entry{"sigmoid", "plus_INF", "+INF\n", 1, times(exp_overflow, 10) + domain,
                  sigmoid_prompts + sigmoid_rows(10, "0.0000", 0)},
        // A not-a-number gain: the exponential's first comparison is invalid, no row.
        bad_entry{"sigmoid", "minus_NAN", "-NAN\n", 1, domain, sigmoid_prompts}),
    name_of);

// Every slope of an infinite step is 0; the first and last rows as the reference table has them.
const std::vector<std::pair<std::string, int>> slopetab_infinite_step = {
    {slopetab_echo("  +INF"), 1},
    {"increase/h=0.0000  OUT*(1-OUT)=", 21},
    {"IN= -5.00 OUT=0.0067      increase/h=0.0000  OUT*(1-OUT)=0.0066\n", 1},
    {"IN=  5.00 OUT=0.9933      increase/h=0.0000  OUT*(1-OUT)=0.0066\n", 1},
};

INSTANTIATE_TEST_SUITE_P(
    Slopetab, BadInput,
    testing::Values(
        // The step stays 0 after letters, a lone sign or the end of input, and it is the
        // divisor of the slope: the first row's 0 / 0 is invalid.
        bad_entry{"slopetab", "letters", "abc\n", 1, domain, slopetab_echo("0.0000")},
        bad_entry{"slopetab", "lone_sign", "+\n", 1, domain, slopetab_echo("0.0000")},
        bad_entry{"slopetab", "end_of_input", "", 1, domain, slopetab_echo("0.0000")},
        bad_entry{"slopetab", "1e39", "1e39\n", 0, "", "", slopetab_infinite_step},
        bad_entry{"slopetab", "plus_INF", "+INF\n", 0, "", "", slopetab_infinite_step},
        // A not-a-number step: x + h is not a number, and the exponential's comparison of it
        // is invalid.
        bad_entry{"slopetab", "minus_NAN", "-NAN\n", 1, domain, slopetab_echo("  -NAN")},
        bad_entry{"slopetab", "zero_divisor", "0\n", 1, domain, slopetab_echo("0.0000")}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Xornet, BadInput,
    testing::Values(
        // Letters at the correction factor: neither answer reads, the count stays 0 and no
        // pass runs; the report shows the start weights.
        bad_entry{"xornet",
                  "letters",
                  "abc 5\n",
                  0,
                  "",
                  xornet_questions + xornet_report(start_weights),
                  {},
                  1},
        // A lone sign at the correction factor is taken: it stays 0, the count reads 1, and
        // the one pass moves no weight.
        bad_entry{"xornet",
                  "lone_sign",
                  "- 1\n",
                  0,
                  "",
                  xornet_questions + xornet_first_pass + xornet_report(start_weights),
                  {},
                  1},
        // The input ends before the count: no pass.
        bad_entry{"xornet",
                  "end_of_input",
                  "1\n",
                  0,
                  "",
                  xornet_questions + xornet_report(start_weights),
                  {},
                  1},
        // A count of 40000 is -25536: no pass.
        bad_entry{"xornet",
                  "40000",
                  "1 40000\n",
                  0,
                  "",
                  xornet_questions + xornet_report(start_weights),
                  {},
                  1},
        // An infinite correction factor: the first pass drives the hidden error terms
        // infinite, and w13's change multiplies one by the input 0.
        bad_entry{"xornet", "1e39", "1e39 1\n", 1, domain, xornet_questions, {}, 1},
        bad_entry{"xornet", "plus_INF", "+INF 1\n", 1, domain, xornet_questions, {}, 1},
        // A not-a-number factor: the pass prints its output, then every weight is -NAN.
        bad_entry{"xornet",
                  "minus_NAN",
                  "-NAN 1\n",
                  0,
                  "",
                  xornet_questions + xornet_first_pass + xornet_report(nan_weights),
                  {},
                  1},
        // With a second pass, its forward pass hands a not-a-number to the exponential.
        bad_entry{"xornet",
                  "minus_NAN_two_passes",
                  "-NAN 2\n",
                  1,
                  domain,
                  xornet_questions + xornet_first_pass,
                  {},
                  1}),
    name_of);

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

INSTANTIATE_TEST_SUITE_P(
    Annealnet, BadInput,
    testing::Values(
        // Every cost stays 0: bigm and the temperature are 0, and the first step divides
        // its activation 0 by the temperature 0.
        bad_entry{"annealnet", "letters", "abc\n", 1, domain, cost_prompts(4) + old_x12, {}, 1},
        bad_entry{"annealnet", "lone_sign", sign_then_15, 0, "", "",
                  whole_run(first_step_sign, true), 1},
        bad_entry{"annealnet", "end_of_input", two_rows, 0, "", "",
                  whole_run(first_step_two_rows, true), 1},
        // An infinite cost makes bigm infinite: infinity less infinity in the first activation.
        bad_entry{"annealnet", "1e39", infinite_first, 1, domain, cost_prompts(4) + old_x12, {}, 1},
        bad_entry{
            "annealnet", "plus_INF", plus_inf_first, 1, domain, cost_prompts(4) + old_x12, {}, 1},
        // A not-a-number cost: its comparison with bigm is invalid, right after the read.
        bad_entry{"annealnet", "minus_NAN", nan_first, 1, domain, cost_prompts(1), {}, 1},
        // bigm 0 from the costs: the temperature is 0, and unit 1,2 (cost -1) has the
        // activation 1.
        bad_entry{"annealnet",
                  "zero_divisor",
                  zero_and_minus_ones,
                  1,
                  divide_by_zero,
                  cost_prompts(4) + old_x12,
                  {},
                  1}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Stepnet, BadInput,
    testing::Values(
        // Every cost stays 0: every activation is 0, and every chosen unit turns on.
        bad_entry{"stepnet",
                  "letters",
                  "abc\n",
                  0,
                  "",
                  "",
                  {{cost_prompts(4) + old_x12 + "Activization =    0.00000  new x12 = 1 \n", 1},
                   {"Activization =    0.00000  new x", 250},
                   {" = 1 \n", 250},
                   {"\nThe total cost is  0.0000 \n", 1}},
                  1},
        bad_entry{"stepnet", "lone_sign", sign_then_15, 0, "", "", whole_run(first_step_sign, true),
                  1},
        bad_entry{"stepnet", "end_of_input", two_rows, 0, "", "",
                  whole_run(first_step_two_rows, true), 1},
        bad_entry{"stepnet", "1e39", infinite_first, 1, domain, cost_prompts(4) + old_x12, {}, 1},
        bad_entry{
            "stepnet", "plus_INF", plus_inf_first, 1, domain, cost_prompts(4) + old_x12, {}, 1},
        bad_entry{"stepnet", "minus_NAN", nan_first, 1, domain, cost_prompts(1), {}, 1}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Gradenet, BadInput,
    testing::Values(
        // Every cost stays 0: bigm is 0, and the gain 2 / bigm divides by it.
        bad_entry{"gradenet", "letters", "abc\n", 1, divide_by_zero, cost_prompts(4), {}, 1},
        bad_entry{"gradenet", "lone_sign", sign_then_15, 0, "", "",
                  whole_run(first_step_graded, false), 1},
        bad_entry{"gradenet", "end_of_input", two_rows, 0, "", "",
                  whole_run(first_step_graded, false), 1},
        // An infinite cost: the gain is 0, then infinity less infinity in the first activation.
        bad_entry{
            "gradenet", "1e39", infinite_first, 1, domain, cost_prompts(4) + old_x12_graded, {}, 1},
        bad_entry{"gradenet",
                  "plus_INF",
                  plus_inf_first,
                  1,
                  domain,
                  cost_prompts(4) + old_x12_graded,
                  {},
                  1},
        bad_entry{"gradenet", "minus_NAN", nan_first, 1, domain, cost_prompts(1), {}, 1},
        bad_entry{
            "gradenet", "zero_divisor", sixteen_zeros, 1, divide_by_zero, cost_prompts(4), {}, 1}),
    name_of);

const std::string three_zero_patterns = "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n";

INSTANTIATE_TEST_SUITE_P(
    Recallnet, BadInput,
    testing::Values(
        // Letters, and a sign before a letter (+INF, -NAN): every element stays 0.
        bad_entry{"recallnet", "letters", "abc\n", 0, "", recallnet_all_zero, {}, 1},
        bad_entry{
            "recallnet", "plus_INF", "+INF 1 1 1 1 1 1 1\n", 0, "", recallnet_all_zero, {}, 1},
        bad_entry{
            "recallnet", "minus_NAN", "-NAN 1 1 1 1 1 1 1\n", 0, "", recallnet_all_zero, {}, 1},
        // A lone sign is taken: A's first element stays 0, the next seven read 1.  The
        // all-0 test pattern is stable under these weights.
        bad_entry{"recallnet",
                  "lone_sign",
                  "- 1 1 1 1 1 1 1\n" + three_zero_patterns,
                  0,
                  "",
                  recallnet_patterns("0 1 1 1 1 1 1 1 ", eight_zeros, eight_zeros, eight_zeros) +
                      recallnet_update(eight_zeros, 3) + "The final pattern is\n" + eight_zeros,
                  {},
                  1},
        // The input ends after three elements; the rest stay 0.
        bad_entry{"recallnet",
                  "end_of_input",
                  "1 0 1",
                  0,
                  "",
                  recallnet_patterns("1 0 1 0 0 0 0 0 ", eight_zeros, eight_zeros, eight_zeros) +
                      recallnet_update(eight_zeros, 3) + "The final pattern is\n" + eight_zeros,
                  {},
                  1},
        // 1e39 reads as 1 and leaves "e39", at which every later read stops.
        bad_entry{"recallnet",
                  "1e39",
                  "1e39 1 1 1 1 1 1 1\n",
                  0,
                  "",
                  recallnet_patterns("1 0 0 0 0 0 0 0 ", eight_zeros, eight_zeros, eight_zeros) +
                      recallnet_update(eight_zeros, 3) + "The final pattern is\n" + eight_zeros,
                  {},
                  1},
        // 40000 in the test pattern is -25536, and its bipolar value 2 * -25536 - 1 wraps to
        // 14463: unit 1 starts on and unstable; units 3, 3, 7 and 3 are drawn and stay off
        // (their net inputs wrap below 0), then unit 1 turns off and all are stable.
        bad_entry{
            "recallnet",
            "40000",
            three_zero_patterns + "40000 0 0 0 0 0 0 0\n",
            0,
            "",
            recallnet_patterns(eight_zeros, eight_zeros, eight_zeros, "-25536 0 0 0 0 0 0 0 ") +
                recallnet_update("1 0 0 0 0 0 0 0 ", 3) + recallnet_update("1 0 0 0 0 0 0 0 ", 3) +
                recallnet_update("1 0 0 0 0 0 0 0 ", 7) + recallnet_update("1 0 0 0 0 0 0 0 ", 3) +
                recallnet_update(eight_zeros, 1) + "The final pattern is\n" + eight_zeros,
            {},
            1}),
    name_of);

}  // namespace
