// SPDX-License-Identifier: MIT
// The number reader: what a read stores and where it leaves the input.
#include "common/numread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using common::byte_input;

// Input from a string; the rest of it is what the reads left unread.
class string_input final : public byte_input {
 public:
  explicit string_input(std::string text) : text_(std::move(text)) {}
  int peek() override {
    return next_ < text_.size() ? static_cast<unsigned char>(text_[next_]) : -1;
  }
  void take() override {
    ASSERT_LT(next_, text_.size()) << "took a byte past the end of the input";
    next_++;
  }
  std::string rest() const { return text_.substr(next_); }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

struct int_case {
  const char* input;
  bool stored;
  int value;  // what the target holds afterwards (it starts at 777)
  const char* rest;
};

class ReadInt : public testing::TestWithParam<int_case> {};

TEST_P(ReadInt, StoresAndLeavesTheRest) {
  const int_case& c = GetParam();
  string_input in(c.input);
  std::int16_t target = 777;
  EXPECT_EQ(common::read_int(in, target), c.stored);
  EXPECT_EQ(target, c.value);
  EXPECT_EQ(in.rest(), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadInt,
    testing::Values(int_case{"12", true, 12, ""},            // digits
                    int_case{" \t\n\r 7 8", true, 7, " 8"},  // white space across lines
                    int_case{"+5", true, 5, ""},             // explicit plus
                    int_case{"-5\n", true, -5, "\n"},        // the line end stays
                    int_case{"012", true, 12, ""},           // base 10 always
                    int_case{"40000", true, -25536, ""},     // low 16 bits
                    int_case{"-40000", true, 25536, ""},     // low 16 bits of -40000
                    int_case{"32768", true, -32768, ""},     //
                    int_case{"65537", true, 1, ""},          //
                    int_case{"4294967297", true, 1, ""},     // wraps at 32 bits too
                    int_case{"12.5", true, 12, ".5"},        // stops at the point
                    int_case{"0x10", true, 0, "x10"},        // no hexadecimal
                    int_case{"abc", false, 777, "abc"},      // a letter stays
                    int_case{"- 5", false, 777, " 5"},       // a lone sign is taken
                    int_case{"+x", false, 777, "x"},         //
                    int_case{"", false, 777, ""},            // end of input
                    int_case{"  \n", false, 777, ""}));      // only white space

struct real_case {
  std::string input;
  bool stored;
  float value;  // what the target holds afterwards (it starts at 777)
  const char* rest;
};

class ReadReal : public testing::TestWithParam<real_case> {};

TEST_P(ReadReal, StoresAndLeavesTheRest) {
  const real_case& c = GetParam();
  string_input in(c.input);
  float target = 777;
  EXPECT_EQ(common::read_real(in, target), c.stored);
  EXPECT_EQ(target, c.value) << std::hexfloat << target << " for " << c.input;
  EXPECT_EQ(std::signbit(target), std::signbit(c.value)) << "sign of zero";
  EXPECT_EQ(in.rest(), c.rest);
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float max = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Syntax, ReadReal,
    testing::Values(real_case{"0.5", true, 0.5f, ""},              //
                    real_case{" \n 1.25e1 x", true, 12.5f, " x"},  // exponent
                    real_case{"2E2", true, 200.0f, ""},            // capital E
                    real_case{"-3.5e-1", true, -0.35f, ""},        //
                    real_case{"5.", true, 5.0f, ""},               // point with no digit after
                    real_case{".5", true, 0.5f, ""},               // no digit before the point
                    real_case{"+.25", true, 0.25f, ""},            //
                    real_case{"1.2.3", true, 1.2f, ".3"},          // one point at most
                    real_case{"1e", true, 1.0f, ""},               // marker alone: exponent 0
                    real_case{"1e+x", true, 1.0f, "x"},            // marker and sign alone
                    real_case{"12abc", true, 12.0f, "abc"},        //
                    real_case{"0x10", true, 0.0f, "x10"},          // no hexadecimal
                    real_case{"-0", true, -0.0f, ""},              // negative zero
                    real_case{".", false, 777, ""},                // a lone point is taken
                    real_case{".x", false, 777, "x"},              //
                    real_case{"-.e5", false, 777, "e5"},           //
                    real_case{"- 1", false, 777, " 1"},            // a lone sign is taken
                    real_case{"e5", false, 777, "e5"},             //
                    real_case{"abc", false, 777, "abc"},           //
                    real_case{"", false, 777, ""}));               // end of input

INSTANTIATE_TEST_SUITE_P(
    InfinityAndNotANumber, ReadReal,
    testing::Values(real_case{"+INF", true, inf, ""},            //
                    real_case{"-INF\n", true, -inf, "\n"},       //
                    real_case{"+INFINITY", true, inf, "INITY"},  // the read ends after INF
                    real_case{"INF", false, 777, "INF"},         // only after an explicit sign
                    real_case{"+inf", false, 777, "inf"},        // capitals only
                    real_case{"+INX", false, 777, "X"},          // taken as far as it matches
                    real_case{"-NA", false, 777, ""}));          //

// Long entries, built here so that their digit counts are plain.
const std::string far_past_halfway = "16777217." + std::string(300, '0') + "1";
const std::string cancelled_by_exponent = "0." + std::string(188, '0') + "1e189";
const std::string shifted_back = "1" + std::string(252, '0') + "e-252";
// Ten million zeros after the point, made up for by an exponent of eight digits: 1.
const std::string cancelled_far = "0." + std::string(9999999, '0') + "1e10000000";

INSTANTIATE_TEST_SUITE_P(
    Rounding, ReadReal,
    testing::Values(real_case{"0.1", true, 0.1f, ""},              // nearest float
                    real_case{"16777217", true, 16777216.0f, ""},  // halfway: to even, down
                    real_case{"16777219", true, 16777220.0f, ""},  // halfway: to even, up
                    real_case{"16777217.000000000000000000001", true, 16777218.0f, ""},
                    real_case{"0.000000059604644775390625", true, 0x1p-24f, ""},  // exact
                    // Just above halfway by a digit far beyond those kept: up.
                    real_case{far_past_halfway, true, 16777218.0f, ""},
                    real_case{cancelled_by_exponent, true, 1.0f, ""},
                    real_case{shifted_back, true, 1.0f, ""},
                    real_case{cancelled_far, true, 1.0f, ""}));

INSTANTIATE_TEST_SUITE_P(
    EndsOfTheRange, ReadReal,
    testing::Values(
        real_case{"1e39", true, inf, ""},    // 2^128 or more: infinity
        real_case{"-1e39", true, -inf, ""},  //
        real_case{"1e99999999999999999999", true, inf, ""},
        real_case{"340282366920938463463374607431768211456", true, inf, ""},  // 2^128
        real_case{"340282366920938463463374607431768211455", true, max, ""},  // 2^128 - 1
        // Above the midpoint between the largest float and 2^128: cut toward zero.
        real_case{"3.4028236e38", true, max, ""}, real_case{"-3.4028236e38", true, -max, ""},
        real_case{"170141183460469231731687303715884105728", true, 0x1p127f, ""},  // 2^127
        // Just below 2^127, above the midpoint under it: rounds up to 2^127.
        real_case{"1.7014118e38", true, 0x1p127f, ""},
        real_case{"1.4012985e-45", true, 0x1p-149f, ""},  // smallest denormal
        // 2^-149 shortened to 16 digits lies just below it: zero.
        real_case{"1.401298464324817e-45", true, 0.0f, ""},
        real_case{"1e-45", true, 0.0f, ""},         // below 2^-149: zero, not rounded up
        real_case{"-1e-45", true, -0.0f, ""},       // keeps its sign
        real_case{"1e-99999", true, 0.0f, ""},      //
        real_case{"2.1e-45", true, 0x1p-149f, ""},  // 1.499 times 2^-149
        real_case{"2.2e-45", true, 0x1p-148f, ""},  // 1.570 times 2^-149
        // 3 * 2^-150 exactly, halfway between 1 and 2 times 2^-149: to even, 2.
        real_case{"2.10194769648722560638559437493487419692039291281477365763560242583468662"
                  "4028790902229957282543182373046875e-45",
                  true, 0x1p-148f, ""},
        // 5 * 2^-150 exactly, halfway between 2 and 3 times 2^-149: to even, 2.
        real_case{"3.50324616081204267730932395822479032820065485469128942939267070972447770"
                  "6714651503716595470905303955078125e-45",
                  true, 0x1p-148f, ""},
        real_case{"1.1754942e-38", true, 0x0.fffffep-126f, ""},  // largest denormal
        real_case{"1.17549435e-38", true, 0x1p-126f, ""}));      // smallest normal

TEST(ReadReal, NotANumberKeepsItsSign) {
  for (const char* text : {"+NAN", "-NAN"}) {
    string_input in(text);
    float target = 0;
    ASSERT_TRUE(common::read_real(in, target));
    EXPECT_TRUE(std::isnan(target));
    EXPECT_EQ(std::signbit(target), text[0] == '-');
  }
}

TEST(ReadInt, SeveralNumbersOnOneLine) {
  string_input in("0 0 0 1\n");
  std::int16_t r[4] = {9, 9, 9, 9};
  for (auto& v : r) EXPECT_TRUE(common::read_int(in, v));
  EXPECT_EQ(r[0] + r[1] + r[2], 0);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(in.rest(), "\n");
}

TEST(ReadInt, AfterALetterEveryReadFails) {
  string_input in("12 abc 5");
  std::int16_t a = 0, b = 3;
  float c = 4;
  EXPECT_TRUE(common::read_int(in, a));
  EXPECT_FALSE(common::read_int(in, b));
  EXPECT_FALSE(common::read_real(in, c));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(in.rest(), "abc 5");
}

TEST(ReadInt, DecimalThenReal) {
  // 12.5 at "%d" stores 12; a "%d" read then stops at the point, a "%f" read takes .5.
  string_input in("12.5");
  std::int16_t i = 0;
  float f = 0;
  EXPECT_TRUE(common::read_int(in, i));
  EXPECT_FALSE(common::read_int(in, i));
  EXPECT_EQ(in.rest(), ".5");
  EXPECT_TRUE(common::read_real(in, f));
  EXPECT_EQ(i, 12);
  EXPECT_EQ(f, 0.5f);
}

}  // namespace
