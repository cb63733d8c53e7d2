// SPDX-License-Identifier: MIT
// sig's fast path against its reference on every float from exp's lower bound to its upper
// bound, -709.7822265625 to 708.39599609375, in parallel threads, and on the special values
// around them with what each writes on standard error.  It prints the count of floats
// whose fast value differs from the reference's (0 is the same function), and of those
// where the fast path left the decision to the reference.  It takes minutes and runs
// outside the tests.
//
//   exhaustive_sig [threads]   (default 8)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench/every_float.h"
#include "common/bit_cast.h"
#include "common/real.h"

namespace {

constexpr float lower = -709.7822265625f;
constexpr float upper = 708.39599609375f;

struct counts {
  std::uint64_t floats = 0;
  std::uint64_t differ = 0;
  std::uint64_t outside = 0;    // given to the reference: outside |x| < 708.39599609375
  std::uint64_t undecided = 0;  // given to the reference: a rounding boundary too close
};

// A thread's counts, and the first few arguments it left undecided.
struct tally {
  counts c;
  std::vector<float> undecided;
};

void check_float(tally& t, float x) {
  if (!(x >= lower && x <= upper)) return;
  counts& c = t.c;
  c.floats++;
  float fast;
  if (!common::detail::fast_sig(x, fast)) {
    if (std::fabs(x) >= upper)
      c.outside++;
    else if (c.undecided++ < 8)
      t.undecided.push_back(x);
    return;
  }
  float reference = common::detail::reference_sig(x);
  if (common::bit_cast<std::uint32_t>(fast) != common::bit_cast<std::uint32_t>(reference)) {
    if (c.differ++ < 8) std::printf("differs at %a: fast %a, reference %a\n", x, fast, reference);
  }
}

// What a call writes on standard error, caught in a file.
template <class Call>
std::string written_on_stderr(Call call) {
  char name[] = "/tmp/exhaustive_sig.XXXXXX";
  int file = mkstemp(name);
  int saved = dup(2);
  dup2(file, 2);
  call();
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buffer[256];
  lseek(file, 0, SEEK_SET);
  for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(file);
  unlink(name);
  return text;
}

// sig and its reference on the special values, the bounds and the floats beside them:
// the same float and the same message, or none, on standard error.
int check_special_values() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,
                          -0.0f,
                          inf,
                          -inf,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          lower,
                          std::nextafter(lower, 0.0f),
                          std::nextafter(lower, -inf),
                          upper,
                          std::nextafter(upper, 0.0f),
                          std::nextafter(upper, inf),
                          -upper,
                          std::nextafter(-upper, 0.0f),
                          std::nextafter(-upper, -inf),
                          -1000.0f,
                          1000.0f};
  int differ = 0;
  for (float x : values) {
    float fast = 0, reference = 0;
    std::string fast_text = written_on_stderr([&] { fast = common::sig(x); });
    std::string reference_text =
        written_on_stderr([&] { reference = common::detail::reference_sig(x); });
    if (common::bit_cast<std::uint32_t>(fast) != common::bit_cast<std::uint32_t>(reference) ||
        fast_text != reference_text) {
      std::printf("differs at %a: sig %a \"%s\", reference %a \"%s\"\n", x, fast, fast_text.c_str(),
                  reference, reference_text.c_str());
      differ++;
    }
  }
  std::printf("special values: %zu, differences: %d\n", std::size(values), differ);
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  if (threads < 1) threads = 1;
  common::set_up_arithmetic();
  int special_differ = check_special_values();

  auto start = std::chrono::steady_clock::now();
  std::vector<tally> each;
  std::string written =
      written_on_stderr([&] { each = check_every_float<tally>(threads, check_float); });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  counts all;
  for (const tally& t : each) {
    all.floats += t.c.floats;
    all.differ += t.c.differ;
    all.outside += t.c.outside;
    all.undecided += t.c.undecided;
  }
  std::printf("floats from %a to %a: %llu, differences: %llu\n", lower, upper,
              static_cast<unsigned long long>(all.floats),
              static_cast<unsigned long long>(all.differ));
  std::printf("fallbacks: %llu (outside |x| < %a: %llu, undecided: %llu)\n",
              static_cast<unsigned long long>(all.outside + all.undecided), upper,
              static_cast<unsigned long long>(all.outside),
              static_cast<unsigned long long>(all.undecided));
  std::printf("some undecided arguments:");
  for (const tally& t : each)
    for (float x : t.undecided) std::printf(" %a", x);
  std::printf("\nwritten on standard error inside the bounds: %zu bytes\n", written.size());
  std::printf("%.1f s with %d threads\n", seconds, threads);
  return all.differ == 0 && special_differ == 0 && written.empty() ? 0 : 1;
}
