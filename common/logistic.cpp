// SPDX-License-Identifier: MIT
// The exponential and the logistic function, written once over the extended format so
// that every machine computes the same bits.
#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/bit_cast.h"
#include "common/real.h"
#include "common/terminal.h"

namespace common {

namespace {

// The coefficients 1/n! of the Taylor series of e^r, each rounded once to the extended
// format (every n! up to 20! is an exact double).  The tables of the exponential are made
// at its first call, so that nothing of them runs before main.
const ext_value* inverse_factorials() {
  static const ext_value table[] = {
      ext_value(1.0),
      ext_value(1.0),
      ext_value(1.0) / ext_value(2.0),
      ext_value(1.0) / ext_value(6.0),
      ext_value(1.0) / ext_value(24.0),
      ext_value(1.0) / ext_value(120.0),
      ext_value(1.0) / ext_value(720.0),
      ext_value(1.0) / ext_value(5040.0),
      ext_value(1.0) / ext_value(40320.0),
      ext_value(1.0) / ext_value(362880.0),
      ext_value(1.0) / ext_value(3628800.0),
      ext_value(1.0) / ext_value(39916800.0),
      ext_value(1.0) / ext_value(479001600.0),
      ext_value(1.0) / ext_value(6227020800.0),
      ext_value(1.0) / ext_value(87178291200.0),
      ext_value(1.0) / ext_value(1307674368000.0),
      ext_value(1.0) / ext_value(20922789888000.0),
      ext_value(1.0) / ext_value(355687428096000.0),
      ext_value(1.0) / ext_value(6402373705728000.0),
      ext_value(1.0) / ext_value(121645100408832000.0),
      ext_value(1.0) / ext_value(2432902008176640000.0),
  };
  return table;
}

// The Taylor series of e^r up to the term of r^degree, from the innermost term out:
// 1 + r (1 + r (1/2 + r (1/6 + ...))).  For |r| below 1 no operation of it can fault, so
// it works on the values of the format without the checks of ext.
ext_value taylor(ext_value r, int degree) {
  const ext_value* c = inverse_factorials();
  ext_value p = c[degree];
  for (int n = degree - 1; n >= 0; n--) p = p * r + c[n];
  return p;
}

// ln 2 / 32 split in two doubles: ln2_32_hi holds the first 44 bits, so that k times it is
// exact in the 64-bit significand for every |k| < 2^16, and the two together are ln 2 / 32
// to about 97 bits.
constexpr double ln2_32_hi = 0x1.62e42fefa38p-6;
constexpr double ln2_32_lo = 0x1.ef35793c7673p-50;
constexpr double inverse_ln2_32 = 46.16624130844683;  // 32 / ln 2, near enough for k

// 2^(j/32) for j = 0 to 31, from the series (whose first term left out, for an argument
// below 0.7, is below 2^-76 of the sum).
ext_value power_of_two_32nds(int j) {
  return taylor(ext_value(j) * ext_value(ln2_32_hi) + ext_value(j) * ext_value(ln2_32_lo), 20);
}

template <std::size_t... j>
std::array<ext_value, sizeof...(j)> table_of_powers(std::index_sequence<j...>) {
  return {power_of_two_32nds(j)...};
}
const std::array<ext_value, 32>& two_to_the() {
  static const std::array<ext_value, 32> table = table_of_powers(std::make_index_sequence<32>());
  return table;
}

// The series of e^r for |r| <= ln 2 / 64, which stops at r^8: the first term left out is
// below 2^-76 of the sum.  Its terms are gathered in pairs and in fours,
//   (1 + r + r^2 (1/2 + r/6)) + r^4 ((1/24 + r/120) + r^2 (1/720 + r/5040) + r^4/8!),
// so that most of the products and sums do not wait on one another, where the x87 unit
// can overlap them; in Horner's form every one waits on the one before.
ext_value reduced_series(ext_value r) {
  const ext_value* c = inverse_factorials();
  ext_value r2 = r * r;
  ext_value r4 = r2 * r2;
  ext_value low = (c[0] + c[1] * r) + r2 * (c[2] + c[3] * r);
  ext_value high = (c[4] + c[5] * r) + r2 * (c[6] + c[7] * r) + r4 * c[8];
  return low + r4 * high;
}

}  // namespace

ext exp(double t) {
  if (ext(t) >= 709.7822265625) {
    write_error("exp: OVERFLOW error\n");
    return 1.7976931348623157e308;
  }
  if (ext(t) <= -708.39599609375) return 0.0;

  // t = (32 m + j) ln 2 / 32 + r with 0 <= j < 32 and |r| <= ln 2 / 64, so that
  // e^t = 2^m 2^(j/32) e^r.  k is t * 32 / ln 2 rounded to a nearby integer (any rounding
  // that the doubles give the same on every machine will do); k * ln2_32_hi and the
  // difference from t are exact.  Within the two bounds every value below is finite and
  // far inside the range of the format, so no operation can fault: they work on the
  // values of the format without the checks of ext.
  double scaled = t * inverse_ln2_32;
  int k = static_cast<int>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
  int j = k & 31;
  int m = (k - j) / 32;
  ext_value r =
      ext_value(t) - ext_value(k) * ext_value(ln2_32_hi) - ext_value(k) * ext_value(ln2_32_lo);
  return scale2(ext::of(two_to_the()[j] * reduced_series(r)), m);
}

float detail::reference_sig(float x) {
  double t = -static_cast<double>(x);  // exact
  ext e = exp(t);
  ext s = e + 1.0;
  ext q = ext(1.0) / s;
  float y = to_float(q);
  return y;
}

namespace {

// The fast path computes in double precision with plain IEEE operations written out in
// order: every operation of a double rounds to double (no wider evaluation, and no a*b+c
// fused into one rounding: the build has -ffp-contract=off), so that the x87 build, the
// software format's and every other machine give the same bits.  u below is 2^-53, half
// the last place of 1.
static_assert(FLT_EVAL_METHOD == 0, "double operations must round to double");

// ln 2 / 32 split in two doubles: double_ln2_32_hi holds the first 38 bits, so that k times
// it is exact for every |k| < 2^15; the two together are ln 2 / 32 to about 2^-92.
constexpr double double_ln2_32_hi = 0x1.62e42fefa0000p-6;
constexpr double double_ln2_32_lo = 0x1.cf79abc9e3b3ap-45;

// 2^(j/32) for j = 0 to 31, each the nearest double (from 80-digit decimal arithmetic).
constexpr double double_two_to_the[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

// e^y for -708.39599609375 < y <= 0, within 3.1 u of its value, never a denormal.
//
// y = (32 m + j) ln 2 / 32 + r as in exp, with k = 32 m + j from -32704 to 0 and
// |r| <= 0.5000000001 ln 2 / 32 < 0.010831.  k times the high part is exact, and so is y
// less it (the two lie within a factor 2 of each other, or k is 0); r is then good to
// 0.011 u of itself.  The series stops at r^6: the first term left out, with all after
// it, is below 2^-57.9 of the sum.  Its Horner form rounds last in 1 + r (...), at most
// u, and the rounding of every inner step reaches the sum multiplied by r, below 0.023 u
// in all.  The table entry adds u and its product u: 3.1 u with the terms left out.  At
// k = -32704, r > 0.0004, so the result is at least 2^-1022, and 2^m (m >= -1022) scales
// it exactly.
double double_exp(double y) {
  double scaled = y * inverse_ln2_32;
  int k = static_cast<int>(scaled - 0.5);  // the nearest integer, a half away from 0
  int j = k & 31;
  int m = (k - j) / 32;
  double r = (y - k * double_ln2_32_hi) - k * double_ln2_32_lo;
  constexpr double c2 = 1.0 / 2, c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720;
  double p = 1 + r * (1 + r * (c2 + r * (c3 + r * (c4 + r * (c5 + r * c6)))));
  double power = bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52);
  return double_two_to_the[j] * p * power;
}

// How far, relative to it, the fast path's value may lie from the reference's value
// before either is rounded to float.  With E = e^-|x| within 3.1 u, 1 + E is within
// 1.55 u + u of its value (E <= 1), and 1 / (1 + E) or E / (1 + E) within 3.6 u or 6.7 u
// after the division; the reference's extended value is within about 2^-60 of the
// function, allowed here 2^-56 (0.125 u); the products with 1 -+ margin round by u more:
// 7.9 u in all, below the margin of 32 u.
constexpr double margin = 0x1p-48;

}  // namespace

// sig(x) = 1 / (e^-x + 1), and for x < 0 e^x / (1 + e^x), from E = e^-|x| in double.  The
// value of the fast path and the reference's lie within margin of each other, so when the
// two ends of that interval round to one float, the reference's value (between them)
// rounds to it too: rounding to nearest keeps the order.  Only where a float's rounding
// boundary lies in the interval, the fast path cannot decide.  Outside |x| < 708.39599609375
// (where exp returns 0 or writes its message), and for a not-a-number, the reference
// itself decides, with exp's message and its fault stop.
bool detail::fast_sig(float x, float& y) {
  if (!(x > -708.39599609375f && x < 708.39599609375f)) return false;
  double magnitude = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
  double e = double_exp(-magnitude);
  double s = (x < 0 ? e : 1.0) / (1.0 + e);
  float low = static_cast<float>(s * (1 - margin));
  float high = static_cast<float>(s * (1 + margin));
  y = low;
  return low == high;
}

float sig(float x) {
  float y;
  if (detail::fast_sig(x, y)) return y;
  return detail::reference_sig(x);
}

float sigm(float x) { return sig(x); }

}  // namespace common
