// SPDX-License-Identifier: MIT
// The fast form of the evaluation rule against the plain one, on random statements over
// values from the edges of the formats: every statement must give the same bits, or stop
// at the same first fault, under both.
//
// The fast form's expressions are types, so a random statement is a type too: its shape
// is drawn at build time by a seeded generator, its operands at run time.  The fault stop
// of this test throws the fault, so that one process follows every statement to its first
// fault; the test links the checks of common/real.cpp alone, not the library, whose fault
// stop ends the run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "common/real.h"

namespace common {

void fault_stop(fault f) { throw f; }

}  // namespace common

namespace {

using common::ext_value;
using common::fault;
using common::detail::operation;

// ---- The shapes of the statements --------------------------------------------------------

// An operand of a statement: one of six, a, b, c, d, e, f, each of which may stand more
// than once, as in2 does in (ext(in1) + in2) - ext(in1) * 2.0 * in2.
constexpr int operand_count = 6;
template <int n>
struct operand {};

template <operation op, class Left, class Right>
struct operation_of {};

// How a statement ends: its value stored into a float, printed (rounded to double),
// converted to an integer, compared with a second expression, or assigned to an ext.
enum class ending { store, print, convert, less, less_equal, greater, greater_equal, assign };
constexpr int ending_count = 8;

template <ending end, class Expression, class Other>
struct statement {};

// The generator of the shapes, run by the compiler: a linear congruential step.
constexpr std::uint64_t next(std::uint64_t seed) {
  return seed * 6364136223846793005u + 1442695040888963407u;
}
constexpr int draw(std::uint64_t seed, int choices) {
  return static_cast<int>((next(seed) >> 33) % static_cast<std::uint64_t>(choices));
}

// An expression of up to `depth` levels of operations: an operation in 4 of 7 draws and an
// operand in the others, and at the top of a statement's first expression always an
// operation.
template <std::uint64_t seed, int depth, bool top = true>
struct random_expression {
  static constexpr int choice = draw(seed, top ? 4 : 7);
  using left = typename random_expression<next(seed) ^ 1, depth - 1, false>::type;
  using right = typename random_expression<next(seed) ^ 2, depth - 1, false>::type;
  using type =
      std::conditional_t<(choice < 4), operation_of<static_cast<operation>(choice), left, right>,
                         operand<draw(seed ^ 3, operand_count)>>;
};
template <std::uint64_t seed, bool top>
struct random_expression<seed, 0, top> {
  using type = operand<draw(seed ^ 3, operand_count)>;
};

constexpr int depth = 4;
template <std::size_t n>
using random_statement =
    statement<static_cast<ending>(n % ending_count),
              typename random_expression<next(n * 2 + 20261231), depth>::type,
              typename random_expression<next(n * 2 + 20261232), depth - 2, false>::type>;

// ---- A statement under a rule --------------------------------------------------------------

template <class Ext, int n>
Ext value(operand<n>, const Ext* operands) {
  return operands[n];
}

// Written as a program writes its expressions: the two operands in one expression, in an
// order of the compiler's.
template <class Ext, operation op, class Left, class Right>
auto value(operation_of<op, Left, Right>, const Ext* operands) {
  if constexpr (op == operation::add) return value(Left(), operands) + value(Right(), operands);
  if constexpr (op == operation::subtract)
    return value(Left(), operands) - value(Right(), operands);
  if constexpr (op == operation::multiply)
    return value(Left(), operands) * value(Right(), operands);
  if constexpr (op == operation::divide) return value(Left(), operands) / value(Right(), operands);
}

// The bits of the statement's result.
template <class Ext, ending end, class Expression, class Other>
std::uint64_t result(statement<end, Expression, Other>, const Ext* operands) {
  auto x = [&] { return value(Expression(), operands); };
  auto y = [&] { return value(Other(), operands); };
  if constexpr (end == ending::store) return common::bit_cast<std::uint32_t>(to_float(x()));
  if constexpr (end == ending::print) return common::bit_cast<std::uint64_t>(to_double(x()));
  if constexpr (end == ending::convert) return static_cast<std::uint16_t>(to_int(x()));
  if constexpr (end == ending::less) return x() < y();
  if constexpr (end == ending::less_equal) return x() <= y();
  if constexpr (end == ending::greater) return x() > y();
  if constexpr (end == ending::greater_equal) return x() >= y();
  if constexpr (end == ending::assign) {
    Ext kept = 0.0;
    kept = x();
    return common::bit_cast<std::uint64_t>(to_double(kept));
  }
}

// What a statement gave: the bits of its result, or the fault that stopped it.
struct outcome {
  fault stop;
  std::uint64_t bits;
  bool operator==(const outcome&) const = default;
};

template <class Ext, class Statement>
outcome run(Statement s, const Ext* operands) {
  try {
    return {common::detail::no_fault, result(s, operands)};
  } catch (fault f) {
    return {f, 0};
  }
}

// ---- The operands ---------------------------------------------------------------------------

// An operand as a program has it: a float variable, a double constant, a 16-bit integer, or
// (as the library's own code has) an extended value.
struct source {
  enum { a_float, a_double, an_int, an_ext } kind;
  float f;
  double d;
  int i;
  ext_value e;

  template <class Ext>
  Ext entered() const {
    switch (kind) {
      case a_float:
        return f;
      case a_double:
        return d;
      case an_int:
        return i;
      default:
        return Ext::of(e);
    }
  }
};

constexpr float float_inf = std::numeric_limits<float>::infinity();
constexpr double double_inf = std::numeric_limits<double>::infinity();
const float float_nan = std::numeric_limits<float>::quiet_NaN();
const double double_nan = std::numeric_limits<double>::quiet_NaN();

// The edges: zeros, ones, the ends of each range (huge, the smallest normal, denormals),
// infinities, not-a-numbers, and values about the bounds of the integer conversion.
const float float_edges[] = {0.0f,       -0.0f,    1.0f,      -1.0f,     0.5f,       3.0f,
                             0.1f,       1e38f,    -1e38f,    FLT_MAX,   -FLT_MAX,   FLT_MIN,
                             1e-45f,     -1e-45f,  1e-40f,    float_inf, -float_inf, float_nan,
                             -float_nan, 32767.5f, -32768.5f, 40000.0f,  65504.0f};
const double double_edges[] = {0.0,        -0.0,           1.0,    -1.0,       0.5,
                               0.97,       1e308,          -1e308, DBL_MAX,    DBL_MIN,
                               4.9e-324,   1e-310,         1e-300, double_inf, -double_inf,
                               double_nan, 709.7822265625, 2.0,    1e38,       0.01};
const int int_edges[] = {0, 1, -1, 2, 1000, 32767, -32768};
// Extended values as powers of two: beyond double at both ends, the largest and the
// smallest normal and denormal of the format.
const int ext_powers[] = {16380, 16383, 8000, 1100, -1100, -8000, -16382, -16400, -16445};

struct operand_source {
  std::mt19937_64 rng{20261231};

  int below(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
  template <class T, std::size_t n>
  T edge(const T (&edges)[n]) {
    return edges[below(static_cast<int>(n))];
  }
  template <class T, class Bits>
  T any() {
    Bits bits = static_cast<Bits>(rng());
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A float or a double: mostly an edge, else a typical value, else any bits.
  template <class T, class Bits, std::size_t n>
  T a_binary(const T (&edges)[n]) {
    int k = below(8);
    if (k < 4) return edge(edges);
    if (k < 7) return std::uniform_real_distribution<T>(-50, 50)(rng);
    return any<T, Bits>();
  }
  // A significand from 1 to 2, or an edge, scaled by a power of two from the whole range.
  ext_value an_ext() {
    double significand = below(2) ? 1.0 : std::uniform_real_distribution<double>(-2.0, 2.0)(rng);
    int power = below(2) ? edge(ext_powers) : below(2 * 16445) - 16445;
    return common::detail::scaled(ext_value(significand), power);
  }

  // Of ten operands four floats, three doubles, an integer and two extended values.
  source next() {
    source s{};
    int k = below(10);
    if (k < 4) {
      s.kind = source::a_float;
      s.f = a_binary<float, std::uint32_t>(float_edges);
    } else if (k < 7) {
      s.kind = source::a_double;
      s.d = a_binary<double, std::uint64_t>(double_edges);
    } else if (k < 8) {
      s.kind = source::an_int;
      s.i = edge(int_edges);
    } else {
      s.kind = source::an_ext;
      s.e = an_ext();
    }
    return s;
  }
};

// ---- The report of a difference -------------------------------------------------------------

std::string letter(int n) { return std::string(1, static_cast<char>('a' + n)); }

template <int n>
std::string text(operand<n>) {
  return letter(n);
}
template <operation op, class Left, class Right>
std::string text(operation_of<op, Left, Right>) {
  const char* sign[] = {" + ", " - ", " * ", " / "};
  return "(" + text(Left()) + sign[static_cast<int>(op)] + text(Right()) + ")";
}
template <ending end, class Expression, class Other>
std::string text(statement<end, Expression, Other>) {
  const char* form[] = {"to_float(x)", "to_double(x)", "to_int(x)", "x < y",
                        "x <= y",      "x > y",        "x >= y",    "kept = x"};
  return std::string(form[static_cast<int>(end)]) + " with x = " + text(Expression()) +
         ", y = " + text(Other());
}

std::string text(const source& s) {
  char t[80];
  switch (s.kind) {
    case source::a_float:
      std::snprintf(t, sizeof t, "%af", static_cast<double>(s.f));
      break;
    case source::a_double:
      std::snprintf(t, sizeof t, "%a", s.d);
      break;
    case source::an_int:
      std::snprintf(t, sizeof t, "%d", s.i);
      break;
    default:
#if defined(COMMON_SOFTWARE_EXT)
      std::snprintf(t, sizeof t, "ext %04x:%016" PRIx64, s.e.sign | s.e.exponent, s.e.significand);
#else
      std::snprintf(t, sizeof t, "ext %La", s.e);
#endif
  }
  return t;
}

std::string text(const outcome& o) {
  const char* stops[] = {"Domain", "Divide by 0", "Overflow"};
  if (o.stop != common::detail::no_fault) return stops[static_cast<int>(o.stop)];
  char t[40];
  std::snprintf(t, sizeof t, "bits %" PRIx64, o.bits);
  return t;
}

// ---- The test ------------------------------------------------------------------------------

constexpr int statement_count = 96;
constexpr int cases_per_statement = 3000;

struct tally {
  int cases = 0;
  int faults[3] = {};
  int differences = 0;
};

// A statement under both rules, and its text for a report.
struct statement_runs {
  outcome (*fast)(const common::fast::ext*);
  outcome (*plain)(const common::plain::ext*);
  std::string (*text)();
};

template <class Statement>
statement_runs runs_of() {
  return {[](const common::fast::ext* operands) { return run(Statement(), operands); },
          [](const common::plain::ext* operands) { return run(Statement(), operands); },
          [] { return text(Statement()); }};
}

void compare(const statement_runs& s, operand_source& sources, tally& t) {
  for (int n = 0; n < cases_per_statement; n++) {
    source drawn[operand_count];
    common::fast::ext fast_operands[operand_count] = {0, 0, 0, 0, 0, 0};
    common::plain::ext plain_operands[operand_count] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < operand_count; k++) {
      drawn[k] = sources.next();
      fast_operands[k] = drawn[k].entered<common::fast::ext>();
      plain_operands[k] = drawn[k].entered<common::plain::ext>();
    }
    outcome fast = s.fast(fast_operands);
    outcome plain = s.plain(plain_operands);
    t.cases++;
    if (plain.stop != common::detail::no_fault) t.faults[static_cast<int>(plain.stop)]++;
    if (fast == plain) continue;
    if (++t.differences > 10) continue;
    std::string operands;
    for (int k = 0; k < operand_count; k++)
      operands += (k ? ", " : "") + letter(k) + " = " + text(drawn[k]);
    ADD_FAILURE() << s.text() << "\n  " << operands << "\n  fast: " << text(fast)
                  << ", plain: " << text(plain);
  }
}

template <std::size_t... n>
void compare_all(std::index_sequence<n...>, operand_source& sources, tally& t) {
  const statement_runs statements[] = {runs_of<random_statement<n>>()...};
  for (const statement_runs& s : statements) compare(s, sources, t);
}

TEST(Rules, TheFastRuleAgreesWithThePlainOneOnRandomStatements) {
  common::set_up_arithmetic();
  operand_source sources;
  tally t;
  compare_all(std::make_index_sequence<statement_count>(), sources, t);
  EXPECT_EQ(t.differences, 0) << "of " << t.cases << " cases";
  // Every fault, and runs without one, in a good share of the cases.
  int faulted = t.faults[0] + t.faults[1] + t.faults[2];
  for (int f : t.faults) EXPECT_GT(f, t.cases / 100);
  EXPECT_GT(t.cases - faulted, t.cases / 10);
}

}  // namespace
