// SPDX-License-Identifier: MIT
#include "slow_reader.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace slow {

namespace {

// A natural number of any size, least significant 32-bit limb first, with no zero limb at
// the top (zero has no limbs).
class natural {
 public:
  explicit natural(std::uint32_t v = 0) {
    if (v != 0) limbs_.push_back(v);
  }

  void times(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      std::uint64_t v = std::uint64_t(limb) * m + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  void plus(std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; carry != 0; i++) {
      if (i == limbs_.size()) limbs_.push_back(0);
      std::uint64_t v = std::uint64_t(limbs_[i]) + carry;
      limbs_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
  }

  void times_ten_to(long long n) {
    for (; n > 0; n--) times(10);
  }

  natural shifted_left(long long bits) const {
    natural r;
    if (limbs_.empty()) return r;
    std::size_t words = static_cast<std::size_t>(bits / 32);
    int rest = static_cast<int>(bits % 32);
    r.limbs_.assign(words, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      r.limbs_.push_back(rest == 0 ? limb : (limb << rest | carry));
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) r.limbs_.push_back(carry);
    return r;
  }

  long long bit_length() const {
    if (limbs_.empty()) return 0;
    long long n = 32 * static_cast<long long>(limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) n++;
    return n;
  }

  bool is_zero() const { return limbs_.empty(); }

  friend int compare(const natural& a, const natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// floor(num / den), for a quotient known to lie below 2^26: the largest q with
// q * den <= num, found by halving the interval.
std::uint32_t small_quotient(const natural& num, const natural& den) {
  std::uint32_t low = 0, high = 1u << 26;  // low * den <= num < high * den
  while (high - low > 1) {
    std::uint32_t mid = low + (high - low) / 2;
    natural product = den;
    product.times(mid);
    if (compare(product, num) <= 0) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low;
}

// The float of the positive value digits * 10^exponent by the entry rules.
float magnitude(const natural& digits, long long exponent) {
  natural num = digits, den(1);
  if (exponent >= 0) {
    num.times_ten_to(exponent);
  } else {
    den.times_ten_to(-exponent);
  }
  // e: the power of two with 2^e <= value < 2^(e+1).
  long long e = num.bit_length() - den.bit_length();
  bool at_least =
      e >= 0 ? compare(num, den.shifted_left(e)) >= 0 : compare(num.shifted_left(-e), den) >= 0;
  if (!at_least) e--;
  if (e >= 128) return std::numeric_limits<float>::infinity();
  if (e < -149) return 0.0f;

  // The value in units of the last place that the float keeps: 24 bits from the leading
  // one, but no place below 2^-149.
  long long unit = e - 23 < -149 ? -149 : e - 23;
  natural n = unit >= 0 ? num : num.shifted_left(-unit);
  natural d = unit >= 0 ? den.shifted_left(unit) : den;
  std::uint32_t q = small_quotient(n, d);
  if (e < 127) {  // from 2^127 on the value is cut, never rounded up
    natural twice = n.shifted_left(1);
    natural middle = d;
    middle.times(2 * q + 1);
    int c = compare(twice, middle);
    if (c > 0 || (c == 0 && (q & 1) != 0)) q++;
  }
  return static_cast<float>(std::ldexp(static_cast<double>(q), static_cast<int>(unit)));
}

int byte_at(const std::uint8_t* text, std::size_t size, std::size_t i) {
  return i < size ? text[i] : -1;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

std::size_t skip_space(const std::uint8_t* text, std::size_t size, std::size_t i) {
  for (;; i++) {
    int c = byte_at(text, size, i);
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return i;
  }
}

}  // namespace

entry read_int(const std::uint8_t* text, std::size_t size, std::size_t start) {
  entry r;
  std::size_t i = skip_space(text, size, start);
  bool negative = false;
  if (byte_at(text, size, i) == '+' || byte_at(text, size, i) == '-') {
    negative = byte_at(text, size, i) == '-';
    i++;
  }
  r.end = i;
  if (!is_digit(byte_at(text, size, i))) return r;
  // Only the value modulo 2^16 is kept: the low 16 bits of any wider wrap are the same.
  std::uint32_t v = 0;
  for (; is_digit(byte_at(text, size, i)); i++) v = (v * 10 + (text[i] - '0')) % 65536;
  if (negative) v = (65536 - v) % 65536;
  r.stored = true;
  r.end = i;
  r.integer =
      static_cast<std::int16_t>(v >= 32768 ? static_cast<int>(v) - 65536 : static_cast<int>(v));
  return r;
}

entry read_real(const std::uint8_t* text, std::size_t size, std::size_t start) {
  entry r;
  std::size_t i = skip_space(text, size, start);
  auto at = [&](std::size_t k) { return byte_at(text, size, k); };
  bool negative = false, sign_typed = false;
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    sign_typed = true;
    i++;
  }
  if (sign_typed && (at(i) == 'I' || at(i) == 'N')) {
    const char* word = at(i) == 'I' ? "INF" : "NAN";
    std::size_t k = 0;
    while (k < 3 && at(i + k) == word[k]) k++;
    r.end = i + k;  // the letters that match are taken, also when the word breaks off
    if (k < 3) return r;
    float v = word[0] == 'I' ? std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::quiet_NaN();
    r.stored = true;
    r.real = std::copysign(v, negative ? -1.0f : 1.0f);
    return r;
  }

  std::string digits;  // every digit typed, before and after the point
  long long after_point = 0;
  for (bool point = false;; i++) {
    int c = at(i);
    if (c == '.' && !point) {
      point = true;
    } else if (is_digit(c)) {
      digits += static_cast<char>(c);
      if (point) after_point++;
    } else {
      break;
    }
  }
  r.end = i;
  if (digits.empty()) return r;

  long long exponent = 0;
  if (at(i) == 'e' || at(i) == 'E') {
    i++;
    bool exponent_negative = false;
    if (at(i) == '+' || at(i) == '-') {
      exponent_negative = at(i) == '-';
      i++;
    }
    // Held at 10^15 at most: far beyond the reach of any entry of this size.
    for (; is_digit(at(i)); i++)
      if (exponent < 1000000000000000) exponent = exponent * 10 + (at(i) - '0');
    if (exponent_negative) exponent = -exponent;
  }
  r.end = i;
  r.stored = true;

  // value = D * 10^power, D the digits without leading zeros, L of them.
  std::size_t first = digits.find_first_not_of('0');
  float m = 0.0f;
  if (first != std::string::npos) {
    long long length = static_cast<long long>(digits.size() - first);
    long long power = exponent - after_point;
    if (length - 1 + power >= 39) {
      m = std::numeric_limits<float>::infinity();  // at least 10^39, above 2^128
    } else if (length + power <= -46) {
      m = 0.0f;  // below 10^-46, below 2^-149
    } else {
      natural d;
      for (std::size_t k = first; k < digits.size(); k++) {
        d.times(10);
        d.plus(static_cast<std::uint32_t>(digits[k] - '0'));
      }
      m = magnitude(d, power);
    }
  }
  r.real = negative ? -m : m;
  return r;
}

}  // namespace slow
