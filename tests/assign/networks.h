// SPDX-License-Identifier: MIT
// What the tests of the three assignment networks share: the text of the cost dialogue,
// the generator's draws for a clock value, the step lines of a transcript and the report.
#ifndef TESTS_ASSIGN_NETWORKS_H
#define TESTS_ASSIGN_NETWORKS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"
#include "transcript.h"

namespace networks {

// The instructions and the first `rows` row prompts, as a run that reads its costs without
// a pause shows them.
inline std::string prompts(int rows) {
  std::string text = "Type in the rows of costs like this:\n12 13.6 16 23.1\n";
  for (int i = 1; i <= rows; i++) text += "What are the costs for row " + std::to_string(i) + "?\n";
  return text;
}

// The whole cost dialogue.
inline const std::string dialogue = prompts(4);

// The example matrix of the transcripts: every cost a sum of powers of two, so that the
// activations of 0/1 units are exact; the largest cost is 23.  Each program's folder holds
// the exact model's whole transcript of it at clock 1700000000, example_1700000000.txt,
// written in tests/model by
//   python3 -c 'import sys, stepnet; sys.stdout.write(stepnet.model(
//       "12 13.5 16 23 14 9.5 21 11 7 18 12.5 15 20 16.25 8 13".split(), 1700000000)["out"])'
// (annealnet, gradenet alike).
inline const std::string example_costs =
    "12 13.5 16 23\n14 9.5 21 11\n7 18 12.5 15\n20 16.25 8 13\n";

// The first `count` draws after seeding with the clock: the state takes the clock's low
// 16 bits, each draw steps it to state * 22695477 + 1 modulo 2^32 and gives its bits 16
// to 30.
inline std::vector<int> draws(long long clock, int count) {
  std::uint32_t state = static_cast<std::uint16_t>(clock);
  std::vector<int> result;
  for (int n = 0; n < count; n++) {
    state = state * 22695477u + 1u;
    result.push_back(static_cast<int>((state >> 16) & 0x7FFF));
  }
  return result;
}

// One step line: the unit, and the three values as printed (without padding).
struct step {
  int i1, j1;
  std::string old_state, act, new_state;
};

// The step lines of a transcript, in order.
inline std::vector<step> steps_of(const std::string& out) {
  static const std::regex line(
      "old x([1-4])([1-4]) = +(\\S+)  Activization = +(\\S+)  new x([1-4])([1-4]) = +(\\S+) \n");
  std::vector<step> result;
  for (std::sregex_iterator m(out.begin(), out.end(), line), end; m != end; ++m) {
    EXPECT_EQ((*m)[1], (*m)[5]);
    EXPECT_EQ((*m)[2], (*m)[6]);
    result.push_back({std::stoi((*m)[1]), std::stoi((*m)[2]), (*m)[3], (*m)[4], (*m)[7]});
  }
  return result;
}

// The report for 16 cells given row by row as "0" and "1", without its total line.
inline std::string report(const std::string& cells) {
  std::string text = "\nThe final assignments are: \n\n";
  for (int n = 0; n < 16; n++) {
    text += std::string(" ") + cells[n] + " ";
    if (n % 4 == 3) text += "\n";
  }
  return text;
}

// A file kept beside the test's source.
inline std::string file_beside(const std::string& source, const std::string& name) {
  std::ifstream in(source.substr(0, source.rfind('/') + 1) + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Checks that a whole run took its draws in the order of the dialogue and the steps: the
// 16 start states first, then `per_step` draws at every step, the first two choosing the
// row and the column.  A unit's first old state is its start state, shown by `start`.
template <class Start>
void expect_draws_followed(const std::string& out, long long clock, int per_step, Start start) {
  std::vector<step> lines = steps_of(out);
  ASSERT_EQ(lines.size(), 250u);
  std::vector<int> r = draws(clock, 16 + 250 * per_step);
  bool seen[5][5] = {};
  for (int k = 0; k < 250; k++) {
    const step& s = lines[k];
    EXPECT_EQ(s.i1, r[16 + per_step * k] % 4 + 1) << "step " << k + 1;
    EXPECT_EQ(s.j1, r[16 + per_step * k + 1] % 4 + 1) << "step " << k + 1;
    if (!seen[s.i1][s.j1]) {
      EXPECT_EQ(s.old_state, start(r[(s.i1 - 1) * 4 + s.j1 - 1])) << "unit " << s.i1 << s.j1;
    }
    seen[s.i1][s.j1] = true;
  }
}

// Runs the program on the example matrix at clock 1700000000 and checks its output against
// the beginning and the end worked out by hand and against the model's whole transcript
// kept beside the test's `source`.
inline void expect_example_run(const char* program, const std::string& source,
                               const std::string& start, const std::string& end) {
  auto result = testing_support::run_program(program, example_costs, 1700000000);
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  EXPECT_EQ(testing_support::tail(result.out, end.size()), end);
  EXPECT_EQ(result.out, file_beside(source, "example_1700000000.txt"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Runs the program twice on the example matrix at the same clock: the same output, and
// draws taken as expect_draws_followed says.
template <class Start>
void expect_same_run_twice(const char* program, int per_step, Start start) {
  auto first = testing_support::run_program(program, example_costs, 12345);
  auto second = testing_support::run_program(program, example_costs, 12345);
  EXPECT_EQ(first.out, second.out);
  expect_draws_followed(first.out, 12345, per_step, start);
}

// The start state that a 0/1 unit takes from a draw, as a step's line shows it.
inline std::string zero_one(int r) { return std::to_string(r % 2); }

}  // namespace networks

#endif
