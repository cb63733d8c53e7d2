// Whole runs kept as data, and the one check of a run against them.
#ifndef TESTS_SUPPORT_TRANSCRIPT_H
#define TESTS_SUPPORT_TRANSCRIPT_H

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace testing_support {

// What is typed, what the program must write on its two outputs, the status it must end
// with, and the clock value it runs at (none: the clock is not fixed, for the programs that
// draw nothing or draw only after a choice that the input does not make).
struct transcript {
  const char* name;
  std::string input;
  std::string out;
  std::string err = "";
  int status = 0;
  std::optional<long long> clock = std::nullopt;
  friend void PrintTo(const transcript& t, std::ostream* os) { *os << t.name; }
};

// Runs the program on the transcript's input and checks both outputs and the status.
void expect_transcript(const char* program, const transcript& t);

// The name of each test of a table of cases (transcripts or others): the case's own.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace testing_support

#endif
