// SPDX-License-Identifier: MIT
#include "common/format.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "common/bit_cast.h"

namespace common {

namespace {

using u128 = unsigned __int128;

// Room for the longest text of a real at any precision: a sign, 309 integer digits, the
// point and 99 decimals.
constexpr std::size_t longest_text = 512;

// A nonnegative integer of up to 1536 bits, for the values whose scaled form does not
// fit 128 bits: large doubles, and precisions above 19.
class big {
 public:
  explicit big(std::uint64_t v) {
    for (; v != 0; v >>= 32) limb_[size_++] = static_cast<std::uint32_t>(v);
  }

  void times_ten() {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; i++) {
      std::uint64_t v = std::uint64_t(limb_[i]) * 10 + carry;
      limb_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limb_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void shift_left(int bits) {
    int words = bits / 32, rest = bits % 32;
    for (int i = size_ + words; i >= 0; i--) {
      std::uint64_t high = i - words >= 0 && i - words < size_ ? limb_[i - words] : 0;
      std::uint64_t low = i - words - 1 >= 0 && i - words - 1 < size_ ? limb_[i - words - 1] : 0;
      limb_[i] = static_cast<std::uint32_t>(((high << 32 | low) << rest) >> 32);
    }
    size_ += words + 1;
    normalize();
  }

  void shift_right(int bits) {
    int words = bits / 32, rest = bits % 32;
    for (int i = 0; i < size_; i++) {
      std::uint64_t low = i + words < size_ ? limb_[i + words] : 0;
      std::uint64_t high = i + words + 1 < size_ ? limb_[i + words + 1] : 0;
      limb_[i] = static_cast<std::uint32_t>((high << 32 | low) >> rest);
    }
    size_ = size_ > words ? size_ - words : 0;
    normalize();
  }

  bool bit(int index) const {
    int word = index / 32;
    return word < size_ && (limb_[word] >> (index % 32) & 1) != 0;
  }

  bool any_bit_below(int index) const {
    for (int i = 0; i < index; i++)
      if (bit(i)) return true;
    return false;
  }

  void add_one() {
    int i = 0;
    while (i < size_ && ++limb_[i] == 0) i++;
    if (i == size_) limb_[size_++] = 1;
  }

  bool is_zero() const { return size_ == 0; }

  // Divides by d and returns the remainder.
  std::uint32_t divide(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; i--) {
      std::uint64_t v = rest << 32 | limb_[i];
      limb_[i] = static_cast<std::uint32_t>(v / d);
      rest = v % d;
    }
    normalize();
    return static_cast<std::uint32_t>(rest);
  }

 private:
  void normalize() {
    while (size_ > 0 && limb_[size_ - 1] == 0) size_--;
  }

  std::uint32_t limb_[49] = {};
  int size_ = 0;
};

// Writes the decimal digits of w so that they end just before `end`; returns where they
// start.  Zero is one digit.
char* digits_before(char* end, std::uint64_t w) {
  while (w >= 100) {
    std::size_t pair = static_cast<std::size_t>(w % 100) * 2;
    w /= 100;
    *--end = digit_pairs[pair + 1];
    *--end = digit_pairs[pair];
  }
  if (w >= 10) {
    *--end = digit_pairs[w * 2 + 1];
    *--end = digit_pairs[w * 2];
  } else {
    *--end = static_cast<char>('0' + w);
  }
  return end;
}

char* digits_before(char* end, u128 v) {
  while (v >> 64 != 0) {
    *--end = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  return digits_before(end, static_cast<std::uint64_t>(v));
}

char* digits_before(char* end, big v) {
  char* p = end;
  do {
    std::uint32_t chunk = v.divide(1000000000);
    for (int i = 0; i < 9; i++, chunk /= 10) *--p = static_cast<char>('0' + chunk % 10);
  } while (!v.is_zero());
  while (end - p > 1 && *p == '0') p++;
  return p;
}

// The digits of mantissa * 2^power * 10^precision rounded to an integer, ties to even,
// ending just before `end`; returns where they start.
char* scaled_digits_before(char* end, std::uint64_t mantissa, int power, int precision) {
  if (precision <= 19 && power >= 0 && power <= 10)
    return digits_before(end, (u128(mantissa) << power) * power_of_ten[precision]);
  if (precision <= 19 && power < 0) {
    u128 scaled = u128(mantissa) * power_of_ten[precision];  // below 2^117
    int k = -power;
    if (k >= 128) return digits_before(end, std::uint64_t(0));  // below half a unit
    u128 whole = scaled >> k;
    u128 rest = scaled - (whole << k);
    u128 half = u128(1) << (k - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) whole++;
    return digits_before(end, whole);
  }
  big scaled(mantissa);
  for (int i = 0; i < precision; i++) scaled.times_ten();
  if (power >= 0) {
    scaled.shift_left(power);
  } else {
    int k = -power;
    bool guard = scaled.bit(k - 1);
    bool sticky = scaled.any_bit_below(k - 1);
    scaled.shift_right(k);
    if (guard && (sticky || scaled.bit(0))) scaled.add_one();
  }
  return digits_before(end, scaled);
}

// Copies the text from `start` to `end` into `out` behind enough blanks to fill `width`
// columns; returns the end of the field.
char* pad(char* out, const char* start, const char* end, int width) {
  auto length = static_cast<std::size_t>(end - start);
  char* field_end = blanks_before(out, length, width);
  copy_text(field_end - length, start, length);
  return field_end;
}

// A double split into its fields: for a finite value, value = -1^negative * mantissa *
// 2^power, the leading bit of a normal value in the mantissa.  The biased exponent is
// 0x7ff for an infinity (mantissa 0) and a not-a-number.
struct binary_double {
  bool negative;
  int exponent;
  std::uint64_t mantissa;
  int power;
};

binary_double decompose(double value) {
  std::uint64_t bits = bit_cast<std::uint64_t>(value);
  binary_double v;
  v.negative = bits >> 63 != 0;
  v.exponent = static_cast<int>(bits >> 52 & 0x7ff);
  v.mantissa = bits & ((std::uint64_t(1) << 52) - 1);
  v.power = -1074;
  if (v.exponent != 0 && v.exponent != 0x7ff) {
    v.mantissa |= std::uint64_t(1) << 52;
    v.power = v.exponent - 1075;
  }
  return v;
}

}  // namespace

char* write_real_general(char* out, double value, int width, int precision) {
  assert(precision >= 0 && precision <= 99 && width >= 0 && width <= 99);
  binary_double v = decompose(value);
  if (v.exponent == 0x7ff) {
    const char* text =
        v.mantissa != 0 ? (v.negative ? "-NAN" : "+NAN") : (v.negative ? "-INF" : "+INF");
    return pad(out, text, text + 4, width);
  }

  // The digits of value * 10^precision, at least precision + 1 of them, with the point put
  // in before the last `precision`.
  char text[longest_text];
  char* end = text + sizeof text;
  char* start = scaled_digits_before(end, v.mantissa, v.power, precision);
  while (end - start < precision + 1) *--start = '0';
  if (precision > 0) {
    char* point = end - precision;
    for (char* p = start; p < point; p++) p[-1] = p[0];
    point[-1] = '.';
    start--;
  }
  if (v.negative) *--start = '-';
  return pad(out, start, end, width);
}

}  // namespace common
