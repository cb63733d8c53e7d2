// SPDX-License-Identifier: MIT
// The software extended format against the x87 unit, bit for bit, on random and edge
// operands of every operation and conversion.
#include "common/soft_ext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using common::soft::extended;
using common::soft::short_difference;
using common::soft::short_product;
using common::soft::short_sum;

static_assert(std::numeric_limits<long double>::digits == 64, "the reference is the x87 unit");

// The x87 unit holds the significand in the first 8 bytes and the sign and exponent in the
// next 2.
extended soft_of(long double v) {
  extended e;
  std::uint16_t sign_exponent;
  std::memcpy(&e.significand, &v, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
  e.exponent = sign_exponent & 0x7fffu;
  e.sign = sign_exponent & 0x8000u;
  return e;
}

long double x87_of(extended e) {
  long double v = 0;
  auto sign_exponent = static_cast<std::uint16_t>(e.sign | e.exponent);
  std::memcpy(&v, &e.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
  return v;
}

long double make(bool negative, int field, std::uint64_t significand) {
  extended e;
  e.significand = significand;
  e.exponent = static_cast<std::uint32_t>(field);
  e.sign = negative ? 0x8000 : 0;
  return x87_of(e);
}

std::string hex(long double v) {
  extended e = soft_of(v);
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, e.sign | e.exponent, e.significand);
  return text;
}

// Of a result of the software, every field as the x87 unit's: an exponent or sign with
// stray bits is a fault too.
bool same(long double x87, extended soft) {
  extended e = soft_of(x87);
  return e.significand == soft.significand && e.exponent == soft.exponent && e.sign == soft.sign;
}

template <class T>
std::uint64_t bits(T v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof v);
  return b;
}

constexpr std::uint64_t top = std::uint64_t(1) << 63;

// The binary exponent of a value, as ilogb gives it, but 0 for a zero, an infinity or a
// not-a-number, whose ilogb is INT_MIN or INT_MAX and overflows when it is negated or
// offset; scaling leaves those values unchanged anyway.
int exponent_of(long double a) { return a == 0 || !std::isfinite(a) ? 0 : std::ilogb(a); }

// Operands of every kind the x87 unit can produce: zeros, denormals, normals over the
// whole range and near both ends, significands with few bits set or all set (ties and
// carries), floats, doubles, integers, infinities and quiet not-a-numbers.
class operands {
 public:
  long double next() {
    bool negative = bit();
    std::uint64_t r = rng_();
    switch (rng_() % 16) {
      case 0:
        return make(negative, 0, 0);
      case 1:
        return make(negative, 0x7fff, top);  // infinity
      case 2:                                // a quiet not-a-number
        return make(negative, 0x7fff, top | top >> 1 | ((r >> (rng_() % 64)) & ((top >> 2) - 1)));
      case 3:  // a denormal
        return make(negative, 0, (r >> 1 >> (rng_() % 63)) | 1);
      case 4:  // near the smallest normal
        return make(negative, 1 + static_cast<int>(rng_() % 4), top | r);
      case 5:  // near the largest
        return make(negative, 0x7ffe - static_cast<int>(rng_() % 4), top | r);
      case 6:  // near 1
        return make(negative, 16382 + static_cast<int>(rng_() % 3), top | r);
      case 7:  // few bits set: exact results and halfway cases
        return make(negative, 16383 - 80 + static_cast<int>(rng_() % 160), top | few_bits());
      case 8: {
        float f;
        std::uint32_t b = static_cast<std::uint32_t>(r);
        std::memcpy(&f, &b, sizeof f);
        return std::isnan(f) ? 1.5L : f;
      }
      case 9: {
        double d;
        std::memcpy(&d, &r, sizeof d);
        return std::isnan(d) ? -0.75L : d;
      }
      case 10:
        return static_cast<long double>(static_cast<int>(r % 70001) - 35000);
      case 11:  // anywhere in the range
        return make(negative, 1 + static_cast<int>(rng_() % 0x7ffe), top | r);
      case 12:  // all bits set, or only the top one: carries
        return make(negative, 16383 - 70 + static_cast<int>(rng_() % 140),
                    top | (rng_() % 2 ? ~std::uint64_t(0) : 0));
      default:
        return make(negative, 16383 - 70 + static_cast<int>(rng_() % 140), top | r);
    }
  }

  // A second operand: often close to the first, for cancellations and halfway cases, or
  // one whose product with the first lands at an end of the normal range.
  long double partner(long double a) {
    extended e = soft_of(a);
    int field = static_cast<int>(e.exponent);
    switch (rng_() % 9) {
      case 0: {  // a neighbour, of either sign; a normal value stays one, a denormal too
        bool normal = e.exponent != 0;
        e.significand += static_cast<std::uint64_t>(rng_() % 5) - 2;
        e.significand = normal ? e.significand | top : e.significand & ~top;
        if (bit()) e.sign ^= 0x8000;
        return x87_of(e);
      }
      case 1: {  // smaller by up to 70 binary places
        int smaller = field - static_cast<int>(rng_() % 70);
        if (smaller < 1 || smaller > 0x7ffe) return next();
        return make(bit(), smaller, top | few_bits());
      }
      case 2: {  // up to 3 places apart, every bit random: carries, cancellations, normalising
        int near = field + static_cast<int>(rng_() % 7) - 3;
        if (near < 1 || near > 0x7ffe) return next();
        return make(bit(), near, top | rng_());
      }
      case 3: {  // a product about the smallest normal or the largest: denormals, overflows
        int product = bit() ? 1 : 0x7ffe;
        int other = product + 16383 - field + static_cast<int>(rng_() % 7) - 3;
        if (other < 1 || other > 0x7ffe) return next();
        return make(bit(), other, top | (bit() ? rng_() : few_bits()));
      }
      case 4:  // 1 + 2^-k: the product is the first plus itself moved k places, a halfway
               // case whenever the bits moved out are a one and then zeros
        return make(bit(), 16383 - 2 + static_cast<int>(rng_() % 5),
                    top | top >> (1 + rng_() % 63));
      default:
        return next();
    }
  }

  std::uint64_t raw() { return rng_(); }
  int power() {
    return bit() ? static_cast<int>(rng_() % 80) - 40 : static_cast<int>(rng_() % 70000) - 35000;
  }

 private:
  bool bit() { return rng_() & 1; }
  std::uint64_t few_bits() {
    std::uint64_t v = 0;
    for (int n = static_cast<int>(rng_() % 3); n >= 0; n--) v |= std::uint64_t(1) << (rng_() % 64);
    return v;
  }

  std::mt19937_64 rng_{20261231};
};

constexpr int rounds = 400000;

// The four operations and the comparisons on one pair; false, with a report, where the
// software differs from the x87 unit.
bool pair_agrees(long double a, long double b) {
  extended x = soft_of(a), y = soft_of(b);
  struct {
    const char* name;
    long double expected;
    extended got;
  } results[] = {
      {"+", a + b, x + y}, {"-", a - b, x - y}, {"*", a * b, x * y}, {"/", a / b, x / y}};
  bool agrees = true;
  for (const auto& r : results) {
    if (!same(r.expected, r.got)) {
      agrees = false;
      ADD_FAILURE() << hex(a) << " " << r.name << " " << hex(b) << ": x87 " << hex(r.expected)
                    << ", software " << hex(x87_of(r.got));
    }
  }
  // The short paths give the operator's bits or a value that is not finite, which they
  // must give for an operand that is not finite.
  extended shorts[] = {short_sum(x, y), short_difference(x, y), short_product(x, y)};
  for (int i = 0; i < 3; i++) {
    bool finite_operands = isfinite(x) && isfinite(y);
    if (isfinite(shorts[i]) && (!finite_operands || !same(results[i].expected, shorts[i]))) {
      agrees = false;
      ADD_FAILURE() << hex(a) << " short " << results[i].name << " " << hex(b) << ": x87 "
                    << hex(results[i].expected) << ", software " << hex(x87_of(shorts[i]));
    }
  }
  bool expected[] = {a == b, a != b, a<b, a <= b, a> b, a >= b};
  bool got[] = {x == y, x != y, x<y, x <= y, x> y, x >= y};
  if (std::memcmp(expected, got, sizeof got) != 0) {
    agrees = false;
    ADD_FAILURE() << "comparisons of " << hex(a) << " and " << hex(b);
  }
  return agrees;
}

TEST(SoftExt, ArithmeticAndComparisonsAsOnTheX87Unit) {
  operands gen;
  int failures = 0;
  for (int n = 0; n < rounds && failures < 10; n++) {
    long double a = gen.next();
    if (!pair_agrees(a, n % 8 == 0 ? a : gen.partner(a))) failures++;
    extended x = soft_of(a);
    if (std::isnan(a) != isnan(x) || std::isfinite(a) != isfinite(x)) {
      failures++;
      ADD_FAILURE() << "class of " << hex(a);
    }
  }
}

// The ends of every range and the special values, each with both signs: as fields and
// significands of the format.
constexpr std::uint64_t ones = ~std::uint64_t(0);
constexpr std::pair<int, std::uint64_t> edges[] = {{0, 0},
                                                   {0, 1},
                                                   {0, 2},
                                                   {0, 3},
                                                   {0, top - 1},
                                                   {0, top >> 1},  // zero, denormals
                                                   {1, top},
                                                   {1, ones},
                                                   {2, top},  // smallest normals
                                                   {16382, ones},
                                                   {16383, top},
                                                   {16383, top | 1},
                                                   {16383, ones},  // about 1
                                                   {16383 + 63, top},
                                                   {16383 - 64, top},  // 2^63, 2^-64
                                                   {0x7ffd, ones},
                                                   {0x7ffe, top},
                                                   {0x7ffe, ones},  // largest normals
                                                   {0x7fff, top},   // infinity
                                                   {0x7fff, top | top >> 1},
                                                   {0x7fff, top | top >> 1 | 5},
                                                   {0x7fff, ones},      // quiet NaNs
                                                   {0x7fff, top | 5}};  // signalling

TEST(SoftExt, TheShortPathsComputeNormalValuesAndZeros) {
  extended one_and_a_half = soft_of(1.5L), zero = soft_of(-0.0L), tiny = soft_of(0x1p-16400L);
  EXPECT_TRUE(same(3.75L, short_sum(one_and_a_half, soft_of(2.25L))));
  EXPECT_TRUE(same(0.0L, short_difference(one_and_a_half, one_and_a_half)));  // +0
  EXPECT_TRUE(same(-0.0L, short_sum(zero, zero)));
  EXPECT_TRUE(same(-0.0L, short_product(one_and_a_half, zero)));
  EXPECT_TRUE(same(3.375L, short_product(one_and_a_half, soft_of(2.25L))));
  EXPECT_FALSE(isfinite(short_sum(one_and_a_half, tiny)));  // a denormal: the full path
  EXPECT_FALSE(isfinite(short_product(soft_of(0x1p-16000L), soft_of(0x1p-1000L))));
}

TEST(SoftExt, EveryPairOfEdgeValuesAsOnTheX87Unit) {
  std::vector<long double> v;
  for (bool negative : {false, true})
    for (auto [field, significand] : edges) v.push_back(make(negative, field, significand));
  for (long double a : v) {
    for (long double b : v) pair_agrees(a, b);
    extended x = soft_of(a);
    EXPECT_EQ(bits(static_cast<float>(a)), bits(static_cast<float>(x))) << hex(a);
    EXPECT_EQ(bits(static_cast<double>(a)), bits(static_cast<double>(x))) << hex(a);
    for (int power : {-20000, -16445, -64, -1, 0, 1, 64, 16384, 40000})
      EXPECT_TRUE(same(std::ldexp(a, power), ldexp(x, power))) << hex(a) << " times 2^" << power;
  }
}

TEST(SoftExt, RoundingToFloatAndDoubleGivesTheBitsOfTheX87Unit) {
  operands gen;
  int failures = 0;
  for (int n = 0; n < rounds && failures < 10; n++) {
    long double a = gen.next();
    // Values near the ranges of float and double, with all 64 bits of significand.
    if (n % 3 == 1) a = std::ldexp(a, -exponent_of(a) + static_cast<int>(gen.raw() % 320) - 160);
    if (n % 3 == 2) a = std::ldexp(a, -exponent_of(a) + static_cast<int>(gen.raw() % 2200) - 1100);
    if (std::isnan(a) && n % 3 != 0) continue;
    extended x = soft_of(a);
    float f = static_cast<float>(a), g = static_cast<float>(x);
    double d = static_cast<double>(a), e = static_cast<double>(x);
    if (bits(f) != bits(g) || bits(d) != bits(e)) {
      failures++;
      ADD_FAILURE() << hex(a) << ": float " << std::hexfloat << f << " / " << g << ", double " << d
                    << " / " << e;
    }
    // The short rounding: the same bits, or a not-a-number, which it must not give for a
    // zero or a value from the smallest normal one up that rounds to a finite one.
    float short_f = common::soft::short_float(x);
    double short_d = common::soft::short_double(x);
    bool float_kept = a == 0 || (std::fabs(a) >= FLT_MIN && std::isfinite(f));
    bool double_kept = a == 0 || (std::fabs(a) >= DBL_MIN && std::isfinite(d));
    if ((std::isnan(short_f) ? float_kept : bits(short_f) != bits(f)) ||
        (std::isnan(short_d) ? double_kept : bits(short_d) != bits(d))) {
      failures++;
      ADD_FAILURE() << hex(a) << ": short float " << std::hexfloat << short_f << ", double "
                    << short_d;
    }
  }
}

// A float or a double of the given bits, read at run time: the x87 unit converts it, not
// the compiler.
template <class T, class Bits>
T of_bits(Bits b) {
  volatile Bits stored = b;
  Bits read = stored;
  T v;
  std::memcpy(&v, &read, sizeof v);
  return v;
}

// The ends of the float and double ranges and their special values, by their bits without
// the sign: zero, the smallest and the largest denormal, the smallest normal, 1, the
// largest finite value, the infinity, a quiet and a signalling not-a-number.
constexpr std::uint32_t float_edges[] = {0,          1,          0x007fffff, 0x00800000, 0x3f800000,
                                         0x7f7fffff, 0x7f800000, 0x7fc00001, 0x7f800001};
constexpr std::uint64_t double_edges[] = {0,
                                          1,
                                          0x000fffffffffffff,
                                          0x0010000000000000,
                                          0x3ff0000000000000,
                                          0x7fefffffffffffff,
                                          0x7ff0000000000000,
                                          0x7ff8000000000001,
                                          0x7ff0000000000001};

TEST(SoftExt, EdgeFloatsDoublesAndIntegersEnterAsOnTheX87Unit) {
  for (std::uint64_t sign : {0, 1}) {
    for (std::uint32_t b : float_edges) {
      float f = of_bits<float>(static_cast<std::uint32_t>(b | sign << 31));
      EXPECT_TRUE(same(static_cast<long double>(f), extended(f))) << std::hexfloat << f;
    }
    for (std::uint64_t b : double_edges) {
      double d = of_bits<double>(b | sign << 63);
      EXPECT_TRUE(same(static_cast<long double>(d), extended(d))) << std::hexfloat << d;
    }
  }
  for (int edge : {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    int i = of_bits<int>(edge);
    EXPECT_TRUE(same(static_cast<long double>(i), extended(i))) << i;
  }
}

TEST(SoftExt, FloatsDoublesAndIntegersEnterAsOnTheX87Unit) {
  operands gen;
  int failures = 0;
  for (int n = 0; n < rounds && failures < 10; n++) {
    std::uint64_t r = gen.raw();
    // Every class of float and double bits, signalling not-a-numbers among them.
    if (n % 4 == 1) r = (r & 0x807fffff) | (gen.raw() % 2 ? 0x7f800000 : 0);
    if (n % 4 == 2) r = (r & 0x800fffffffffffff) | (gen.raw() % 2 ? 0x7ff0000000000000 : 0);
    float f;
    double d;
    std::uint32_t low = static_cast<std::uint32_t>(r);
    std::memcpy(&f, &low, sizeof f);
    std::memcpy(&d, &r, sizeof d);
    int i = n % 2 ? static_cast<int>(low) : static_cast<int>(low % 70001) - 35000;
    if (n == 0) i = std::numeric_limits<int>::min();
    if (!same(static_cast<long double>(f), extended(f)) ||
        !same(static_cast<long double>(d), extended(d)) ||
        !same(static_cast<long double>(i), extended(i))) {
      failures++;
      ADD_FAILURE() << std::hexfloat << f << " " << d << " " << i;
    }
  }
}

TEST(SoftExt, TruncationAndScalingGiveTheResultsOfTheX87Unit) {
  operands gen;
  int failures = 0;
  for (int n = 0; n < rounds && failures < 10; n++) {
    long double a = gen.next();
    extended x = soft_of(a);
    int power = gen.power();
    if (!same(std::ldexp(a, power), ldexp(x, power))) {
      failures++;
      ADD_FAILURE() << hex(a) << " scaled by 2^" << power << ": x87 " << hex(std::ldexp(a, power))
                    << ", software " << hex(x87_of(ldexp(x, power)));
    }
    long double t = std::ldexp(a, -exponent_of(a) + static_cast<int>(gen.raw() % 34) - 2);
    if (std::isfinite(t) && std::fabs(t) < 2147483648.0L &&
        static_cast<int>(t) != static_cast<int>(soft_of(t))) {
      failures++;
      ADD_FAILURE() << hex(t) << " truncated: " << static_cast<int>(t) << " / "
                    << static_cast<int>(soft_of(t));
    }
  }
}

}  // namespace
