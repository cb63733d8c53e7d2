// The two options every program answers: --help and --version.  The programs take no
// other arguments; anything else on the command line is ignored.
#ifndef COMMON_OPTIONS_H
#define COMMON_OPTIONS_H

namespace common {

// The facts a program's usage text is made of.
struct program_facts {
  const char* name;     // the program's name, as its manual page gives it
  const char* summary;  // what it shows, the line of its manual page
  const char* version;  // the suite's name and version
};

// If an argument is --help or --version, writes the usage text or the version line to
// standard output and ends the run with status 0, before the program asks anything and
// without clearing the screen.  Otherwise does nothing.
void answer_options(int argc, char** argv, const program_facts& facts);

}  // namespace common

#endif
