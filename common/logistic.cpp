// The exponential and the logistic function, written once over the extended format so
// that every machine computes the same bits.
#include <array>
#include <cstddef>
#include <utility>

#include "common/console.h"
#include "common/real.h"

namespace common {

namespace {

// The coefficients 1/n! of the Taylor series of e^r, each rounded once to the extended
// format (every n! up to 20! is an exact double).
const ext_value inverse_factorial[] = {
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

// The Taylor series of e^r up to the term of r^degree, from the innermost term out:
// 1 + r (1 + r (1/2 + r (1/6 + ...))).  For |r| below 1 no operation of it can fault, so
// it works on the values of the format without the checks of ext.
ext_value taylor(ext_value r, int degree) {
  ext_value p = inverse_factorial[degree];
  for (int n = degree - 1; n >= 0; n--) p = p * r + inverse_factorial[n];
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
const std::array<ext_value, 32> two_to_the = table_of_powers(std::make_index_sequence<32>());

// The series of e^r for |r| <= ln 2 / 64, which stops at r^8: the first term left out is
// below 2^-76 of the sum.  Its terms are gathered in pairs and in fours,
//   (1 + r + r^2 (1/2 + r/6)) + r^4 ((1/24 + r/120) + r^2 (1/720 + r/5040) + r^4/8!),
// so that most of the products and sums do not wait on one another, where the x87 unit
// can overlap them; in Horner's form every one waits on the one before.
ext_value reduced_series(ext_value r) {
  const ext_value* c = inverse_factorial;
  ext_value r2 = r * r;
  ext_value r4 = r2 * r2;
  ext_value low = (c[0] + c[1] * r) + r2 * (c[2] + c[3] * r);
  ext_value high = (c[4] + c[5] * r) + r2 * (c[6] + c[7] * r) + r4 * c[8];
  return low + r4 * high;
}

}  // namespace

ext exp(double t) {
  if (ext(t) >= 709.7822265625) {
    write_message("exp: OVERFLOW error\n");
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
  return scale2(ext::of(two_to_the[j] * reduced_series(r)), m);
}

float sig(float x) {
  double t = -static_cast<double>(x);  // exact
  ext e = exp(t);
  ext s = e + 1.0;
  ext q = ext(1.0) / s;
  float y = to_float(q);
  return y;
}

float sigm(float x) { return sig(x); }

}  // namespace common
