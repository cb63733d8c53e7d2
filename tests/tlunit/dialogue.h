// SPDX-License-Identifier: MIT
// The texts of tlunit's dialogue, as its tests expect them.
#ifndef TESTS_TLUNIT_DIALOGUE_H
#define TESTS_TLUNIT_DIALOGUE_H

#include <string>

namespace tlunit_dialogue {

const std::string prompts =
    "Please enter weight 1: Please enter weight 2: Please enter the threshold: ";

// The picture of the unit, with its three values as "%4.3f" prints them, and the heads of
// the truth table.
inline std::string picture(const std::string& w1, const std::string& t, const std::string& w2) {
  return "\n\n-->(1)\\ \n       \\ " + w1 + "\n        \\\n         (out) " + t +
         " -->\n        /\n       / " + w2 +
         "\n-->(2)/\n\n           inputs\n"
         "       X1          X2        output\n";
}

// The four rows of the truth table, with the outputs for (0,0), (0,1), (1,0), (1,1).
inline std::string rows(const char outputs[4]) {
  const char* inputs[4] = {"0           0", "0           1", "1           0", "1           1"};
  std::string text;
  for (int i = 0; i < 4; i++)
    text += std::string("       ") + inputs[i] + "          " + outputs[i] + "\n";
  return text;
}

}  // namespace tlunit_dialogue

#endif
