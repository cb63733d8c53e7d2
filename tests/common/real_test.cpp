// SPDX-License-Identifier: MIT
// The evaluation rule, the fault stop, the exponential and the logistic function.
#include "common/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

using common::ext;
using common::to_double;
using common::to_float;

// Values pass through here so that no expression of a test is folded at build time.
template <class T>
T at_run_time(T value) {
  volatile T v = value;
  return v;
}

constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Ext, KeepsSixtyFourSignificandBits) {
  float one = at_run_time(1.0f);
  EXPECT_EQ(to_double(ext(one) + 0x1p-60 - 1.0), 0x1p-60);  // lost in double
  EXPECT_EQ(to_double(ext(one) + 0x1p-63 - 1.0), 0x1p-63);  // the last bit
  EXPECT_EQ(to_double(ext(one) + 0x1p-64 - 1.0), 0.0);      // halfway: to even
  EXPECT_EQ(to_double(ext(one) + 0x1.8p-64 - 1.0), 0x1p-63);
}

TEST(Ext, RoundsToFloatOnceWithDenormals) {
  float tiny = at_run_time(0x1p-149f);
  EXPECT_EQ(to_float(ext(tiny) * 1.5), 0x1p-148f);  // halfway: to even
  EXPECT_EQ(to_float(ext(tiny) * 2.5), 0x1p-148f);
  EXPECT_EQ(to_float(ext(tiny) * 0.5), 0.0f);  // underflow: no fault
  EXPECT_EQ(to_float(ext(tiny) * 0.500001), 0x1p-149f);
  // 1 + 2^-24 + 2^-60 rounds to float up; a double rounding (to 53 bits first) would
  // land on the halfway point and go down to even.
  EXPECT_EQ(to_float(ext(at_run_time(1.0f)) + 0x1p-24 + 0x1p-60), 1.0f + 0x1p-23f);
}

TEST(Ext, InfinitiesAndNotANumbersPassWithoutAFault) {
  float i = at_run_time(inf), n = at_run_time(nan);
  EXPECT_EQ(to_float(ext(i) * 2.0), inf);
  EXPECT_EQ(to_float(ext(i) / 0.0), inf);  // no division by zero for an infinity
  EXPECT_TRUE(std::isnan(to_float(ext(n) * 0.0)));
  EXPECT_TRUE(std::isnan(to_float(ext(n) / 0.0)));
  EXPECT_EQ(to_float(ext(at_run_time(-0.0f)) + 0.0), 0.0f);
}

TEST(Ext, OrderedComparisonsCompareExactValues) {
  float x = at_run_time(5.0f);
  EXPECT_TRUE(ext(x) <= 5.0);
  EXPECT_FALSE(ext(x) < 5.0);
  EXPECT_TRUE(ext(at_run_time(0.1f)) > 0.1);  // the float 0.1 lies above the double 0.1
  EXPECT_TRUE(ext(at_run_time(-inf)) < -1e308);
}

TEST(Ext, ConversionToIntegerTruncatesTowardZero) {
  EXPECT_EQ(common::to_int(ext(at_run_time(20.5f))), 20);
  EXPECT_EQ(common::to_int(ext(at_run_time(0.7f))), 0);
  EXPECT_EQ(common::to_int(ext(at_run_time(-2.9f))), -2);
  EXPECT_EQ(common::to_int(ext(at_run_time(40.5f))), 40);
}

// Each fault ends the run with its message on standard error and exit status 1.
void divide(float a, float b) { to_float(ext(a) / b); }
void multiply_and_store(float a, double b) { to_float(ext(a) * b); }
void compare(float a, float b) { (void)(ext(a) < b); }

const char* domain = "^Floating point error: Domain\\.\n$";
const char* divide_by_zero = "^Floating point error: Divide by 0\\.\n$";
const char* overflow = "^Floating point error: Overflow\\.\n$";

TEST(FaultStop, InvalidOperationsStopWithDomain) {
  using testing::ExitedWithCode;
  EXPECT_EXIT(divide(at_run_time(0.0f), at_run_time(0.0f)), ExitedWithCode(1), domain);
  EXPECT_EXIT(multiply_and_store(at_run_time(inf), 0.0), ExitedWithCode(1), domain);
  EXPECT_EXIT(to_float(ext(at_run_time(inf)) - at_run_time(inf)), ExitedWithCode(1), domain);
  EXPECT_EXIT(compare(at_run_time(nan), 1.0f), ExitedWithCode(1), domain);
  EXPECT_EXIT(compare(1.0f, at_run_time(nan)), ExitedWithCode(1), domain);
  EXPECT_EXIT(common::to_int(ext(at_run_time(40000.0f))), ExitedWithCode(1), domain);
  EXPECT_EXIT(common::to_int(ext(at_run_time(nan))), ExitedWithCode(1), domain);
  EXPECT_EXIT(common::sig(at_run_time(nan)), ExitedWithCode(1), domain);
}

TEST(FaultStop, FiniteNonzeroOverZeroStopsWithDivideByZero) {
  using testing::ExitedWithCode;
  EXPECT_EXIT(divide(at_run_time(1.0f), at_run_time(0.0f)), ExitedWithCode(1), divide_by_zero);
  EXPECT_EXIT(divide(at_run_time(-3.0f), at_run_time(-0.0f)), ExitedWithCode(1), divide_by_zero);
}

TEST(FaultStop, ResultsBeyondTheirFormatStopWithOverflow) {
  using testing::ExitedWithCode;
  // 5e38 is an extended value, but no float.
  EXPECT_EXIT(multiply_and_store(at_run_time(5.0f), 1e38), ExitedWithCode(1), overflow);
  EXPECT_EXIT(to_double(ext(at_run_time(1e30f)) * 1e300), ExitedWithCode(1), overflow);
  auto past_extended = [] {
    ext e = at_run_time(1e308);
    for (int i = 0; i < 20; i++) e = e * 1e308;
  };
  EXPECT_EXIT(past_extended(), ExitedWithCode(1), overflow);
}

// A sum and product statement is looked at once: a fault anywhere in it stops the run with
// the first fault in the order of its operations, left operand before right, as checks of
// every operation would.  huge() is 2^16380, and 16 times it lies beyond the extended
// format.
ext huge() { return common::scale2(ext(at_run_time(1.0)), 16380); }

TEST(FaultStop, AStatementOfSumsAndProductsStopsAtItsFirstFault) {
  using testing::ExitedWithCode;
  struct {
    const char* name;
    void (*statement)();
    const char* message;
  } cases[] = {
      {"an overflow in the middle", [] { to_float(huge() * 16.0 * 0.5 + 1.0); }, overflow},
      {"0 times an infinity from an overflow",
       [] { to_float(huge() * 16.0 * at_run_time(0.0) - 1.0); }, overflow},
      {"infinity less infinity, both from overflows",
       [] { to_float((huge() * 16.0) - (huge() * 16.0)); }, overflow},
      {"an overflow on the left before an invalid product on the right",
       [] { to_float((huge() * 16.0) + ext(at_run_time(inf)) * 0.0); }, overflow},
      {"an invalid product on the left before an overflow on the right",
       [] { to_float(ext(at_run_time(inf)) * 0.0 + (huge() * 16.0)); }, domain},
      {"infinity less infinity from operands", [] { to_float(ext(at_run_time(inf)) * 2.0 - inf); },
       domain},
      {"an overflow before a comparison", [] { (void)(huge() * 16.0 > 1.0); }, overflow},
      {"a not-a-number compared", [] { (void)(ext(at_run_time(nan)) * 2.0 + 1.0 < 1.0); }, domain},
      {"an overflow before a conversion to integer", [] { common::to_int(huge() * 16.0 + 1.0); },
       overflow},
      {"an overflow before a division", [] { to_float((huge() * 16.0 + 1.0) / 2.0); }, overflow},
      {"a value beyond float", [] { to_float(ext(at_run_time(3e38f)) * 2.0 - 1.0); }, overflow},
      {"a value beyond double", [] { to_double(ext(at_run_time(1e308)) * 10.0 - 1.0); }, overflow},
  };
  for (const auto& c : cases) EXPECT_EXIT(c.statement(), ExitedWithCode(1), c.message) << c.name;
}

TEST(FaultStop, AStatementWithoutAFaultGivesItsInfinityOrNotANumber) {
  EXPECT_EQ(to_float(ext(at_run_time(inf)) * 2.0 + 1.0 - 1e308), inf);
  EXPECT_EQ(to_float(ext(at_run_time(-inf)) - huge() * 2.0), -inf);
  EXPECT_TRUE(std::isnan(to_float(ext(at_run_time(nan)) * 0.0 + inf)));  // no fault of NaN
  EXPECT_TRUE(std::isnan(to_double(huge() - huge() + at_run_time(nan))));
  ext stored = ext(at_run_time(inf)) * 3.0 - 1.0;
  EXPECT_TRUE(stored > 1e308);
  // Each operand was evaluated once, before its operator, whatever the result.
  int calls = 0;
  auto counted = [&calls](float v) {
    calls++;
    return v;
  };
  EXPECT_EQ(to_float(ext(counted(inf)) * counted(0.5f) - counted(1.0f)), inf);
  EXPECT_EQ(to_float(ext(counted(1.5f)) * counted(2.0f) + counted(0.25f)), 3.25f);
  EXPECT_EQ(calls, 6);
}

TEST(Exp, AgreesWithTheLibraryToTheLastBitsOfExtended) {
  for (double t = -708.0; t < 709.7; t += 0.0137) {
    // The library's value scaled near 1 and split into two doubles, so that it can enter
    // an ext exactly; the difference is then a relative error.
    long double expected = std::exp(static_cast<long double>(t));
    int k = std::ilogb(expected);
    long double scaled = std::ldexp(expected, -k);
    double high = static_cast<double>(scaled);
    double low = static_cast<double>(scaled - high);
    double error = to_double(common::scale2(common::exp(t), -k) - high - low);
    ASSERT_LE(std::fabs(error), 0x1p-60) << t;  // both are good to about 2^-63
  }
  EXPECT_EQ(to_double(common::exp(0.0)), 1.0);
  EXPECT_EQ(to_double(common::exp(1.0)), 2.718281828459045);
}

TEST(Exp, TheTwoBounds) {
  testing::internal::CaptureStderr();
  double big = to_double(common::exp(at_run_time(709.7822265625)));
  double beyond = to_double(common::exp(at_run_time(std::numeric_limits<double>::infinity())));
  double low = to_double(common::exp(at_run_time(-708.39599609375)));
  double lower = to_double(common::exp(-std::numeric_limits<double>::infinity()));
  double inside = to_double(common::exp(at_run_time(709.78216552734375)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "exp: OVERFLOW error\nexp: OVERFLOW error\n");
  EXPECT_EQ(big, std::numeric_limits<double>::max());
  EXPECT_EQ(beyond, std::numeric_limits<double>::max());
  EXPECT_EQ(low, 0.0);  // although the true value is a normal double
  EXPECT_EQ(lower, 0.0);
  EXPECT_GT(inside, 1.79e308);
}

struct sig_case {
  float x;
  float y;
};

TEST(Sig, ReferenceValues) {
  const sig_case table[] = {
      {0, 0.5f},
      {1, 0.7310585975646973f},
      {-1, 0.2689414322376251f},
      {5, 0.9933071732521057f},
      {-5, 0.006692850962281227f},
      {17, 0.9999999403953552f},  // the float just below 1
      {17.5f, 1.0f},
      {-100, 27 * 0x1p-149f},  // a denormal
      {-104, 0.0f},
      {-709.78216552734375f, 0.0f},
      {800, 1.0f},
  };
  testing::internal::CaptureStderr();
  for (const sig_case& c : table) EXPECT_EQ(common::sig(at_run_time(c.x)), c.y) << c.x;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(0.9999999403953552f, std::nextafter(1.0f, 0.0f));
}

// The fast path and the reference give the same bits; where the fast path decides, it
// must.  A fast path that never decided would be no faster, so nearly all must be decided.
void expect_fast_path_agrees(float x, int& decided) {
  float fast;
  if (!common::detail::fast_sig(x, fast)) return;
  decided++;
  float reference = common::detail::reference_sig(x);
  std::uint32_t a, b;
  std::memcpy(&a, &fast, 4);
  std::memcpy(&b, &reference, 4);
  EXPECT_EQ(a, b) << std::hexfloat << x << ": fast " << fast << ", reference " << reference;
}

TEST(Sig, TheFastPathAgreesWithTheReferenceOnARandomSample) {
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_real_distribution<float> net_input(-120.0f, 40.0f);
  const int count = 1 << 19;
  int decided = 0;
  for (int n = 0; n < count; n++) {
    std::uint32_t bits = any_bits(rng);
    float x;
    std::memcpy(&x, &bits, 4);
    if (!(std::fabs(x) < 708.39599609375f)) x = std::fmod(x, 700.0f);  // NaN stays NaN
    if (std::isnan(x)) x = 1.0f;
    expect_fast_path_agrees(x, decided);
    expect_fast_path_agrees(net_input(rng), decided);
  }
  EXPECT_GT(decided, 2 * count - 2 * count / 1000);
}

TEST(Sig, TheFastPathAtTheBoundaries) {
  const float exp_bound = 708.39599609375f;
  const float inside[] = {0.0f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          16.0f,
                          17.0f,  // the float below 1
                          std::nextafter(17.5f, 0.0f),
                          17.5f,    // 1
                          -100.0f,  // a denormal
                          -103.97f,
                          -104.0f,  // 0
                          std::nextafter(exp_bound, 0.0f),
                          -std::nextafter(exp_bound, 0.0f)};
  int decided = 0;
  for (float x : inside) expect_fast_path_agrees(x, decided);
  EXPECT_EQ(decided, static_cast<int>(std::size(inside)));
  // From exp's bounds on, the reference decides, with exp's message at -709.7822265625.
  float y;
  for (float x : {exp_bound, -exp_bound, -709.7822265625f, inf, -inf, nan})
    EXPECT_FALSE(common::detail::fast_sig(x, y)) << x;
  testing::internal::CaptureStderr();
  EXPECT_EQ(common::sig(at_run_time(exp_bound)), 1.0f);
  EXPECT_EQ(common::sig(at_run_time(-exp_bound)), 0.0f);
  EXPECT_EQ(common::sig(at_run_time(std::nextafter(-709.7822265625f, 0.0f))), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Arguments whose function value lies within 2^-48 of the midpoint between two floats,
// worked out in 60-digit decimal arithmetic: the fast path cannot decide them, and the
// reference rounds them to the nearer float.  For 2^-23, 0.5 + 2^-25 - 2^-69 / 48 + ...
// lies 2^-73.6 from the midpoint above 0.5, closer than the reference computes: sig gives
// the reference's float.
TEST(Sig, TheReferenceDecidesNextToAFloatsRoundingBoundary) {
  const sig_case table[] = {
      {0x1.b1db3cp+0f, 0x1.b08feap-1f},    // 2^-48.4 from the midpoint
      {-0x1.c9bb96p+3f, 0x1.49596cp-21f},  // 2^-49.1
      {-0x1.32c9ap-1f, 0x1.6b0962p-2f},    // 2^-50.8
  };
  float y;
  for (const sig_case& c : table) {
    EXPECT_FALSE(common::detail::fast_sig(c.x, y)) << c.x;
    EXPECT_EQ(common::sig(at_run_time(c.x)), c.y) << c.x;
  }
  EXPECT_FALSE(common::detail::fast_sig(0x1p-23f, y));
  EXPECT_EQ(common::sig(at_run_time(0x1p-23f)), common::detail::reference_sig(0x1p-23f));
}

TEST(Sig, OverflowOfExpIsReportedEachTime) {
  testing::internal::CaptureStderr();
  float a = common::sig(at_run_time(-709.7822265625f));
  float b = common::sigm(at_run_time(-1000.0f));
  float c = common::sig(at_run_time(-inf));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "exp: OVERFLOW error\nexp: OVERFLOW error\nexp: OVERFLOW error\n");
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 0.0f);
  EXPECT_EQ(common::sig(at_run_time(inf)), 1.0f);
}

}  // namespace
