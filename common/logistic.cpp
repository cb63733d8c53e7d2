// The exponential and the logistic function, written once over the extended format so
// that every machine computes the same bits.
#include <cmath>

#include "common/real.h"
#include "common/terminal.h"

namespace common {

namespace {

// ln 2 split into two doubles: k * ln2_hi is exact in the 64-bit significand for every
// |k| <= 1024, and ln2_hi + ln2_lo is ln 2 to about 106 bits.
constexpr double ln2_hi = 6.93147180559945286227e-01;  // the double nearest ln 2
constexpr double ln2_lo = 2.31904681384629955842e-17;  // ln 2 - ln2_hi
constexpr double log2_e = 1.44269504088896338700e+00;

// Terms of the Taylor series of e^r that are kept: for |r| <= 0.35 the first term left
// out is below 2^-96 of the sum.
constexpr int taylor_terms = 20;

}  // namespace

ext exp(double t) {
  if (ext(t) >= 709.7822265625) {
    write_error("exp: OVERFLOW error\n");
    return 1.7976931348623157e308;
  }
  if (ext(t) <= -708.39599609375) return 0.0;

  // t = k ln 2 + r, |r| <= ln 2 / 2; the product with ln2_hi and the difference are exact.
  int k = static_cast<int>(std::nearbyint(t * log2_e));
  ext r = ext(t) - ext(k) * ln2_hi - ext(k) * ln2_lo;

  // e^r = 1 + r (1 + r/2 (1 + r/3 (...))), evaluated from the innermost term out.
  ext p = 1.0;
  for (int n = taylor_terms; n >= 1; n--) p = ext(1.0) + r * p / n;
  return scale2(p, k);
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
