// SPDX-License-Identifier: MIT
// Every float, widened to double as the programs pass it to printf, at each conversion of
// the programs' formats and at the other precisions that the fast way of the formatter
// takes: the fast way against the general way, in parallel threads.  It prints, for each
// conversion, how many fields the fast way wrote and how many of them differ from the
// general way's; the values it does not take are written by the general way alone.  Not
// one of the tests: it runs for minutes.
//
//   exhaustive_format [threads]        (8 when none is given)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "bench/every_float.h"
#include "common/format.h"

namespace {

struct conversion {
  const char* text;
  int width;
  int precision;
};
constexpr conversion conversions[] = {
    {"%f", 0, 6},    {"%10.5f", 10, 5}, {"%7.4f", 7, 4}, {"%6.4f", 6, 4},
    {"%6.2f", 6, 2}, {"%4.3f", 4, 3},   {"%.0f", 0, 0},  {"%.1f", 0, 1},
    {"%.7f", 0, 7},  {"%.8f", 0, 8},    {"%.9f", 0, 9},
};
constexpr int conversion_count = sizeof conversions / sizeof conversions[0];

struct counts {
  std::uint64_t taken[conversion_count] = {};
  std::uint64_t differ[conversion_count] = {};
};

std::mutex report;

void report_difference(const conversion& c, float f, const char* fast, std::size_t n,
                       const char* general, std::size_t m) {
  std::lock_guard<std::mutex> lock(report);
  std::printf("%s of %a: the fast way \"%.*s\", the general way \"%.*s\"\n", c.text,
              static_cast<double>(f), static_cast<int>(n), fast, static_cast<int>(m), general);
  std::fflush(stdout);  // as each is found: the run is long
}

void check_float(counts& out, float f) {
  char fast[1024], general[1024];  // room for any field and the slack of its stores
  for (int k = 0; k < conversion_count; k++) {
    const conversion& c = conversions[k];
    std::size_t n = common::format_real_fast(fast, f, c.width, c.precision);
    if (n == 0) continue;
    out.taken[k]++;
    std::size_t m = common::format_real_general(general, f, c.width, c.precision);
    if (n == m && std::memcmp(fast, general, n) == 0) continue;
    if (out.differ[k]++ < 10) report_difference(c, f, fast, n, general, m);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  if (threads < 1) {
    std::fprintf(stderr, "usage: exhaustive_format [threads]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::vector<counts> per_thread = check_every_float<counts>(threads, check_float);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::uint64_t all_taken = 0, all_differ = 0;
  std::printf("%-8s %12s %8s   (of 4294967296 floats each)\n", "", "fast way", "differ");
  for (int k = 0; k < conversion_count; k++) {
    std::uint64_t taken = 0, differ = 0;
    for (const auto& c : per_thread) {
      taken += c.taken[k];
      differ += c.differ[k];
    }
    std::printf("%-8s %12llu %8llu\n", conversions[k].text, static_cast<unsigned long long>(taken),
                static_cast<unsigned long long>(differ));
    all_taken += taken;
    all_differ += differ;
  }
  std::printf("differences: %llu of %llu fields, in %.0f s with %d threads\n",
              static_cast<unsigned long long>(all_differ),
              static_cast<unsigned long long>(all_taken), seconds, threads);
  return all_differ == 0 ? 0 : 1;
}
