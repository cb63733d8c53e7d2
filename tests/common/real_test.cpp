// The evaluation rule, the fault stop, the exponential and the logistic function.
#include "common/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
