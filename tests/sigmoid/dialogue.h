// SPDX-License-Identifier: MIT
// The texts of sigmoid's dialogue, as its tests expect them.
#ifndef TESTS_SIGMOID_DIALOGUE_H
#define TESTS_SIGMOID_DIALOGUE_H

#include <string>

namespace sigmoid_dialogue {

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

// The first `count` rows, all at the same point.
inline std::string rows(int count, point every) {
  return rows(count, [every](int) { return every; });
}

}  // namespace sigmoid_dialogue

#endif
