// SPDX-License-Identifier: MIT
// The number reader, the formatter and sig, each beside its peer from the C library on the
// same inputs, one call per iteration.  bench/run.sh runs it with repetitions in random
// interleaving and prints the median, the minimum and the maximum of each.  The figures
// are for reading, not for a pass or fail.
//
//   common_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/format.h"
#include "common/numread.h"
#include "common/real.h"

namespace {

// Every benchmark reports its minimum and maximum beside the median of its repetitions.
benchmark::internal::Benchmark* with_range(benchmark::internal::Benchmark* b) {
  return b
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
      });
}
#define BENCH(name) BENCHMARK(name)->Apply([](benchmark::internal::Benchmark* b) { with_range(b); })

// ---- Inputs -------------------------------------------------------------------------------

// Entries as users type them: costs, weights, gains, steps, counts, and the range limits.
const std::vector<std::string> real_entries = {
    "12",  "13.6", "16", "23.1",  "0.1",  "-0.3",   "1.5",   "0.00001", "-1000",
    "100", "0.5",  "2",  "-5.25", "1e39", "3.4e38", "1e-46", "0.001",   "-100",
};
const std::vector<std::string> int_entries = {"0",     "1",   "-1", "40000",
                                              "32767", "100", "7",  "-32768"};

// Floats of the sizes that xornet prints: outputs near 0 to 1 and the running error.
std::vector<double> printed_values() {
  std::mt19937 rng(20261231);
  std::uniform_real_distribution<float> spread(0.0f, 1.0f);
  std::vector<double> values;
  for (int i = 0; i < 1024; i++) values.push_back(spread(rng));
  return values;
}

// Net inputs of the sizes that the networks pass to sig.
std::vector<float> sig_arguments(int count, float range, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> spread(-range, range);
  std::vector<float> values;
  for (int i = 0; i < count; i++) values.push_back(spread(rng));
  return values;
}

class string_input final : public common::byte_input {
 public:
  explicit string_input(const std::string& text) : text_(text) {}
  int peek() override {
    return next_ < text_.size() ? static_cast<unsigned char>(text_[next_]) : -1;
  }
  void take() override { next_++; }

 private:
  const std::string& text_;
  std::size_t next_ = 0;
};

// ---- Reading -----------------------------------------------------------------------------

void read_real(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    string_input in(real_entries[i++ % real_entries.size()]);
    float value = 0;
    common::read_real(in, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCH(read_real);

void c_strtof(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    char* end;
    float value = std::strtof(real_entries[i++ % real_entries.size()].c_str(), &end);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}
BENCH(c_strtof);

void read_int(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    string_input in(int_entries[i++ % int_entries.size()]);
    std::int16_t value = 0;
    common::read_int(in, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCH(read_int);

void c_strtol(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    char* end;
    auto value = static_cast<std::int16_t>(
        std::strtol(int_entries[i++ % int_entries.size()].c_str(), &end, 10));
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}
BENCH(c_strtol);

// ---- Formatting: xornet's whole pass line --------------------------------------------------

// The line as printf writes it, into a buffer of the bench's own in place of standard
// output's block.
void format_pass_line(benchmark::State& state) {
  const auto values = printed_values();
  std::size_t i = 0;
  char line[1024];
  for (auto _ : state) {
    constexpr common::print_format<int, int, int, double, double> pass_line =
        "i=%d input= %d %d output=%10.5f  mse=%10.5f\n";
    char* end = pass_line.write(line, static_cast<int>(i & 32767), 0, 1, values[i & 1023],
                                values[(i + 1) & 1023]);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(line);
    i++;
  }
}
BENCH(format_pass_line);

void c_snprintf_pass_line(benchmark::State& state) {
  const auto values = printed_values();
  std::size_t i = 0;
  char line[1024];
  for (auto _ : state) {
    int n =
        std::snprintf(line, sizeof line, "i=%d input= %d %d output=%10.5f  mse=%10.5f\n",
                      static_cast<int>(i & 32767), 0, 1, values[i & 1023], values[(i + 1) & 1023]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(line);
    i++;
  }
}
BENCH(c_snprintf_pass_line);

// ---- The logistic function ---------------------------------------------------------------

// The same function through the C library's exponential of long double: 1 / (e^-x + 1) in
// the extended format, rounded once to float.
float expl_logistic(float x) {
  long double e = expl(-static_cast<long double>(x));
  long double q = 1.0L / (e + 1.0L);
  return static_cast<float>(q);
}

// The arguments of both, and how many of a wider sample give different floats: 0 when
// the two are the same function there.
const std::vector<float> sig_xs = sig_arguments(1024, 20.0f, 7);

int differing_floats() {
  int differ = 0;
  for (float x : sig_arguments(1 << 18, 110.0f, 11))
    if (common::sig(x) != expl_logistic(x)) differ++;
  for (float x : sig_xs)
    if (common::sig(x) != expl_logistic(x)) differ++;
  return differ;
}

void sig(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(common::sig(sig_xs[i++ & 1023]));
  static const int differ = differing_floats();
  state.counters["differing"] = differ;
}
BENCH(sig);

// sig's reference, the extended computation that its fast path falls back on.
void reference_sig(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(common::detail::reference_sig(sig_xs[i++ & 1023]));
}
BENCH(reference_sig);

void c_expl_logistic(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(expl_logistic(sig_xs[i++ & 1023]));
}
BENCH(c_expl_logistic);

}  // namespace

BENCHMARK_MAIN();
