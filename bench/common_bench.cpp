// The number reader, the formatter and sig, each beside the C library's equivalent on the
// same inputs.  The figures are for reading, not for a pass or fail.
//
//   common_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/format.h"
#include "common/numread.h"
#include "common/real.h"

namespace {

// ---- Inputs -------------------------------------------------------------------------------

// Entries as users type them: costs, weights, gains, steps, counts, and the range limits.
const std::vector<std::string> real_entries = {
    "12",   "13.6",    "16",      "23.1",   "0.1",    "-0.3",  "1.5",   "0.00001", "-1000",
    "100",  "0.5",     "2",       "-5.25",  "1e39",   "3.4e38", "1e-46", "0.001",  "-100",
};
const std::vector<std::string> int_entries = {"0", "1", "-1", "40000", "32767", "100", "7", "-32768"};

// Floats of the sizes the programs print: outputs, weights, activations, costs.
std::vector<double> printed_values() {
  std::mt19937 rng(20261231);
  std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
  std::vector<double> values;
  for (int i = 0; i < 1024; i++) {
    float f = spread(rng);
    if (i % 4 == 0) f /= 100.0f;  // outputs and weights near 0 to 1
    values.push_back(f);
  }
  return values;
}

std::vector<float> sig_arguments() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
  std::vector<float> values;
  for (int i = 0; i < 1024; i++) values.push_back(spread(rng));
  return values;
}

class string_input final : public common::byte_input {
 public:
  explicit string_input(const std::string& text) : text_(text) {}
  int peek() override { return next_ < text_.size() ? static_cast<unsigned char>(text_[next_]) : -1; }
  void take() override { next_++; }

 private:
  const std::string& text_;
  std::size_t next_ = 0;
};

// ---- Reading -----------------------------------------------------------------------------

void read_real(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& e : real_entries) {
      string_input in(e);
      float value = 0;
      common::read_real(in, value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * real_entries.size());
}
BENCHMARK(read_real);

void c_strtof(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& e : real_entries) {
      char* end;
      float value = std::strtof(e.c_str(), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * real_entries.size());
}
BENCHMARK(c_strtof);

void read_int(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& e : int_entries) {
      string_input in(e);
      std::int16_t value = 0;
      common::read_int(in, value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * int_entries.size());
}
BENCHMARK(read_int);

void c_strtol(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& e : int_entries) {
      char* end;
      auto value = static_cast<std::int16_t>(std::strtol(e.c_str(), &end, 10));
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * int_entries.size());
}
BENCHMARK(c_strtol);

// ---- Formatting: the programs' conversions, as (width, precision) ------------------------

void conversions(benchmark::internal::Benchmark* b) {
  b->Args({0, 6})->Args({10, 5})->Args({7, 4})->Args({6, 4})->Args({6, 2})->Args({4, 3});
  b->ArgNames({"width", "precision"});
}

void format_real(benchmark::State& state) {
  const auto values = printed_values();
  int width = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  char field[common::field_max];
  for (auto _ : state) {
    for (double v : values) {
      std::size_t n = common::format_real(field, v, width, precision);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(format_real)->Apply(conversions);

void c_snprintf(benchmark::State& state) {
  const auto values = printed_values();
  int width = static_cast<int>(state.range(0)), precision = static_cast<int>(state.range(1));
  char field[common::field_max];
  for (auto _ : state) {
    for (double v : values) {
      int n = std::snprintf(field, sizeof field, "%*.*f", width, precision, v);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(c_snprintf)->Apply(conversions);

// A whole line as xornet prints one per pass.
class buffer_out final : public common::text_out {
 public:
  void write(const char* text, std::size_t length) override {
    for (std::size_t i = 0; i < length; i++) line[used++ % sizeof line] = text[i];
  }
  char line[256];
  std::size_t used = 0;
};

const char* const pass_line = "i=%d input= %d %d output=%10.5f  mse=%10.5f\n";

void format_pass_line(benchmark::State& state) {
  const auto values = printed_values();
  buffer_out out;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      const common::print_arg args[] = {common::print_arg(static_cast<int>(i)), common::print_arg(0),
                                        common::print_arg(1), common::print_arg(values[i]),
                                        common::print_arg(values[i + 1])};
      common::format(out, pass_line, args, 5);
    }
    benchmark::DoNotOptimize(out.line);
  }
  state.SetItemsProcessed(state.iterations() * values.size() / 2);
}
BENCHMARK(format_pass_line);

void c_snprintf_pass_line(benchmark::State& state) {
  const auto values = printed_values();
  char line[256];
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      int n = std::snprintf(line, sizeof line, pass_line, static_cast<int>(i), 0, 1, values[i], values[i + 1]);
      benchmark::DoNotOptimize(n);
    }
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * values.size() / 2);
}
BENCHMARK(c_snprintf_pass_line);

void format_int(benchmark::State& state) {
  char field[common::field_max];
  for (auto _ : state) {
    for (int v = -512; v < 512; v += 3) {
      std::size_t n = common::format_int(field, static_cast<std::int16_t>(v * 61), 0);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(state.iterations() * 342);
}
BENCHMARK(format_int);

void c_snprintf_int(benchmark::State& state) {
  char field[common::field_max];
  for (auto _ : state) {
    for (int v = -512; v < 512; v += 3) {
      int n = std::snprintf(field, sizeof field, "%d", static_cast<std::int16_t>(v * 61));
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(state.iterations() * 342);
}
BENCHMARK(c_snprintf_int);

// ---- The logistic function ---------------------------------------------------------------

void sig(benchmark::State& state) {
  const auto xs = sig_arguments();
  for (auto _ : state) {
    for (float x : xs) benchmark::DoNotOptimize(common::sig(x));
  }
  state.SetItemsProcessed(state.iterations() * xs.size());
}
BENCHMARK(sig);

void c_expf_sigmoid(benchmark::State& state) {
  const auto xs = sig_arguments();
  for (auto _ : state) {
    for (float x : xs) benchmark::DoNotOptimize(1.0f / (std::exp(-x) + 1.0f));
  }
  state.SetItemsProcessed(state.iterations() * xs.size());
}
BENCHMARK(c_expf_sigmoid);

void c_exp_sigmoid_double(benchmark::State& state) {
  const auto xs = sig_arguments();
  for (auto _ : state) {
    for (float x : xs) benchmark::DoNotOptimize(static_cast<float>(1.0 / (std::exp(-static_cast<double>(x)) + 1.0)));
  }
  state.SetItemsProcessed(state.iterations() * xs.size());
}
BENCHMARK(c_exp_sigmoid_double);

}  // namespace

BENCHMARK_MAIN();
