/*
 * Builds the reply to the first recognised argument as one string, hands it to the terminal layer
 * and ends the run there.
 */
#include "common/options.h"

#include <cstring>
#include <string>

#include "common/terminal.h"

namespace common {

namespace {

std::string usage(const program_facts& p) {
  // Held as a std::string so that the + chain below concatenates; two C strings cannot be added.
  std::string name = p.name;
  return "Usage: " + name + " [--help | --version]\n" + name + ": " + p.summary +
         ".\n"
         "It asks its questions at the terminal and reads the answers from standard input,\n"
         "so a file can drive it: " +
         name +
         " < answers.txt\n"
         "Every other argument is ignored.  Manual page: man " +
         name + "\n";
}

}  // namespace

void answer_options(int argc, char** argv, const program_facts& facts) {
  // Skips argv[0]; the earliest match wins, so "x --version --help" prints only the version line.
  for (int i = 1; i < argc; i++) {
    std::string text;
    if (std::strcmp(argv[i], "--help") == 0)
      text = usage(facts);
    else if (std::strcmp(argv[i], "--version") == 0)
      text = std::string(facts.name) + " (" + facts.version + ")\n";
    else
      continue;
    write_output(text.data(), text.size());
    end_run(0);
  }
}

}  // namespace common
