// SPDX-License-Identifier: MIT
// The fast way of the formatter against its general way, the reference, on every float at
// each conversion of the programs' formats and at the other precisions that the fast way
// takes, in parallel threads, through printf's own path with the conversion built in:
//  - the float by the float's way, as xornet and the assignment networks pass their floats;
//  - the float widened to double, by the double's way, as a value rounded to double may be;
//  - a double that is no float: the one next to the float, away from zero for a positive
//    float and towards zero for a negative one, a hair above and below each half that
//    floats hold, with every bit of a double's mantissa in play (slopetab prints doubles).
// From 2^31 on, where the fast way hands the field to the general way, there is nothing to
// compare.  It prints, for each conversion, how many fields of each kind differ from the
// general way's.  Not one of the tests: it runs for minutes.
//
//   exhaustive_format [threads]        (8 when none is given)
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "bench/every_float.h"
#include "common/console.h"
#include "common/format.h"

namespace {

struct conversion {
  const char* text;
  int width;
  int precision;
  common::print_format<float> of_float;
  common::print_format<double> of_double;
};
constexpr conversion conversions[] = {
    {"%f", 0, 6, "%f", "%f"},          {"%10.5f", 10, 5, "%10.5f", "%10.5f"},
    {"%7.4f", 7, 4, "%7.4f", "%7.4f"}, {"%6.4f", 6, 4, "%6.4f", "%6.4f"},
    {"%6.2f", 6, 2, "%6.2f", "%6.2f"}, {"%4.3f", 4, 3, "%4.3f", "%4.3f"},
    {"%.0f", 0, 0, "%.0f", "%.0f"},    {"%.1f", 0, 1, "%.1f", "%.1f"},
    {"%.7f", 0, 7, "%.7f", "%.7f"},    {"%.8f", 0, 8, "%.8f", "%.8f"},
    {"%.9f", 0, 9, "%.9f", "%.9f"},
};
constexpr int conversion_count = sizeof conversions / sizeof conversions[0];

// The kinds of value checked for each float.
constexpr const char* kinds[] = {"float", "widened", "double"};
constexpr int kind_count = 3;

struct counts {
  std::uint64_t differ[conversion_count][kind_count] = {};
  std::uint64_t left = 0;  // floats that the fast way leaves to the general way whole
};

std::mutex report;

void report_difference(const conversion& c, const char* kind, double value, const char* fast,
                       std::size_t n, const char* general, std::size_t m) {
  std::lock_guard<std::mutex> lock(report);
  std::printf("%s of the %s %a: the fast way \"%.*s\", the general way \"%.*s\"\n", c.text, kind,
              value, static_cast<int>(n), fast, static_cast<int>(m), general);
  std::fflush(stdout);  // as each is found: the run is long
}

// Room for any field and the slack of its stores.
constexpr std::size_t room = 1024;

void compare(counts& out, int k, int kind, double value, const char* fast, const char* fast_end) {
  const conversion& c = conversions[k];
  char general[room];
  char* general_end = common::write_real_general(general, value, c.width, c.precision);
  auto n = static_cast<std::size_t>(fast_end - fast),
       m = static_cast<std::size_t>(general_end - general);
  if (n == m && std::memcmp(fast, general, n) == 0) return;
  if (out.differ[k][kind]++ < 10) report_difference(c, kinds[kind], value, fast, n, general, m);
}

void check_float(counts& out, float f) {
  // From 2^31 on, and for infinities and not-a-numbers, the fast way hands every field to
  // the general way itself: there is nothing to compare.
  if (!(std::fabs(f) < 0x1p31f)) {
    out.left++;
    return;
  }
  double widened = f;
  double beside = std::nextafter(widened, std::signbit(widened) ? 0.0 : INFINITY);
  char fast[room];
  for (int k = 0; k < conversion_count; k++) {
    const conversion& c = conversions[k];
    compare(out, k, 0, widened, fast, c.of_float.write(fast, f));
    compare(out, k, 1, widened, fast, c.of_double.write(fast, widened));
    compare(out, k, 2, beside, fast, c.of_double.write(fast, beside));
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

  std::uint64_t all_differ = 0, left = 0;
  for (const auto& c : per_thread) left += c.left;
  std::uint64_t compared = (std::uint64_t(1) << 32) - left;
  std::printf("%-8s %10s %10s %10s   (fields that differ, of %llu floats each)\n", "", kinds[0],
              kinds[1], kinds[2], static_cast<unsigned long long>(compared));
  for (int k = 0; k < conversion_count; k++) {
    std::uint64_t differ[kind_count] = {};
    for (const auto& c : per_thread)
      for (int kind = 0; kind < kind_count; kind++) differ[kind] += c.differ[k][kind];
    std::printf("%-8s %10llu %10llu %10llu\n", conversions[k].text,
                static_cast<unsigned long long>(differ[0]),
                static_cast<unsigned long long>(differ[1]),
                static_cast<unsigned long long>(differ[2]));
    for (std::uint64_t d : differ) all_differ += d;
  }
  std::printf(
      "differences: %llu of %llu fields, in %.0f s with %d threads (%llu floats from 2^31 on"
      " and not finite, which the general way writes whole)\n",
      static_cast<unsigned long long>(all_differ),
      static_cast<unsigned long long>(compared * conversion_count * kind_count), seconds, threads,
      static_cast<unsigned long long>(left));
  return all_differ == 0 ? 0 : 1;
}
