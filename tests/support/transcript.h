// SPDX-License-Identifier: MIT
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

// The messages on standard error that every program may write: the fault stop's, after
// which the run ends with status 1, and the exponential's, after which it goes on.
inline const std::string domain = "Floating point error: Domain.\n";
inline const std::string divide_by_zero = "Floating point error: Divide by 0.\n";
inline const std::string overflow = "Floating point error: Overflow.\n";
inline const std::string exp_overflow = "exp: OVERFLOW error\n";

// How often `part` occurs in the text, overlapping occurrences counted too.
inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The last `count` characters of a text (all of it when shorter).
inline std::string tail(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

// The text `count` times over.
inline std::string times(int count, const std::string& text) {
  std::string all;
  for (int i = 0; i < count; i++) all += text;
  return all;
}

// The name of each test of a table of cases (transcripts or others): the case's own.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace testing_support

#endif
