// SPDX-License-Identifier: MIT
// The texts of recallnet's dialogue, as its tests expect them.
#ifndef TESTS_RECALLNET_DIALOGUE_H
#define TESTS_RECALLNET_DIALOGUE_H

#include <string>

namespace recallnet_dialogue {

const std::string zeros = "0 0 0 0 0 0 0 0", ones = "1 1 1 1 1 1 1 1";

// The four patterns typed one to a line.
inline std::string typed(const std::string& a, const std::string& b, const std::string& c,
                         const std::string& x) {
  return a + "\n" + b + "\n" + c + "\n" + x + "\n";
}

// Everything before the first update line: the prompts and the echo of each pattern as
// read, each element followed by a blank.
inline std::string head(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& x) {
  return "Type in the patterns like this:\n0 1 1 1 0 0 1 0\n\n"
         "Type in the first (A) pattern:  \n---------------\n" +
         a + " \n\nType in the second (B) pattern:  \n---------------\n" + b +
         " \n\nType in the third (C) pattern:  \n---------------\n" + c +
         " \n\nType in the test (X) pattern:  \n---------------\n" + x +
         " \n\nNow revising pattern...\n\n";
}

// One update line: the eight states shown, then the unit just updated.
inline std::string line(const std::string& states, int unit) {
  return states + "  .... i= " + std::to_string(unit) + "  \n";
}

// The end of a run that settled.
inline std::string final_pattern(const std::string& states) {
  return "The final pattern is\n" + states + " ";
}

// The whole output of a run whose test pattern x is stable: one update line, in which the
// drawn unit keeps its state.
inline std::string stable_run(const std::string& a, const std::string& b, const std::string& c,
                              const std::string& x, int unit) {
  return head(a, b, c, x) + line(x, unit) + final_pattern(x);
}

}  // namespace recallnet_dialogue

#endif
