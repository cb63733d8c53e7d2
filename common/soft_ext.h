// SPDX-License-Identifier: MIT
// The x87 extended format computed in software, for machines whose `long double` is not
// that format.
//
// A value holds the fields of the x87 unit's format, each in a word of its own: a 64-bit
// significand with its integer bit written out, a 15-bit exponent biased by 16383, and a
// sign.  Every operation gives
// the bits that the x87 unit gives with rounding to nearest, ties to even, at full
// precision and with all exceptions masked:
//   - results below the smallest normal value are denormals, rounded once;
//   - a result beyond the largest finite value is an infinity;
//   - an invalid operation gives the x87 "indefinite", a negative quiet not-a-number;
//   - a not-a-number operand comes out quieted; of two, the quiet one, else the one
//     with the larger significand, else the positive one.
// Rounding to float and to double is one rounding from the exact value, with denormals.
// The operators and conversions stand for those of `long double`, so that the rule of
// real.cpp reads the same over both.
#ifndef COMMON_SOFT_EXT_H
#define COMMON_SOFT_EXT_H

#include <bit>
#include <cstdint>

#include "common/bit_cast.h"

// The operations below are built into every caller: a call would cost as much as the
// common case itself.
#define COMMON_SOFT_INLINE [[gnu::always_inline]] inline
// The same for a lambda, whose call operator takes the attribute in this place.
#define COMMON_SOFT_LAMBDA __attribute__((always_inline))

namespace common::soft {

struct extended {
  std::uint64_t significand;  // the integer bit is bit 63
  std::uint32_t exponent;     // biased: 0 for zeros and denormals, 0x7fff for infinities and NaNs
  std::uint32_t sign;         // 0x8000, bit 15 of the x87 unit's word, when negative; else 0

  extended() = default;
  extended(float value);
  extended(double value);
  extended(int value);

  explicit operator float() const;
  explicit operator double() const;
  // Truncates toward zero; for values that fit an int.
  explicit operator int() const;
};

namespace detail {

// A binary format: the bits of its significand (the integer bit included) and of its
// exponent.  In a float or a double the integer bit is not stored.
struct format {
  int precision;
  int exponent_bits;

  constexpr int max_exponent() const { return (1 << (exponent_bits - 1)) - 1; }  // also the bias
  constexpr int min_exponent() const { return 1 - max_exponent(); }
  constexpr int stored() const { return precision - 1; }
  constexpr int width() const { return precision + exponent_bits; }
  // The exponent field of infinities and not-a-numbers: all ones.
  constexpr unsigned max_field() const { return (1u << exponent_bits) - 1; }
};

inline constexpr format x87{64, 15};
inline constexpr format binary64{53, 11};
inline constexpr format binary32{24, 8};

// The fields of the format, for the inline paths here and the full operations of
// soft_ext.cpp alike.
constexpr std::uint16_t sign_bit = 0x8000;
constexpr std::uint16_t max_field = x87.max_field();
constexpr int bias = x87.max_exponent();  // the biased exponent of 1
constexpr std::uint64_t integer_bit = std::uint64_t(1) << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t(1) << 62;

COMMON_SOFT_INLINE unsigned field(extended v) { return v.exponent; }
// True for the field of a normal value: neither zero, a denormal, an infinity nor a
// not-a-number.
COMMON_SOFT_INLINE bool normal_field(unsigned field) { return field - 1 < max_field - 1u; }
COMMON_SOFT_INLINE bool is_zero(extended v) { return field(v) == 0 && v.significand == 0; }

COMMON_SOFT_INLINE constexpr extended make(unsigned sign, unsigned exponent,
                                           std::uint64_t significand) {
  extended v;
  v.significand = significand;
  v.exponent = exponent;
  v.sign = sign;
  return v;
}

// The value with its sign turned over.
COMMON_SOFT_INLINE extended negated(extended v) {
  return make(v.sign ^ sign_bit, v.exponent, v.significand);
}

// Whether a significand `kept`, with the bits below its last place in `rest` (the first of
// them at bit 63), rounds up to nearest with ties to even: rest is half or more, and more
// than half (a bit set below its top one) or kept odd.  Every rounding of the format, and
// to float and double, is decided here.
COMMON_SOFT_INLINE bool rounds_up(std::uint64_t kept, std::uint64_t rest) {
  return (rest & integer_bit) != 0 && ((rest << 1) | (kept & 1)) != 0;
}

}  // namespace detail

// Written below: most operands and results are normal values, which take a short path on
// 64-bit words built into the callers; the others go to the full operations of
// soft_ext.cpp.  Those depend on their operands' values alone (gnu::const), so that a
// caller keeps its variables in registers across them.
inline extended operator+(extended a, extended b);
inline extended operator-(extended a, extended b);
inline extended operator*(extended a, extended b);
[[gnu::const]] extended operator/(extended a, extended b);

// Quiet comparisons: false, and != true, when either side is a not-a-number.
[[gnu::const]] bool operator==(extended a, extended b);
inline bool operator<(extended a, extended b);
inline bool operator<=(extended a, extended b);
inline bool operator>(extended a, extended b);
inline bool operator>=(extended a, extended b);

COMMON_SOFT_INLINE bool isnan(extended value) {
  return value.exponent == detail::max_field && value.significand != detail::integer_bit;
}
COMMON_SOFT_INLINE bool isfinite(extended value) { return value.exponent != detail::max_field; }
// value times 2 to the power `power`, rounded once where it leaves the normal range.
inline extended ldexp(extended value, int power);

namespace detail {

// Every float and double, by its bits.
[[gnu::const]] extended from_float_bits(std::uint32_t bits);
[[gnu::const]] extended from_double_bits(std::uint64_t bits);

// The full operations and conversions, for every operand.
[[gnu::const]] extended add(extended a, extended b);
[[gnu::const]] extended subtract(extended a, extended b);
[[gnu::const]] extended multiply(extended a, extended b);
[[gnu::const]] extended scale(extended value, int power);
[[gnu::const]] std::uint32_t float_bits(extended value);
[[gnu::const]] std::uint64_t double_bits(extended value);
[[gnu::const]] bool less(extended a, extended b);
[[gnu::const]] bool less_equal(extended a, extended b);

// A result of the normal range: kept (with its top bit set) and rest, rounded at the
// last place of kept; a biased exponent outside 1 to 0x7ffe, before or after the
// rounding, goes to `other`, which computes the result in full.
template <class Other>
COMMON_SOFT_INLINE extended rounded(unsigned sign, int biased, std::uint64_t kept,
                                    std::uint64_t rest, Other other) {
  if (!normal_field(static_cast<unsigned>(biased))) return other();
  if (rounds_up(kept, rest) && ++kept == 0) {  // the carry makes the next power of two
    kept = integer_bit;
    if (++biased == max_field) return other();
  }
  return make(sign, static_cast<unsigned>(biased), kept);
}

// Of two values that are not not-a-numbers, whether a is the smaller in magnitude: by field,
// then by significand.
COMMON_SOFT_INLINE bool smaller_magnitude(extended a, extended b) {
  return field(a) < field(b) || (field(a) == field(b) && a.significand < b.significand);
}

// The sum of two normal values, or other(a, b) where it takes the full sum.  Ordered by
// magnitude, the smaller b is aligned exactly in two words when the exponents are less
// than 64 apart: hi in the units of a's last place and lo below them.  Of one sign, a
// carry out of the top moves the sum one place to the right (lo is even then, as hi fills
// at most 63 bits); of two signs, the difference a - (hi, lo) is exact in two words and
// moves left until its top bit is set, and is +0 when it is 0 in both.
template <class Other>
COMMON_SOFT_INLINE extended add_normal(extended a, extended b, Other other) {
  unsigned fa = field(a), fb = field(b);
  if (smaller_magnitude(a, b)) {
    extended c = a;
    a = b;
    b = c;
    fa = field(a);
    fb = field(b);
  }
  unsigned apart = fa - fb;
  if (apart >= 64) return other(a, b);
  std::uint64_t hi = b.significand >> apart;
  std::uint64_t lo = (b.significand << 1) << (63 - apart);  // 0 when apart is 0
  unsigned sign = a.sign;
  auto full = [&]() COMMON_SOFT_LAMBDA { return other(a, b); };
  if (a.sign == b.sign) {
    std::uint64_t kept = a.significand + hi;
    if (kept >= hi) return rounded(sign, static_cast<int>(fa), kept, lo, full);
    return rounded(sign, static_cast<int>(fa) + 1, kept >> 1 | integer_bit, kept << 63 | lo >> 1,
                   full);
  }
  std::uint64_t rest = 0 - lo;
  std::uint64_t kept = a.significand - hi - (lo != 0);
  if (kept == 0) return lo == 0 ? make(0, 0, 0) : full();  // a zero, or a large cancellation
  int shift = std::countl_zero(kept);
  if (shift != 0) {
    kept = kept << shift | rest >> (64 - shift);
    rest <<= shift;
  }
  return rounded(sign, static_cast<int>(fa) - shift, kept, rest, full);
}

// The bits of a value rounded once to a float or a double, or of the full rounding: a
// normal value whose rounding is normal in the format too has its significand rounded at
// bit 63 - stored; a carry out of the significand adds one to the exponent above it.
template <format f, class Bits, class Full>
COMMON_SOFT_INLINE Bits binary_bits(extended v, Full full) {
  constexpr int stored = f.stored();
  int e = static_cast<int>(field(v)) - bias;
  if (e >= f.min_exponent() && e <= f.max_exponent() && (v.significand & integer_bit) != 0) {
    std::uint64_t kept = v.significand >> (63 - stored);
    std::uint64_t rest = v.significand << (stored + 1);
    kept += rounds_up(kept, rest);
    std::uint64_t result = (static_cast<std::uint64_t>(e + f.max_exponent() - 1) << stored) + kept;
    if ((result >> stored) != f.max_field())
      return static_cast<Bits>(result | std::uint64_t(v.sign) << (f.width() - 16));
  }
  return full(v);
}

// A float or a double by its bits: a normal one enters by moving its significand up to
// bit 63, where the integer bit is written in, and rebiasing its exponent; a zero keeps
// its sign; the others go through the full conversion.
template <format f, class Bits>
COMMON_SOFT_INLINE extended entered(Bits bits, extended (*full)(Bits)) {
  constexpr int stored = f.stored();
  unsigned exponent = static_cast<unsigned>(bits >> stored) & f.max_field();
  unsigned sign = static_cast<unsigned>(bits >> (f.width() - 16)) & sign_bit;
  if (exponent - 1 < f.max_field() - 1)
    return make(sign, exponent - f.max_exponent() + bias,
                std::uint64_t(bits) << (63 - stored) | integer_bit);
  if (static_cast<Bits>(bits << 1) == 0) return make(sign, 0, 0);
  return full(bits);
}

// The sum of normal values and zeros, or other(a, b) where it takes the full sum: a normal
// value plus a zero is the normal value, and two zeros make +0 unless both are -0.
template <class Other>
COMMON_SOFT_INLINE extended sum_of(extended a, extended b, Other other) {
  unsigned fa = field(a), fb = field(b);
  if (normal_field(fa)) {
    if (normal_field(fb)) return add_normal(a, b, other);
    if (is_zero(b)) return a;
  } else if (normal_field(fb)) {
    if (is_zero(a)) return b;
  } else if (is_zero(a) && is_zero(b)) {
    return make(a.sign & b.sign, 0, 0);
  }
  return other(a, b);
}

// The product of normal values and zeros, or other(a, b) where it takes the full product.
// The product of two normal values is exact in two words, from bit 126 or 127 up; a zero
// times a finite value is a zero.
template <class Other>
COMMON_SOFT_INLINE extended product_of(extended a, extended b, Other other) {
  unsigned fa = field(a), fb = field(b);
  unsigned sign = a.sign ^ b.sign;
  if (normal_field(fa) && normal_field(fb)) {
    unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
    std::uint64_t kept = static_cast<std::uint64_t>(product >> 64);
    std::uint64_t rest = static_cast<std::uint64_t>(product);
    int biased = static_cast<int>(fa + fb) - bias + 1;
    if ((kept & integer_bit) == 0) {
      kept = kept << 1 | rest >> 63;
      rest <<= 1;
      biased--;
    }
    return rounded(sign, biased, kept, rest, [&]() COMMON_SOFT_LAMBDA { return other(a, b); });
  }
  if ((is_zero(a) && fb != max_field) || (is_zero(b) && fa != max_field)) return make(sign, 0, 0);
  return other(a, b);
}

// The full operations as the operators take them, and what the short paths give instead:
// a value whose exponent field is all ones, which no finite value has.
struct full_sum {
  COMMON_SOFT_INLINE extended operator()(extended a, extended b) const { return add(a, b); }
};
struct full_product {
  COMMON_SOFT_INLINE extended operator()(extended a, extended b) const { return multiply(a, b); }
};
struct unfinished {
  COMMON_SOFT_INLINE extended operator()(extended, extended) const { return make(0, max_field, 0); }
};

}  // namespace detail

COMMON_SOFT_INLINE extended operator+(extended a, extended b) {
  return detail::sum_of(a, b, detail::full_sum());
}

// a - b is a + (-b), signed zeros and infinities included, for every b but a not-a-number,
// which keeps its own sign in a difference.
COMMON_SOFT_INLINE extended operator-(extended a, extended b) {
  if (isnan(b)) return detail::subtract(a, b);
  return a + detail::negated(b);
}

COMMON_SOFT_INLINE extended operator*(extended a, extended b) {
  return detail::product_of(a, b, detail::full_product());
}

// The short paths alone, for code that looks at its result only once: the sum, difference
// and product of normal values and zeros, the same bits as the operators give, and for
// anything else a value that is not finite, as every later short path keeps it, and that
// the caller computes again in full.
COMMON_SOFT_INLINE extended short_sum(extended a, extended b) {
  return detail::sum_of(a, b, detail::unfinished());
}
COMMON_SOFT_INLINE extended short_difference(extended a, extended b) {
  return short_sum(a, detail::negated(b));
}
COMMON_SOFT_INLINE extended short_product(extended a, extended b) {
  return detail::product_of(a, b, detail::unfinished());
}

COMMON_SOFT_INLINE extended::operator float() const {
  return bit_cast<float>(
      detail::binary_bits<detail::binary32, std::uint32_t>(*this, detail::float_bits));
}

COMMON_SOFT_INLINE extended::operator double() const {
  return bit_cast<double>(
      detail::binary_bits<detail::binary64, std::uint64_t>(*this, detail::double_bits));
}

namespace detail {

// A value rounded on the short path alone: a normal value whose rounding is normal, or a
// zero; a not-a-number for anything else, which the caller rounds again in full.
template <format f, class Bits>
COMMON_SOFT_INLINE Bits short_binary_bits(extended v) {
  return binary_bits<f, Bits>(v, [](extended v) COMMON_SOFT_LAMBDA {
    if (is_zero(v)) return static_cast<Bits>(Bits(v.sign) << (f.width() - 16));
    return static_cast<Bits>(Bits(f.max_field()) << f.stored() | Bits(1) << (f.stored() - 1));
  });
}

}  // namespace detail

// Rounding to float and to double on the short path, for code that looks at the result
// once, as the short operations below are.
COMMON_SOFT_INLINE float short_float(extended v) {
  return bit_cast<float>(detail::short_binary_bits<detail::binary32, std::uint32_t>(v));
}
COMMON_SOFT_INLINE double short_double(extended v) {
  return bit_cast<double>(detail::short_binary_bits<detail::binary64, std::uint64_t>(v));
}

namespace detail {

// The order of two values that are neither not-a-numbers nor both zeros: by sign, then by
// magnitude.
COMMON_SOFT_INLINE bool signed_less(extended a, extended b) {
  bool negative = a.sign != 0;
  if (a.sign != b.sign) return negative;
  return negative ? smaller_magnitude(b, a) : smaller_magnitude(a, b);
}

COMMON_SOFT_INLINE bool both_normal(extended a, extended b) {
  return normal_field(field(a)) && normal_field(field(b));
}

}  // namespace detail

COMMON_SOFT_INLINE bool operator<(extended a, extended b) {
  return detail::both_normal(a, b) ? detail::signed_less(a, b) : detail::less(a, b);
}
COMMON_SOFT_INLINE bool operator<=(extended a, extended b) {
  return detail::both_normal(a, b) ? !detail::signed_less(b, a) : detail::less_equal(a, b);
}
COMMON_SOFT_INLINE bool operator>(extended a, extended b) { return b < a; }
COMMON_SOFT_INLINE bool operator>=(extended a, extended b) { return b <= a; }

COMMON_SOFT_INLINE extended ldexp(extended value, int power) {
  unsigned f = detail::field(value);
  if (detail::normal_field(f) && power > -0x8000 && power < 0x8000) {
    int biased = static_cast<int>(f) + power;
    if (biased >= 1 && biased < detail::max_field)
      return detail::make(value.sign, static_cast<unsigned>(biased), value.significand);
  }
  return detail::scale(value, power);
}

COMMON_SOFT_INLINE extended::extended(float value) {
  *this =
      detail::entered<detail::binary32>(bit_cast<std::uint32_t>(value), detail::from_float_bits);
}

COMMON_SOFT_INLINE extended::extended(double value) {
  *this =
      detail::entered<detail::binary64>(bit_cast<std::uint64_t>(value), detail::from_double_bits);
}

// An integer enters exactly, its top bit moved to bit 63; 0 is +0.  Without a branch, so
// that the same integer entered again is the same computation to the compiler.
COMMON_SOFT_INLINE extended::extended(int value) {
  std::uint64_t magnitude = value < 0
                                ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                : static_cast<std::uint64_t>(value);
  int shift = std::countl_zero(magnitude | 1);
  unsigned exponent = magnitude == 0 ? 0 : static_cast<unsigned>(63 - shift + detail::bias);
  *this = detail::make(value < 0 ? detail::sign_bit : 0, exponent, magnitude << shift);
}

}  // namespace common::soft

#endif
