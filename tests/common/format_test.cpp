// The formatter: exact binary values rounded to the stated decimals.
#include "common/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string real(double value, int width, int precision) {
  char field[common::field_max];
  return std::string(field, common::format_real(field, value, width, precision));
}

std::string integer(int value, int width = 0) {
  char field[common::field_max];
  return std::string(field, common::format_int(field, static_cast<std::int16_t>(value), width));
}

class string_out final : public common::text_out {
 public:
  void write(const char* text, std::size_t length) override { text_.append(text, length); }
  std::string text_;
};

template <class... Values>
std::string formatted(const char* format, Values... values) {
  const common::print_arg args[] = {common::print_arg(values)..., common::print_arg(0)};
  string_out out;
  common::format(out, format, args, sizeof...(Values));
  return out.text_;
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
}

TEST(Format, ConversionsAreCheckedAgainstTheirValues) {
  static_assert(common::conversions_match("%d %f %10.5f %7.4f %6.4f %6.2f %4.3f", "dffffff"));
  static_assert(!common::conversions_match("%d", "f"));
  static_assert(!common::conversions_match("%d %d", "d"));
  static_assert(!common::conversions_match("%x", "d"));
  static_assert(!common::conversions_match("%5.2d", "d"));
  static_assert(!common::conversions_match("%100f", "f"));
}

}  // namespace
