// The x87 extended format computed in software, for machines whose `long double` is not
// that format.
//
// A value is held exactly as the x87 unit holds it: a 64-bit significand with its integer
// bit written out, a 15-bit exponent biased by 16383, and a sign.  Every operation gives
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

namespace common::soft {

struct extended {
  std::uint64_t significand;    // the integer bit is bit 63
  std::uint16_t sign_exponent;  // the sign is bit 15, the biased exponent bits 0 to 14

  extended() = default;
  extended(float value);
  extended(double value);
  extended(int value);

  explicit operator float() const;
  explicit operator double() const;
  // Truncates toward zero; for values that fit an int.
  explicit operator int() const;
};

extended operator+(extended a, extended b);
extended operator-(extended a, extended b);
extended operator*(extended a, extended b);
extended operator/(extended a, extended b);

// Quiet comparisons: false, and != true, when either side is a not-a-number.
bool operator==(extended a, extended b);
bool operator<(extended a, extended b);
bool operator<=(extended a, extended b);
bool operator>(extended a, extended b);
bool operator>=(extended a, extended b);

inline bool isnan(extended value) {
  return (value.sign_exponent & 0x7fff) == 0x7fff && value.significand != std::uint64_t(1) << 63;
}
inline bool isfinite(extended value) { return (value.sign_exponent & 0x7fff) != 0x7fff; }
// value times 2 to the power `power`, rounded once where it leaves the normal range.
extended ldexp(extended value, int power);

namespace detail {

// Every float and double, by its bits.
extended from_float_bits(std::uint32_t bits);
extended from_double_bits(std::uint64_t bits);

}  // namespace detail

// A normal float or double enters by moving its significand, with the integer bit written
// out, and rebiasing its exponent, a zero by keeping its sign; the others go through the
// full conversion.  Written here, so that the common cases are built into the callers.
inline extended::extended(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t field = bits >> 23 & 0xff;
  if ((bits & 0x7fffffff) == 0) {
    significand = 0;
    sign_exponent = static_cast<std::uint16_t>(bits >> 16 & 0x8000);
    return;
  }
  if (field == 0 || field == 0xff) {
    *this = detail::from_float_bits(bits);
    return;
  }
  significand = (std::uint64_t(bits & 0x7fffff) | 0x800000) << 40;
  sign_exponent = static_cast<std::uint16_t>((bits >> 16 & 0x8000) | (field - 127 + 16383));
}

inline extended::extended(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  std::uint32_t field = bits >> 52 & 0x7ff;
  if (field == 0 || field == 0x7ff) {
    *this = detail::from_double_bits(bits);
    return;
  }
  significand = ((bits & ((std::uint64_t(1) << 52) - 1)) | std::uint64_t(1) << 52) << 11;
  sign_exponent = static_cast<std::uint16_t>((bits >> 48 & 0x8000) | (field - 1023 + 16383));
}

}  // namespace common::soft

#endif
