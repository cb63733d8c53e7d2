// SPDX-License-Identifier: MIT
// The programs of this build, as programs.txt lists them.
#ifndef TESTS_BADINPUT_BUILT_PROGRAMS_H
#define TESTS_BADINPUT_BUILT_PROGRAMS_H

#include <fstream>
#include <map>
#include <sstream>
#include <string>

// The paths of the programs of this build, by name.
inline std::map<std::string, std::string> built_programs() {
  std::map<std::string, std::string> paths;
  std::ifstream list(PROGRAMS_LIST);
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string name, path;
    if (std::getline(fields, name, '\t') && std::getline(fields, path, '\t')) paths[name] = path;
  }
  return paths;
}

#endif
