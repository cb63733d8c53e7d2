// SPDX-License-Identifier: MIT
// The programs of this build, as programs.txt lists them.
#ifndef TESTS_BADINPUT_BUILT_PROGRAMS_H
#define TESTS_BADINPUT_BUILT_PROGRAMS_H

#include <map>
#include <string>

#include "run.h"

// The paths of the programs of this build, by name.
inline std::map<std::string, std::string> built_programs() {
  return testing_support::program_paths(PROGRAMS_LIST);
}

#endif
