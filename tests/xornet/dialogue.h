// SPDX-License-Identifier: MIT
// The texts of xornet's dialogue, as its tests expect them, and the reference run at clock 1.
#ifndef TESTS_XORNET_DIALOGUE_H
#define TESTS_XORNET_DIALOGUE_H

#include <string>

namespace xornet_dialogue {

const std::string prompts = "What is the correction factor?\nHow many iterations?\n";

// The three weight lines that end every run, with the weights as "%10.5f" prints them.
inline std::string report(const char* w03, const char* w13, const char* w23, const char* w04,
                          const char* w14, const char* w24, const char* w05, const char* w35,
                          const char* w45) {
  return std::string("\nw03=") + w03 + "    w13=" + w13 + "    w23=" + w23 + "\nw04=" + w04 +
         "    w14=" + w14 + "    w24=" + w24 + "\nw05=" + w05 + "    w35=" + w35 +
         "    w45=" + w45 + "\n";
}

// Clock value 1 seeds the generator with 1, whose first nine draws give the start weights
// w03 = -1.54, w04 = -3.70, w05 = 4.82, w13 = -4.10, w14 = 1.56, w23 = -3.83, w24 = 0.95,
// w35 = -0.85, w45 = 4.48, and whose first pass draws the inputs 0 0.
const std::string start_weights =
    report("  -1.54000", "  -4.10000", "  -3.83000", "  -3.70000", "   1.56000", "   0.95000",
           "   4.82000", "  -0.85000", "   4.48000");

// The line of the first pass, at any correction factor: its output and mse come before any
// weight moves.
const std::string first_pass = "i=1 input= 0 0 output=   0.99166  mse=   0.99834\n";

// The weights after that pass at correction factor 1: only the bias weights and the output
// unit's weights move for the inputs 0 0, and the hidden error terms are formed from w35 and
// w45 as just moved (from the weights before the move w03 would be -1.53899).
const std::string after_first_pass =
    report("  -1.53898", "  -4.10000", "  -3.83000", "  -3.70087", "   1.56000", "   0.95000",
           "   4.81180", "  -0.85145", "   4.47980");

}  // namespace xornet_dialogue

#endif
