// SPDX-License-Identifier: MIT
// The texts of ptrain's dialogue, as its tests expect them.
#ifndef TESTS_PTRAIN_DIALOGUE_H
#define TESTS_PTRAIN_DIALOGUE_H

#include <string>

namespace ptrain_dialogue {

const std::string questions =
    "Type in the correct response for these inputs 0 0:"
    "Type in the correct response for these inputs 0 1:"
    "Type in the correct response for these inputs 1 0:"
    "Type in the correct response for these inputs 1 1:"
    "Type 1 to assign your own weights or 2 to have the weights\n"
    "assigned randomly.\n";

const std::string own_weights =
    "first weight\nsecond weight\nzeroth weight (-1 times the threshold)\n";

// Weights of 0 as printed (w[1], w[2], w[0], each "%f").
const char* const zero_weights = "0.000000 0.000000 0.000000";

// The start weights as printed (w[1], w[2], w[0], each "%f") and the question after them.
inline std::string start(const std::string& weights) {
  return "\nThe initial weights are " + weights + "\n" +
         "\nWhat is the value of your correction factor? " + "\n";
}

// A pattern's line: its inputs ("0 1"), the response and the correct response.
inline std::string test_line(const char* inputs, int resp, const std::string& correct) {
  return std::string("test inputs ") + inputs + ", response " + std::to_string(resp) +
         ", correct response  " + correct + ".\n";
}

// The rest of a pattern: the new weights (w[1], w[2], w[0]) or none, and the key prompt.
inline std::string change(const char* new_weights) {
  return (new_weights ? std::string("New weights ") + new_weights + " \n\n"
                      : std::string("No adjustment necessary\n\n")) +
         "Press ESC to end, any other key to continue\n\n";
}

// The inputs of pattern i (0 to 3), as its line shows them.
const char* const inputs_of[4] = {"0 0", "0 1", "1 0", "1 1"};

// Pattern i (0 to 3) from its line to its key prompt.
inline std::string pattern(int i, int resp, const std::string& correct, const char* new_weights) {
  return test_line(inputs_of[i], resp, correct) + change(new_weights);
}

// The end of training: a pass of the four patterns without a change.
inline std::string final_weights(const std::string& w1, const std::string& w2,
                                 const std::string& w0) {
  return "The final weights are w1=" + w1 + " w2=" + w2 + " w0=" + w0 + " \n\n";
}

}  // namespace ptrain_dialogue

#endif
