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

constexpr std::uint64_t power_of_ten[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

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

// The two digits of each number from 0 to 99.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

// Writes w, which is below 10^count, in `count` decimal digits, zeros in front, two at a
// time, so that they end just before `end`; returns where they start.
char* digits_before(char* end, std::uint32_t w, int count) {
  for (; count >= 2; count -= 2) {
    std::size_t pair = w % 100 * 2;
    w /= 100;
    end -= 2;
    std::memcpy(end, digit_pairs + pair, 2);
  }
  if (count > 0) *--end = static_cast<char>('0' + w);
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

// Writes the blanks that a text of `length` bytes needs in front of it to fill `width`
// columns at the start of field; returns their number.
std::size_t blanks_before(char* field, std::size_t length, int width) {
  std::size_t blanks = length < std::size_t(width) ? width - length : 0;
  // Sixteen blanks at once, the text over those past the padding.
  if (blanks > 16)
    std::memset(field, ' ', blanks);
  else
    std::memset(field, ' ', 16);
  return blanks;
}

// Copies the text from `start` to `end` into field behind enough blanks to fill `width`
// columns.
std::size_t pad(char* field, const char* start, const char* end, int width) {
  std::size_t length = static_cast<std::size_t>(end - start);
  std::size_t blanks = blanks_before(field, length, width);
  copy_text(field + blanks, start, length);
  return blanks + length;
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

// The values and precisions that the fast way takes: magnitudes below 2^31 at up to nine
// decimals.  The value times 10^precision, rounded, is then at most 2^31 * 10^9, below
// 2^61, and its integer part at most 2^31.
bool fast_takes(double value, int precision) {
  return decompose(value).exponent < 1023 + 31 && precision <= 9;
}

// The field of a value that the fast way takes, at a precision fixed when the program is
// built, so that the divisions by powers of ten are multiplications and the loop over the
// decimals unrolls.
template <int precision>
std::size_t fast_field(char* field, double value, int width) {
  constexpr std::uint64_t unit = power_of_ten[precision];
  auto [negative, exponent, mantissa, power] = decompose(value);
  // value * 10^precision = scaled * 2^-shift, scaled below 2^83 and the shift at least 22.
  // A value below 2^-75 rounds to 0 at every precision taken; its shift stops at 127,
  // where the integer is 0 as well.
  int shift = -power < 127 ? -power : 127;
  u128 scaled = u128(mantissa) * unit;
  // Rounded half to even.  The last bit of the halves, below 2^62, is that of a half: the
  // integer goes up when it is set and any bit below it, or when it alone is set above an
  // odd integer.  The bits below it are all zero when the trailing zeros of scaled reach
  // it: those of the mantissa and `precision` more, as 10^precision is 2^precision *
  // 5^precision.
  auto halves = static_cast<std::uint64_t>(scaled >> (shift - 1));
  std::uint64_t n = halves >> 1;
  bool beyond_half = std::countr_zero(mantissa) + precision < shift - 1;
  if ((halves & 1) != 0 && (beyond_half || (n & 1) != 0)) n++;
  auto whole = static_cast<std::uint32_t>(n / unit);
  auto decimals = static_cast<std::uint32_t>(n % unit);

  // The field is written in place from its end: the decimals, the point, the integer part
  // and the sign, behind the blanks.
  int whole_digits = 1;
  while (whole >= power_of_ten[whole_digits]) whole_digits++;
  std::size_t length = negative + whole_digits + (precision > 0 ? precision + 1 : 0);
  std::size_t blanks = blanks_before(field, length, width);
  char* p = field + blanks + length;
  if (precision > 0) {
    p = digits_before(p, decimals, precision);
    *--p = '.';
  }
  p = digits_before(p, whole, whole_digits);
  if (negative) *--p = '-';
  return blanks + length;
}

// The fast way at each precision it takes.
constexpr std::size_t (*fast_fields[])(char*, double, int) = {
    fast_field<0>, fast_field<1>, fast_field<2>, fast_field<3>, fast_field<4>,
    fast_field<5>, fast_field<6>, fast_field<7>, fast_field<8>, fast_field<9>};

}  // namespace

std::size_t format_int(char* field, std::int16_t value, int width) {
  char text[8];
  char* end = text + sizeof text;
  int v = value;
  char* start = digits_before(end, static_cast<std::uint64_t>(v < 0 ? -v : v));
  if (v < 0) *--start = '-';
  return pad(field, start, end, width);
}

std::size_t format_real(char* field, double value, int width, int precision) {
  assert(precision >= 0 && precision <= 99 && width >= 0 && width <= 99);
  if (fast_takes(value, precision)) return fast_fields[precision](field, value, width);
  return format_real_general(field, value, width, precision);
}

std::size_t format_real_fast(char* field, double value, int width, int precision) {
  assert(precision >= 0 && precision <= 99 && width >= 0 && width <= 99);
  return fast_takes(value, precision) ? fast_fields[precision](field, value, width) : 0;
}

std::size_t format_real_general(char* field, double value, int width, int precision) {
  assert(precision >= 0 && precision <= 99 && width >= 0 && width <= 99);
  binary_double v = decompose(value);
  if (v.exponent == 0x7ff) {
    const char* text =
        v.mantissa != 0 ? (v.negative ? "-NAN" : "+NAN") : (v.negative ? "-INF" : "+INF");
    return pad(field, text, text + 4, width);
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
  return pad(field, start, end, width);
}

}  // namespace common
