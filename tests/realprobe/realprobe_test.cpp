// SPDX-License-Identifier: MIT
// The fault stop, exp and sig as a built program meets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "run.h"

namespace {

using testing_support::run_program;

// A float printed with 60 decimals by the C library, as the probe's "%.60f" must print it.
std::string sixty_decimals(float value) {
  char text[128];
  std::snprintf(text, sizeof text, "%.60f\n", value);
  return text;
}

TEST(RealProbe, EachFaultStopsTheRunAfterWritingOutWhatWasWritten) {
  struct {
    const char* input;
    const char* out;
    const char* err;
  } cases[] = {
      {"2 3 4  1 1 0  2 1 1", "probe\n12.000000\n", "Floating point error: Divide by 0.\n"},
      {"1 0 0", "probe\n", "Floating point error: Domain.\n"},
      {"2 +INF 0", "probe\n", "Floating point error: Domain.\n"},
      {"2 5 1e38", "probe\n", "Floating point error: Overflow.\n"},
      {"2 -5 1e38", "probe\n", "Floating point error: Overflow.\n"},
      {"1 +INF 0  1 -1 +INF", "probe\n+INF\n-0.000000\n", ""},  // no fault: IEEE results
  };
  for (const auto& c : cases) {
    auto result = run_program(PROGRAM_PATH, c.input);
    EXPECT_EQ(result.out, c.out) << c.input;
    EXPECT_EQ(result.err, c.err) << c.input;
    EXPECT_EQ(result.status, c.err[0] ? 1 : 0) << c.input;
  }
}

TEST(RealProbe, SigAndTheOverflowMessageOfExp) {
  auto result =
      run_program(PROGRAM_PATH, "3 1 3 -100 3 -709.78216552734375 3 -709.7822265625 3 -1e39 3 17");
  EXPECT_EQ(result.out, "probe\n" + sixty_decimals(0.7310585975646973f) +
                            sixty_decimals(27 * 0x1p-149f) + sixty_decimals(0) + sixty_decimals(0) +
                            sixty_decimals(0) + sixty_decimals(0.9999999403953552f));
  EXPECT_EQ(result.err, "exp: OVERFLOW error\nexp: OVERFLOW error\n");
  EXPECT_EQ(result.status, 0);
}

TEST(RealProbe, TheSeedIsTheLowSixteenBitsOfTheClock) {
  // 12345 + 3 * 65536 seeds as 12345, whose first draw is 15301.
  auto result = run_program(PROGRAM_PATH, "4", 12345 + 3 * 65536);
  EXPECT_EQ(result.out, "probe\n15301\n");
}

// Whether this build is instrumented by the address sanitizer, as its programs then are.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROGRAMS_INSTRUMENTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PROGRAMS_INSTRUMENTED 1
#endif

TEST(RealProbe, AStandardClockToolFixesTheSeed) {
#ifdef PROGRAMS_INSTRUMENTED
  // faketime's preloaded clock and the sanitizer's start-up call each other and the run
  // waits for ever; the release, clang and software builds run this test.
  GTEST_SKIP() << "the clock tool is not run on a program built with the address sanitizer";
#endif
  if (std::system("command -v faketime > /dev/null") != 0)
    GTEST_SKIP() << "faketime is not installed";
  // The clock frozen at 12345 by faketime, which preloads its own clock.
  FILE* pipe = popen("echo 4 | FAKETIME_FMT=%s faketime -f 12345 " PROGRAM_PATH, "r");
  ASSERT_NE(pipe, nullptr);
  char text[64] = {};
  std::size_t n = std::fread(text, 1, sizeof text - 1, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(text, n), "probe\n15301\n");
}

}  // namespace
