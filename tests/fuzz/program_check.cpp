// SPDX-License-Identifier: MIT
// Runs a built program on given or random standard input and checks how every run ends:
//   - it ends within the time bound;
//   - its exit status is 0, or 1 after the fault stop, or the status of the program's own
//     ending (--ending STATUS:TEXT);
//   - standard error holds nothing but "exp: OVERFLOW error" lines, then, exactly when the
//     status is 1, one fault message, or, exactly when the status is the own ending's, its
//     line.  A sanitizer report, a crash or an abort breaks these.
//
//   program_check --program PATH [--ending STATUS:TEXT] [--seconds S] [--random N --seed S]
//                 [FILE or FOLDER ...]
//
// Files and folders are inputs as they are (kept inputs, a fuzzer's queue).  Random inputs
// are drawn from the entries that matter to the number reads: numbers of every form, the
// range limits, signs, points, letters, INF and NAN, keys; each with a random clock.  An
// input that fails is written to failed-<program>-<n>, to be kept as a regression input.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "run.h"

namespace {

struct ending {
  int status;
  std::string line;
};

const char* const fault_lines[] = {
    "Floating point error: Domain.\n",
    "Floating point error: Divide by 0.\n",
    "Floating point error: Overflow.\n",
};
const std::string exp_line = "exp: OVERFLOW error\n";

// Why a run broke the rules, or an empty text when it kept them.
std::string judge(const testing_support::run_result& r, const std::vector<ending>& own) {
  if (r.status == -1) return "did not end in time";
  std::string err = r.err;
  std::string last;  // the final line of standard error, when it is not an exp line
  std::size_t cut = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
  cut = cut == std::string::npos ? 0 : cut + 1;
  if (!err.empty() && err.compare(cut, std::string::npos, exp_line) != 0) {
    last = err.substr(cut);
    err.erase(cut);
  }
  for (std::size_t at = 0; at < err.size(); at += exp_line.size())
    if (err.compare(at, exp_line.size(), exp_line) != 0)
      return "standard error holds more than its messages";

  bool fault_line = false;
  for (const char* line : fault_lines) fault_line = fault_line || last == line;
  if (r.status == 0 && last.empty()) return "";
  if (r.status == 1 && fault_line) return "";
  for (const ending& e : own)
    if (r.status == e.status && last == e.line) return "";
  return "ended with status " + std::to_string(r.status) +
         (last.empty() ? std::string(" and no final message") : " after \"" + last + "\"");
}

// ---- Random entries -----------------------------------------------------------------------

const char* const tokens[] = {
    "0",
    "1",
    "-1",
    "2",
    "-5",
    "6",
    "200",
    "-200",
    "12.5",
    "0.5",
    "-0.0",
    "0.1",
    "1e39",
    "-1e39",
    "3.4e38",
    "-3.4e38",
    "1e38",
    "1e-46",
    "1.5e-45",
    "+INF",
    "-INF",
    "+NAN",
    "-NAN",
    "inf",
    "nan",
    "INF",
    "+",
    "-",
    ".",
    "-.",
    "e5",
    "1e",
    "1e+",
    "abc",
    "x",
    "40000",
    "-32768",
    "32767",
    "65536",
    "0x10",
    "1000",
    "0.001",
    "-1000",
    "-709.79",
    "1e37",
    "99999999999999999999",
    "\033",
    "q",
    "1 1 1 1",
    "0 1 1 0",
    "-100",
    "100",
    "1e-5",
    "17.5",
    "-0.0000000001",
    "340282356779733661637539395458142568448",
};
const char* const separators[] = {" ", "\n", "\t", "  ", "\r\n", "\n\n"};

std::string random_number(std::mt19937& rng) {
  char text[64];
  switch (rng() % 3) {
    case 0:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(rng() % 80001) - 40000);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%.*f", static_cast<int>(rng() % 7),
                    (static_cast<double>(rng() % 2000001) - 1000000) / 1000.0);
      break;
    default:
      std::snprintf(text, sizeof text, "%de%d", static_cast<int>(rng() % 19) - 9,
                    static_cast<int>(rng() % 101) - 50);
  }
  return text;
}

std::string random_input(std::mt19937& rng) {
  std::string input;
  int count = static_cast<int>(rng() % 48);
  for (int i = 0; i < count; i++) {
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2:
        input += random_number(rng);
        break;
      case 3:
        input += static_cast<char>(rng() % 256);
        break;
      default:
        input += tokens[rng() % std::size(tokens)];
    }
    input += separators[rng() % std::size(separators)];
  }
  if (rng() % 4 == 0 && !input.empty()) input.pop_back();  // no line end at the very end
  return input;
}

// ---- The run ------------------------------------------------------------------------------

struct options {
  std::string program;
  std::vector<ending> own;
  int seconds = 10;
  int random = 0;
  unsigned seed = 1;
  std::vector<std::filesystem::path> paths;
};

options parse(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--program") {
      o.program = value();
    } else if (a == "--ending") {
      std::string e = value();
      std::size_t colon = e.find(':');
      o.own.push_back({std::atoi(e.substr(0, colon).c_str()), e.substr(colon + 1) + "\n"});
    } else if (a == "--seconds") {
      o.seconds = std::atoi(value().c_str());
    } else if (a == "--random") {
      o.random = std::atoi(value().c_str());
    } else if (a == "--seed") {
      o.seed = static_cast<unsigned>(std::atoll(value().c_str()));
    } else {
      o.paths.push_back(a);
    }
  }
  if (o.program.empty()) {
    std::fprintf(stderr, "usage: program_check --program PATH [options] [FILE|FOLDER ...]\n");
    std::exit(2);
  }
  return o;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  options o = parse(argc, argv);
  std::string name = std::filesystem::path(o.program).filename().string();
  int passed = 0, failed = 0;
  auto check = [&](const std::string& input, long long clock, const std::string& label) {
    auto result = testing_support::run_program(o.program, input, clock, o.seconds);
    std::string fault = judge(result, o.own);
    if (fault.empty()) {
      passed++;
      return;
    }
    failed++;
    std::string kept = "failed-" + name + "-" + std::to_string(failed);
    std::ofstream(kept, std::ios::binary) << input;
    std::fprintf(stderr, "%s on %s (clock %lld) %s; input kept in %s\n", name.c_str(),
                 label.c_str(), clock, fault.c_str(), kept.c_str());
    if (!result.err.empty()) std::fprintf(stderr, "standard error:\n%.2000s\n", result.err.c_str());
  };

  for (const auto& path : o.paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& e : std::filesystem::directory_iterator(path))
        if (e.is_regular_file()) check(read_file(e.path()), 1, e.path().string());
    } else if (std::filesystem::exists(path)) {
      check(read_file(path), 1, path.string());
    }
  }
  std::mt19937 rng(o.seed);
  for (int n = 0; n < o.random; n++) {
    std::string input = random_input(rng);
    long long clock = rng() % 200000;
    check(input, clock, "random input " + std::to_string(n));
  }
  std::printf("%s: %d passed, %d failed\n", name.c_str(), passed, failed);
  return failed == 0 ? 0 : 1;
}
