// SPDX-License-Identifier: MIT
// The texts of slopetab's dialogue, as its tests expect them.
#ifndef TESTS_SLOPETAB_DIALOGUE_H
#define TESTS_SLOPETAB_DIALOGUE_H

#include <string>

#include "../sigmoid/dialogue.h"

namespace slopetab_dialogue {

const std::string question = "What do you wish to use for h?";

// The line that shows the step as "%6.4f" prints it.
inline std::string echo(const std::string& h) {
  return "The value of h, the change in the input, is " + h + ".\n";
}

// The closed form of the slope, OUT * (1 - OUT), of each row as "%6.4f" prints it.
const char* const closed_form[21] = {"0.0066", "0.0109", "0.0177", "0.0285", "0.0452", "0.0701",
                                     "0.1050", "0.1491", "0.1966", "0.2350", "0.2500", "0.2350",
                                     "0.1966", "0.1491", "0.1050", "0.0701", "0.0452", "0.0285",
                                     "0.0177", "0.0109", "0.0066"};

// Row i with its slope column.  The columns that do not depend on the step are the input
// and its sigm, as sigmoid shows them for the gain 1, and the closed form.
inline std::string row(int i, const std::string& slope) {
  return std::string("IN=") + sigmoid_dialogue::inputs[i] +
         " OUT=" + sigmoid_dialogue::gain_1[i].out + "      increase/h=" + slope +
         "  OUT*(1-OUT)=" + closed_form[i] + "\n";
}

// The 21 rows, each after `before` (what standard error shows first), with slope(i) the
// slope column of row i.
template <class Slope>
std::string rows(Slope slope, const std::string& before = "") {
  std::string text;
  for (int i = 0; i < 21; i++) text += before + row(i, slope(i));
  return text;
}

}  // namespace slopetab_dialogue

#endif
