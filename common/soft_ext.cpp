// SPDX-License-Identifier: MIT
// The x87 extended format in software: unpack, compute exactly or with a sticky bit, and
// round once.
#include "common/soft_ext.h"

#include <algorithm>
#include <bit>

namespace common::soft {

// The constants and helpers of the inline paths, and their rounding.
using namespace detail;

namespace {

using u128 = unsigned __int128;

unsigned sign(bool negative) { return negative ? sign_bit : 0; }
bool negative(extended v) { return v.sign != 0; }
bool is_infinite(extended v) { return field(v) == max_field && v.significand == integer_bit; }

extended zero(bool negative) { return make(sign(negative), 0, 0); }
extended infinity(bool negative) { return make(sign(negative), max_field, integer_bit); }
// What the x87 unit gives for an invalid operation.
constexpr extended indefinite = make(sign_bit, max_field, integer_bit | quiet_bit);

// A finite nonzero value: significand times 2^(exponent - 63), the significand with its
// top bit set.
struct unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

unpacked unpack(extended v) {
  if (field(v) != 0) return {negative(v), static_cast<int>(field(v)) - bias, v.significand};
  int shift = std::countl_zero(v.significand);  // a denormal
  return {negative(v), x87.min_exponent() - shift, v.significand << shift};
}

// A value rounded to a format: kept times 2^quantum, or an infinity on overflow.
struct rounding {
  std::uint64_t kept;
  int quantum;
  bool overflow;
};

// Rounds significand times 2^(exponent - 127), whose significand has its top bit set, to
// nearest with ties to even, below the smallest normal value on the grid of the denormals.
// The bits dropped are moved up to the top of rest; of them the first 64 and a sticky bit
// for the others decide the rounding.
rounding round(const format& f, int exponent, u128 significand) {
  int quantum = std::max(exponent, f.min_exponent()) - (f.precision - 1);
  int drop = quantum - (exponent - 127);       // at least 64
  if (drop > 128) return {0, quantum, false};  // below half the smallest denormal
  u128 kept = drop < 128 ? significand >> drop : 0;
  u128 rest = significand << (128 - drop);
  std::uint64_t rest_top = static_cast<std::uint64_t>(rest >> 64);
  kept += rounds_up(static_cast<std::uint64_t>(kept),
                    rest_top | (static_cast<std::uint64_t>(rest) != 0));
  if (kept == u128(1) << f.precision) {
    kept >>= 1;
    quantum++;
  }
  return {static_cast<std::uint64_t>(kept), quantum, quantum + f.precision - 1 > f.max_exponent()};
}

// A result that is not a normal value, or whose rounding leaves the normal range: rounded
// on the grid of the denormals, or an infinity.
[[gnu::noinline]] extended pack_other(bool negative, int exponent, u128 significand) {
  rounding r = round(x87, exponent, significand);
  if (r.overflow) return infinity(negative);
  if ((r.kept & integer_bit) == 0) return make(sign(negative), 0, r.kept);  // a denormal or zero
  return make(sign(negative), static_cast<unsigned>(r.quantum + 63 + bias), r.kept);
}

// Rounds significand times 2^(exponent - 127), whose significand has its top bit set, to
// the format.  Most results are normal: rounded at bit 64 as the inline paths round.
inline extended pack(bool negative, int exponent, u128 significand) {
  return rounded(sign(negative), exponent + bias, static_cast<std::uint64_t>(significand >> 64),
                 static_cast<std::uint64_t>(significand),
                 [&] { return pack_other(negative, exponent, significand); });
}

// The bits of a value rounded once to a float or a double; a not-a-number keeps its sign
// and the top of its payload, and is quiet, as the x87 unit stores it.
std::uint64_t to_binary(const format& f, extended v) {
  std::uint64_t sign = std::uint64_t(negative(v)) << (f.width() - 1);
  std::uint64_t all_ones = std::uint64_t(f.max_field()) << f.stored();
  std::uint64_t fraction_mask = (std::uint64_t(1) << f.stored()) - 1;
  if (isnan(v)) {
    std::uint64_t payload = (v.significand & ~integer_bit) >> (64 - f.precision);
    return sign | all_ones | std::uint64_t(1) << (f.stored() - 1) | payload;
  }
  if (is_infinite(v)) return sign | all_ones;
  if (is_zero(v)) return sign;
  unpacked u = unpack(v);
  rounding r = round(f, u.exponent, u128(u.significand) << 64);
  if (r.overflow) return sign | all_ones;
  if ((r.kept >> f.stored()) == 0) return sign | r.kept;  // a denormal or zero
  std::uint64_t biased = static_cast<std::uint64_t>(r.quantum + f.stored() + f.max_exponent());
  return sign | biased << f.stored() | (r.kept & fraction_mask);
}

// A float or a double given by its bits, exactly; a not-a-number keeps its sign and its
// payload, and is quieted, as the x87 unit loads it.
extended from_binary(const format& f, std::uint64_t bits) {
  bool neg = (bits >> (f.width() - 1)) & 1;
  int exponent_field = static_cast<int>((bits >> f.stored()) & f.max_field());
  std::uint64_t fraction = bits & ((std::uint64_t(1) << f.stored()) - 1);
  if (exponent_field == static_cast<int>(f.max_field())) {
    if (fraction == 0) return infinity(neg);
    return make(sign(neg), max_field, integer_bit | quiet_bit | fraction << (64 - f.precision));
  }
  if (exponent_field == 0 && fraction == 0) return zero(neg);
  // m times 2^exponent
  std::uint64_t m = exponent_field == 0 ? fraction : fraction | std::uint64_t(1) << f.stored();
  int exponent =
      (exponent_field == 0 ? f.min_exponent() : exponent_field - f.max_exponent()) - f.stored();
  int top = 63 - std::countl_zero(m);
  return pack(neg, exponent + top, u128(m) << (127 - top));
}

// The not-a-number that an operation on a not-a-number gives.
extended propagate(extended a, extended b) {
  extended nan = isnan(a) ? a : b;
  if (isnan(a) && isnan(b)) {
    bool quiet_a = (a.significand & quiet_bit) != 0, quiet_b = (b.significand & quiet_bit) != 0;
    if (quiet_a != quiet_b) {
      nan = quiet_a ? a : b;  // a quiet one over a signalling one
    } else if (a.significand != b.significand) {
      nan = a.significand > b.significand ? a : b;
    } else {
      nan = negative(a) ? b : a;
    }
  }
  nan.significand |= quiet_bit;
  return nan;
}

// Right shift that keeps a trace of the bits shifted out in the lowest bit.
u128 shift_sticky(u128 v, int shift) {
  if (shift == 0) return v;
  if (shift >= 128) return v != 0;
  return (v >> shift) | u128((v & ((u128(1) << shift) - 1)) != 0);
}

int leading_zeros(u128 v) {
  std::uint64_t high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

extended sum(extended a, extended b) {
  if (isnan(a) || isnan(b)) return propagate(a, b);
  if (is_infinite(a)) return is_infinite(b) && a.sign != b.sign ? indefinite : a;
  if (is_infinite(b)) return b;
  if (is_zero(a) && is_zero(b)) return zero(negative(a) && negative(b));
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  if (smaller_magnitude(a, b)) std::swap(a, b);
  unpacked x = unpack(a), y = unpack(b);
  // Both at bits 126 to 63 before the smaller is aligned: room for a carry and for the
  // guard bits of the rounding.
  u128 big = u128(x.significand) << 63;
  u128 small = shift_sticky(u128(y.significand) << 63, x.exponent - y.exponent);
  u128 sum = x.negative == y.negative ? big + small : big - small;
  if (sum == 0) return zero(false);
  int shift = leading_zeros(sum);
  return pack(x.negative, x.exponent + 1 - shift, sum << shift);
}

}  // namespace

extended detail::from_float_bits(std::uint32_t bits) { return from_binary(binary32, bits); }

extended detail::from_double_bits(std::uint64_t bits) { return from_binary(binary64, bits); }

std::uint32_t detail::float_bits(extended value) {
  return static_cast<std::uint32_t>(to_binary(binary32, value));
}

std::uint64_t detail::double_bits(extended value) { return to_binary(binary64, value); }

extended::operator int() const {
  if (!isfinite(*this)) return INT32_MIN;  // the x87 unit's integer indefinite
  if (is_zero(*this)) return 0;
  unpacked u = unpack(*this);
  if (u.exponent < 0) return 0;
  if (u.exponent > 30) return INT32_MIN;
  std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  return static_cast<int>(u.negative ? -static_cast<std::int64_t>(magnitude)
                                     : static_cast<std::int64_t>(magnitude));
}

extended detail::add(extended a, extended b) { return sum(a, b); }

extended detail::subtract(extended a, extended b) {
  if (isnan(b)) return propagate(a, b);
  return sum(a, negated(b));
}

extended detail::multiply(extended a, extended b) {
  bool neg = negative(a) != negative(b);
  if (isnan(a) || isnan(b)) return propagate(a, b);
  if (is_infinite(a) || is_infinite(b))
    return is_zero(a) || is_zero(b) ? indefinite : infinity(neg);
  if (is_zero(a) || is_zero(b)) return zero(neg);
  unpacked x = unpack(a), y = unpack(b);
  u128 product = u128(x.significand) * y.significand;  // exact, from 2^126 up
  if (product >> 127 != 0) return pack(neg, x.exponent + y.exponent + 1, product);
  return pack(neg, x.exponent + y.exponent, product << 1);
}

extended operator/(extended a, extended b) {
  if (isnan(a) || isnan(b)) return propagate(a, b);
  bool neg = negative(a) != negative(b);
  if (is_infinite(a)) return is_infinite(b) ? indefinite : infinity(neg);
  if (is_infinite(b)) return zero(neg);
  if (is_zero(b)) return is_zero(a) ? indefinite : infinity(neg);
  if (is_zero(a)) return zero(neg);
  unpacked x = unpack(a), y = unpack(b);
  // Two 64-bit digits of the quotient, the first with its top bit set, and a sticky bit
  // for the remainder.
  bool smaller = x.significand < y.significand;
  u128 dividend = u128(x.significand) << (smaller ? 64 : 63);
  u128 high = dividend / y.significand;
  u128 rest = dividend % y.significand;
  u128 low = (rest << 64) / y.significand;
  rest = (rest << 64) % y.significand;
  u128 quotient = high << 64 | low | u128(rest != 0);
  return pack(neg, x.exponent - y.exponent - (smaller ? 1 : 0), quotient);
}

bool operator==(extended a, extended b) {
  if (isnan(a) || isnan(b)) return false;
  if (is_zero(a) && is_zero(b)) return true;
  return a.sign == b.sign && a.exponent == b.exponent && a.significand == b.significand;
}

bool detail::less(extended a, extended b) {
  if (isnan(a) || isnan(b) || a == b) return false;
  return signed_less(a, b);
}

bool detail::less_equal(extended a, extended b) { return less(a, b) || a == b; }

extended detail::scale(extended value, int power) {
  if (isnan(value)) return propagate(value, value);
  if (is_infinite(value) || is_zero(value)) return value;
  unpacked u = unpack(value);
  power = std::clamp(power, -100000, 100000);  // beyond either end of the range, or exact
  return pack(u.negative, u.exponent + power, u128(u.significand) << 64);
}

}  // namespace common::soft
