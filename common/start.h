// SPDX-License-Identifier: MIT
// The start of a run: the first thing that every program's main does.
#ifndef COMMON_START_H
#define COMMON_START_H

// A program's main calls the suite's puts, printf, scanf, fputc, rand and srand by their
// plain names (using namespace common).  The C library's <cstdio> and <cstdlib> declare
// functions of the same names in the global namespace, beside which such a call cannot
// choose, or quietly takes the C library's printf, which writes past what standard output
// holds.  A main includes this header after the C and C++ headers and the suite's others
// (the format check sorts it there), so the check sees whatever they brought in.
#if defined(EOF) || defined(RAND_MAX)
static_assert(false,
              "<cstdio> or <cstdlib> (perhaps through another header) declares the C "
              "library's puts, printf, scanf, fputc, rand and srand, beside which a main's "
              "plain calls of the suite's cannot be told apart: leave that header out of the "
              "main, and use what it offers from a file of common/ or assign/");
#endif

namespace common {

// The facts of a program that its start needs: what its usage text is made of, and whether
// its first act is to clear the screen.
struct program_facts {
  const char* name;           // the program's name, as its manual page gives it
  const char* summary;        // what it shows: the one-line description of its manual page
  const char* version;        // the suite's name and version
  bool clears_first = false;  // whether main clears the screen before anything else
};

// This program's facts.  Each program has them from its manual page, by the build
// (cmake/program_facts.cmake); a test program of its own defines them itself.
extern const program_facts this_program;

// Sets up the run, in this order:
//   1. the platform (terminal.h): a write to a pipe whose reader has gone fails quietly
//      instead of ending the run (SIGPIPE ignored); a signal that ends the run writes out
//      what standard output holds and puts the terminal's settings back first; at the end
//      of the run standard output is written out, and a write that failed is reported;
//   2. the arithmetic state of the evaluation rule: rounding to nearest with ties to
//      even, the full 64-bit precision of the extended format;
//   3. -h or --help writes the usage text, --version the version line, on standard
//      output, and the run ends there with status 0, before any question and without
//      clearing the screen.  Every other argument is ignored, with a line on standard
//      error that says so and how the answers are given; in a program that clears the
//      screen first, the line follows that clearing, which would wipe it at once.
void start_run(int argc, char** argv);

}  // namespace common

#endif
