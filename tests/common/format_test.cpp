// SPDX-License-Identifier: MIT
// The formatter: exact binary values rounded to the stated decimals.
#include "common/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "common/bit_cast.h"
#include "common/console.h"

namespace {

// Room for any field, with the slack of its wide stores.
constexpr std::size_t room = 1024;

// A field as printf writes it, of a float or a double.
template <class Real>
std::string real(Real value, int width, int precision) {
  char field[room];
  return std::string(field, common::write_real(field, value, width, precision));
}

std::string general(double value, int width, int precision) {
  char field[room];
  return std::string(field, common::write_real_general(field, value, width, precision));
}

std::string integer(int value, int width = 0) {
  char field[room];
  return std::string(field, common::write_int(field, static_cast<std::int16_t>(value), width));
}

// The field by the fast way and by the general way, and by the float's own way where the
// value is a float.
void expect_every_way(double value, int width, int precision, const std::string& text) {
  EXPECT_EQ(real(value, width, precision), text) << value;
  EXPECT_EQ(general(value, width, precision), text) << value;
  if (static_cast<float>(value) == value) {
    EXPECT_EQ(real(static_cast<float>(value), width, precision), text) << value << " as a float";
  }
}

// The text of a printf call, as printf writes it into standard output's room, here into a
// buffer of the same size.
template <class... Values>
std::string formatted(common::print_format<std::type_identity_t<Values>...> format,
                      Values... values) {
  static char text[common::output_room_size];
  return std::string(text, format.write(text, values...));
}

TEST(FormatReal, RoundsTheExactValueHalfwayToEven) {
  EXPECT_EQ(real(0.0625, 4, 3), "0.062");  // 0.0625 is exact: halfway, 2 is even
  EXPECT_EQ(real(0.0078125, 0, 6), "0.007812");
  EXPECT_EQ(real(0.125, 0, 2), "0.12");
  EXPECT_EQ(real(0.375, 0, 2), "0.38");
  EXPECT_EQ(real(2.5, 0, 0), "2");
  EXPECT_EQ(real(3.5, 0, 0), "4");
  EXPECT_EQ(real(0.5, 0, 0), "0");
  EXPECT_EQ(real(1.005, 0, 2), "1.00");  // the double lies below 1.005
  EXPECT_EQ(real(0.3, 0, 25), "0.2999999999999999888977698");
}

TEST(FormatReal, KeepsTheMinusOfZeroAndOfValuesThatRoundToZero) {
  EXPECT_EQ(real(-0.0000001, 0, 6), "-0.000000");
  EXPECT_EQ(real(-0.0, 6, 4), "-0.0000");
  EXPECT_EQ(real(-1e-10, 6, 4), "-0.0000");
  EXPECT_EQ(real(0.0, 6, 4), "0.0000");
  EXPECT_EQ(real(-4.9406564584124654e-324, 0, 6), "-0.000000");
}

TEST(FormatReal, PadsOnTheLeftAndNeverCuts) {
  EXPECT_EQ(real(-5.0, 6, 2), " -5.00");
  EXPECT_EQ(real(0.5, 10, 5), "   0.50000");
  EXPECT_EQ(real(12345.5, 7, 4), "12345.5000");  // ten columns
  EXPECT_EQ(real(1000.0, 4, 3), "1000.000");
  EXPECT_EQ(real(-0.5, 4, 3), "-0.500");
}

TEST(FormatReal, InfinitiesAndNotANumbers) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(real(inf, 4, 3), "+INF");
  EXPECT_EQ(real(-inf, 10, 5), "      -INF");
  EXPECT_EQ(real(nan, 6, 4), "  +NAN");
  EXPECT_EQ(real(std::copysign(nan, -1.0), 0, 6), "-NAN");
}

TEST(FormatReal, FloatsWidenedExactly) {
  EXPECT_EQ(real(0.1f, 0, 6), "0.100000");
  EXPECT_EQ(real(0.1f, 0, 30), "0.100000001490116119384765625000");
  EXPECT_EQ(real(-1.53898f, 10, 5), "  -1.53898");
}

TEST(FormatReal, LargeValuesAndLongPrecisions) {
  EXPECT_EQ(real(1e20, 0, 3), "100000000000000000000.000");
  EXPECT_EQ(real(0.1, 0, 30), "0.100000000000000005551115123126");
  EXPECT_EQ(real(123456789.987654321, 0, 19), "123456789.9876543283462524414");
  EXPECT_EQ(real(0.5, 0, 20), "0.50000000000000000000");
  EXPECT_EQ(real(1e300, 0, 6),
            "10000000000000000525047602552044202487044685811081591549158541155118024579889081"
            "95786371375080447864043704443832883878176942523235360430575644792184786706982848"
            "38720092657580373783023379478809005936895323497079994508111903896764088007465274"
            "2780142494579258788820056842838115669472196386865459400540160.000000");
  EXPECT_EQ(real(1.7976931348623157e308, 0, 0).size(), 309u);
  EXPECT_EQ(real(4.9406564584124654e-324, 0, 99), "0." + std::string(99, '0'));
}

// Where the fast way hands a value on: below 2^-32 every value rounds to zero at up to nine
// decimals; a float from 2^23 on is written as a double, a double from 2^31 on by the
// general way, as is every precision beyond nine.  Each field by the float's way too where
// the value is a float.
TEST(FormatRealFast, HandsOnAtItsBounds) {
  const struct {
    double value;
    int width;
    int precision;
    std::string text;
  } cases[] = {
      {0x1p-30, 0, 9, "0.000000001"},  // 0.93 of a unit at 9 decimals
      {0x1p-31, 0, 9, "0.000000000"},  // 0.47
      {0x1p-32, 0, 9, "0.000000000"},
      {0x1.fffffffffffffp-33, 0, 9, "0.000000000"},
      {-0x1p-33, 10, 5, "  -0.00000"},
      {0x1p-149, 0, 6, "0.000000"},  // the smallest float above zero
      {-0x1p-149, 6, 2, " -0.00"},
      {0.0, 0, 9, "0.000000000"},
      {-0.0, 0, 0, "-0"},
      {4194304.5, 0, 0, "4194304"},  // a half, to the even integer, below 2^23
      {8388606.5, 0, 0, "8388606"},
      {8388607.5, 0, 0, "8388608"},  // the largest float below 2^23 that is not whole
      {0x1p23, 0, 1, "8388608.0"},
      {-8388609.0, 6, 2, "-8388609.00"},
      {0x1.fffffep+30, 10, 5, "2147483520.00000"},  // the largest float below 2^31
      {0x1p31, 0, 0, "2147483648"},
      {-0x1p31, 0, 6, "-2147483648.000000"},
      {0.1, 0, 10, "0.1000000000"},
      {0.5, 0, 11, "0.50000000000"},
  };
  for (const auto& c : cases) expect_every_way(c.value, c.width, c.precision, c.text);
}

// Fields worked out from the exact binary values, by both ways: halves, a hair either side
// of a half, carries into a new digit, minus signs of values that round to zero, and the
// edges of what the fast way takes.
TEST(FormatRealFast, GivesTheGeneralWaysTextsAtItsEdges) {
  const struct {
    double value;
    int width;
    int precision;
    std::string text;
  } cases[] = {
      // Exactly halfway: to the even digit.  A half at P decimals is an odd multiple of
      // 2^-(P+1).
      {0.5, 0, 0, "0"},
      {1.5, 0, 0, "2"},
      {2.5, 0, 0, "2"},
      {-0.5, 0, 0, "-0"},
      {9.5, 0, 0, "10"},
      {-0.625, 6, 2, " -0.62"},
      {0.03125, 7, 4, " 0.0312"},
      {0.09375, 7, 4, " 0.0938"},
      {0.015625, 10, 5, "   0.01562"},
      {0.046875, 10, 5, "   0.04688"},
      {0.0234375, 0, 6, "0.023438"},
      {0.0009765625, 0, 9, "0.000976562"},
      {0.0029296875, 0, 9, "0.002929688"},
      // Near a half, the exact value decides: the double 5e-6 lies above it, the float
      // below.
      {5e-6, 10, 5, "   0.00001"},
      {5e-6f, 10, 5, "   0.00000"},
      {5e-5, 6, 4, "0.0001"},
      {5e-5f, 6, 4, "0.0000"},
      {5e-10, 0, 9, "0.000000001"},
      {-0.0005, 4, 3, "-0.001"},
      // Carries into a new integer digit; the double 9.99995 lies above the half, the one
      // before it below.
      {9.99995, 7, 4, "10.0000"},
      {0x1.3fff972474538p+3, 7, 4, " 9.9999"},
      {9.99995f, 7, 4, "10.0000"},
      {-9.99995, 7, 4, "-10.0000"},
      {99.995, 6, 2, "100.00"},
      {999.9995f, 4, 3, "1000.000"},
      {0.9999995, 0, 6, "1.000000"},
      {0.99999995, 10, 5, "   1.00000"},
      {9.999995f, 10, 5, "  10.00000"},
      // Negative values that round to zero.
      {-4e-6, 10, 5, "  -0.00000"},
      {-0.004999, 6, 2, " -0.00"},
      {-0.0004999, 4, 3, "-0.000"},
      {-0x1p-76, 0, 9, "-0.000000000"},
      {-0x1p-1074, 10, 5, "  -0.00000"},
      // The largest value taken, 2^31 - 2^-22, halves below 2^31, and the first values and
      // precision not taken.
      {0x1.fffffffffffffp+30, 0, 9, "2147483647.999999762"},
      {0x1.fffffffffffffp+30, 4, 3, "2147483648.000"},
      {0x1.fffffffffffffp+30, 10, 5, "2147483648.00000"},
      {0x1.fffffffffffffp+30, 0, 0, "2147483648"},
      {-0x1.fffffffffffffp+30, 0, 6, "-2147483648.000000"},
      {2147483647.5, 0, 0, "2147483648"},
      {2147483646.5, 0, 0, "2147483646"},
      {0x1.ffffffffff000p+30, 0, 9, "2147483647.999023438"},
      {0x1p31, 0, 6, "2147483648.000000"},
      {0.1, 0, 9, "0.100000000"},
      {0.1, 0, 10, "0.1000000000"},
      // The widest field: blanks beyond the first sixteen.
      {0.5, 99, 9, std::string(88, ' ') + "0.500000000"},
  };
  for (const auto& c : cases) expect_every_way(c.value, c.width, c.precision, c.text);
}

// The fast way against the general way on a sample of floats and doubles, each at the
// conversions of the programs and at one drawn at random.  It counts the fields where the
// two differ and keeps the first of them.
class agreement {
 public:
  template <class Real>
  void check(Real value) {
    static constexpr int programs[][2] = {{0, 6}, {10, 5}, {7, 4}, {6, 4}, {6, 2}, {4, 3}};
    for (const auto& c : programs) check(value, c[0], c[1]);
    int width = static_cast<int>(rng_() % 100);
    check(value, width, static_cast<int>(rng_() % 10));
  }

  long fields = 0;
  long differ = 0;
  std::string first;

 private:
  template <class Real>
  void check(Real value, int width, int precision) {
    fields++;
    std::string a = real(value, width, precision), b = general(value, width, precision);
    if (a == b || differ++ > 0) return;
    char text[160];
    std::snprintf(text, sizeof text, "%%%d.%df of %a: \"%s\", the general way \"%s\"", width,
                  precision, static_cast<double>(value), a.c_str(), b.c_str());
    first = text;
  }

  std::mt19937_64 rng_{1};
};

TEST(FormatRealFast, AgreesWithTheGeneralWayOnMillionsOfFields) {
  agreement sample;
  std::mt19937_64 rng(20261231);
  // Floats and doubles of every mantissa, from 2^-50 to below 2^31, of either sign, the
  // floats also widened to double.
  for (int i = 0; i < 1 << 17; i++) {
    std::uint64_t sign = rng() & 1, exponent = 50 + rng() % 81;  // 2^(exponent - 100)
    auto f_bits = static_cast<std::uint32_t>(sign << 31 | (exponent + 27) << 23 | rng() >> 41);
    sample.check(common::bit_cast<float>(f_bits));
    sample.check(static_cast<double>(common::bit_cast<float>(f_bits)));
    std::uint64_t d_bits = (rng() & 1) << 63 | (exponent + 923) << 52 | rng() >> 12;
    sample.check(common::bit_cast<double>(d_bits));
  }
  // Near a half at P decimals: the double nearest a half and two on either side, and,
  // negated, the floats around them, of magnitudes whose halves doubles tell apart.  Then
  // an exact half, an odd multiple of 2^-(P+1).
  for (int i = 0; i < 1 << 15; i++) {
    int precision = static_cast<int>(rng() % 10);
    std::uint64_t unit = 1;
    for (int k = 0; k < precision; k++) unit *= 10;
    std::uint64_t limit =
        std::min<std::uint64_t>(std::uint64_t(1) << 30, (std::uint64_t(1) << 52) / unit);
    limit >>= rng() % 30;
    std::uint64_t whole = rng() % (limit + 1);
    std::uint64_t scaled = whole * unit + rng() % unit;
    double half = (static_cast<double>(scaled) + 0.5) / static_cast<double>(unit);
    double d = std::nextafter(std::nextafter(half, 0.0), 0.0);
    float f = std::nextafter(std::nextafter(static_cast<float>(half), 0.0f), 0.0f);
    for (int k = 0; k < 5; k++) {
      sample.check(d);
      sample.check(-f);
      d = std::nextafter(d, 1e10);
      f = std::nextafter(f, 1e10f);
    }
    std::uint64_t odd = rng() >> (32 - precision);  // below 2^(P+32)
    odd = odd >> rng() % (precision + 32) | 1;
    sample.check(std::ldexp(static_cast<double>(odd), -(precision + 1)));
  }
  EXPECT_EQ(sample.differ, 0) << "of " << sample.fields << " fields; the first: " << sample.first;
}

// The digits of a field with one digit before the point, read from a binary fraction,
// against the digits written by division, from the right: every w of up to six digits
// (with the point after the first, as a real's field has it) and a sample of the longer.
template <int Count>
long digits_that_differ(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
  long differ = 0;
  for (std::uint64_t w = first; w <= last; w += step) {
    char left[16], right[16] = {};
    char* end = common::digits_from_left<Count, true>(left, w);
    char* start = common::digits_before(right + Count, static_cast<std::uint32_t>(w % 1000000000),
                                        Count > 9 ? 9 : Count);
    if (Count > 9) *--start = static_cast<char>('0' + w / 1000000000);
    // The point after the first digit.
    std::string expected(right, right + 1);
    expected += '.';
    expected.append(right + 1, right + Count);
    if (end != left + Count + 1 || std::string(left, end) != expected) differ++;
  }
  return differ;
}

TEST(FormatDigits, FromABinaryFractionAsByDivision) {
  EXPECT_EQ(digits_that_differ<2>(0, 99, 1), 0);
  EXPECT_EQ(digits_that_differ<3>(0, 999, 1), 0);
  EXPECT_EQ(digits_that_differ<4>(0, 9999, 1), 0);
  EXPECT_EQ(digits_that_differ<5>(0, 99999, 1), 0);
  EXPECT_EQ(digits_that_differ<6>(0, 999999, 1), 0);
  EXPECT_EQ(digits_that_differ<7>(0, 9999999, 1), 0);
  EXPECT_EQ(digits_that_differ<8>(99999999 % 7919, 99999999, 7919), 0);
  EXPECT_EQ(digits_that_differ<9>(999999999 % 104729, 999999999, 104729), 0);
  EXPECT_EQ(digits_that_differ<10>(9999999999 % 1299709, 9999999999, 1299709), 0);
  EXPECT_EQ(digits_that_differ<10>(9999999000, 9999999999, 1), 0);
}

TEST(FormatInt, SignedSixteenBits) {
  EXPECT_EQ(integer(0), "0");
  EXPECT_EQ(integer(42), "42");
  EXPECT_EQ(integer(-32768), "-32768");
  EXPECT_EQ(integer(32767), "32767");
  EXPECT_EQ(integer(-7, 4), "  -7");
}

TEST(Format, ReplacesEachConversionByTheNextValue) {
  EXPECT_EQ(formatted("IN=%6.2f OUT=%6.4f |", -5.0, 0.0066928509622812271),
            "IN= -5.00 OUT=0.0067 |");
  EXPECT_EQ(formatted("old x%d%d = %d  ", 1, 4, 0), "old x14 = 0  ");
  EXPECT_EQ(formatted("\nThe initial weights are %f %f %f\n", 0.996f, 0.921f, 0.301f),
            "\nThe initial weights are 0.996000 0.921000 0.301000\n");
  EXPECT_EQ(formatted("no conversion\\ at all\n"), "no conversion\\ at all\n");
  EXPECT_EQ(formatted("%d%d", -32768, 7), "-327687");
  EXPECT_EQ(formatted("%d", 40000), "-25536");  // an int is printed in its low 16 bits
  EXPECT_EQ(formatted("i=%d input= %d %d output=%10.5f  mse=%10.5f\n", 32767, 1, 0, 0.5f, -0.0f),
            "i=32767 input= 1 0 output=   0.50000  mse=  -0.00000\n");
  EXPECT_EQ(formatted("%4.3f|%d", 1e300, 5).size(), 301 + 4 + 2u);
}

// The conversions of a format against the kinds of its values, and its longest text.
TEST(Format, ConversionsAreCheckedAgainstTheirValues) {
  static_assert(common::split<7>("%d %f %10.5f %7.4f %6.4f %6.2f %4.3f", "dffffff").error ==
                nullptr);
  static_assert(common::split<1>("%d", "f").error != nullptr);
  static_assert(common::split<1>("%d %d", "d").error != nullptr);
  static_assert(common::split<2>("%d", "dd").error != nullptr);
  static_assert(common::split<1>("%x", "d").error != nullptr);
  static_assert(common::split<1>("%5.2d", "d").error != nullptr);
  static_assert(common::split<1>("%100f", "f").error != nullptr);
  static_assert(common::split<0>("100%", "").error != nullptr);
}

TEST(Format, LongestTextCountsEachFieldAtItsMost) {
  // Literals of 3 bytes; a sign and 309 digits, a point and two decimals; a sign and five
  // digits; the slack of the wide stores.
  static_assert(common::split<2>("<%6.2f|%d>", "fd").longest == 3 + 313 + 6 + common::field_slack);
  static_assert(common::split<1>("%40d", "d").longest == 40 + common::field_slack);
  static_assert(common::split<1>("%.0f", "f").longest == 310 + common::field_slack);
  static_assert(common::split<1>("%f", "f").longest == 317 + common::field_slack);
  static_assert(common::split<1>("%99.99f", "f").longest == 410 + common::field_slack);
}

}  // namespace
