// SPDX-License-Identifier: MIT
#include "common/numread.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace common {

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

void skip_space(byte_input& in) {
  while (is_space(in.peek())) in.take();
}

// Takes the letters of `word` as far as they match; true when all of them did.
bool take_word(byte_input& in, const char* word) {
  for (; *word; word++) {
    if (in.peek() != *word) return false;
    in.take();
  }
  return true;
}

// A decimal number as typed: the value is 0.d1 d2 d3 ... times 10^point, where d1 is the
// first digit that is not a leading zero.
struct decimal {
  // Digits past this many can no longer change the float (they lie more than 200 places
  // after the point for any value below 10^39); whether one was nonzero is all that counts.
  static constexpr int kept = 240;
  char digits[kept];
  int count = 0;
  bool dropped_nonzero = false;
  long long point = 0;
};

// The digits after the binary point of a fraction 0.f1 f2 f3 ..., handed out one bit at a
// time by doubling the decimal digits.
class fraction {
 public:
  // Decimal places after the point that are kept: a bit of place b (b <= 150 here) depends
  // only on the first b decimal places and on whether anything nonzero follows them.
  static constexpr int places = 200;

  fraction(const decimal& d) {
    // Place j (from 0) of the fraction holds digit j + point of the decimal.
    for (long long j = 0; j < places; j++) {
      long long index = j + d.point;
      digit_[j] = (index >= 0 && index < d.count) ? d.digits[index] : 0;
    }
    length_ = places;
    trim();
    long long first_dropped = d.point + places;
    for (long long i = first_dropped < 0 ? 0 : first_dropped; i < d.count; i++)
      if (d.digits[i] != 0) rest_nonzero_ = true;
    if (d.dropped_nonzero) rest_nonzero_ = true;
  }

  int next_bit() {
    int carry = 0;
    for (int j = length_ - 1; j >= 0; j--) {
      int v = digit_[j] * 2 + carry;
      digit_[j] = static_cast<char>(v % 10);
      carry = v / 10;
    }
    trim();
    return carry;
  }

  bool nonzero() const { return length_ > 0 || rest_nonzero_; }

 private:
  void trim() {
    while (length_ > 0 && digit_[length_ - 1] == 0) length_--;
  }

  char digit_[places];
  int length_ = 0;
  bool rest_nonzero_ = false;
};

using u128 = unsigned __int128;

int bit_length(u128 v) {
  int n = 0;
  while (v != 0) {
    v >>= 1;
    n++;
  }
  return n;
}

// The float of the decimal, by the rounding rules of the reader.
float nearest_float(const decimal& d) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (d.count == 0) return 0.0f;
  if (d.point > 39) return infinity;  // at least 10^39
  if (d.point <= -45) return 0.0f;    // below 10^-45

  // The integer part; a value that does not fit 128 bits is 2^128 or more.
  u128 whole = 0;
  for (long long i = 0; i < d.point; i++) {
    unsigned digit = i < d.count ? d.digits[i] : 0;
    if (whole > (~u128(0) - digit) / 10) return infinity;
    whole = whole * 10 + digit;
  }
  fraction rest(d);

  // m times 2^power is the value cut to the float's significand; guard is the next bit
  // and sticky tells whether anything nonzero lies below it.
  std::uint32_t m = 0;
  int power = 0;
  int guard = 0;
  bool sticky = false;
  int length = bit_length(whole);
  if (length == 128) {
    // From 2^127 up to 2^128: cut toward zero, so that no finite entry becomes an infinity.
    return std::ldexp(static_cast<float>(static_cast<std::uint32_t>(whole >> 104)), 104);
  } else if (length >= 25) {
    int shift = length - 24;
    m = static_cast<std::uint32_t>(whole >> shift);
    guard = static_cast<int>((whole >> (shift - 1)) & 1);
    sticky = (whole & ((u128(1) << (shift - 1)) - 1)) != 0 || rest.nonzero();
    power = shift;
  } else if (length > 0) {
    m = static_cast<std::uint32_t>(whole);
    for (int i = length; i < 24; i++) m = m * 2 + rest.next_bit();
    guard = rest.next_bit();
    sticky = rest.nonzero();
    power = length - 24;
  } else {
    int place = 0;  // place of the first 1 after the binary point
    int bit = 0;
    while (bit == 0 && place < 149) {
      place++;
      bit = rest.next_bit();
    }
    if (bit == 0) return 0.0f;  // below 2^-149
    // A normal float keeps 24 bits from the first 1; a denormal keeps places down to 149.
    int last = place <= 126 ? place + 23 : 149;
    m = 1;
    for (int p = place + 1; p <= last; p++) m = m * 2 + rest.next_bit();
    guard = rest.next_bit();
    sticky = rest.nonzero();
    power = -last;
  }
  if (guard && (sticky || (m & 1))) m++;
  // m <= 2^24 and the power lies in the float's range: the product is exact.
  return static_cast<float>(std::ldexp(static_cast<double>(m), power));
}

}  // namespace

bool read_int(byte_input& in, std::int16_t& target) {
  skip_space(in);
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
  }
  if (!is_digit(in.peek())) return false;
  std::uint32_t value = 0;  // modulo 2^32
  for (int c = in.peek(); is_digit(c); c = in.peek()) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    in.take();
  }
  if (negative) value = 0u - value;
  target = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return true;
}

bool read_real(byte_input& in, float& target) {
  skip_space(in);
  bool negative = false;
  bool sign_typed = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    sign_typed = true;
    in.take();
  }
  if (sign_typed && (in.peek() == 'I' || in.peek() == 'N')) {
    bool infinite = in.peek() == 'I';
    if (!take_word(in, infinite ? "INF" : "NAN")) return false;
    float value =
        infinite ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    target = negative ? -value : value;
    return true;
  }

  decimal d;
  bool any_digit = false;
  bool point_seen = false;
  for (int c = in.peek();; c = in.peek()) {
    if (c == '.' && !point_seen) {
      point_seen = true;
    } else if (is_digit(c)) {
      any_digit = true;
      if (d.count == 0 && c == '0') {
        if (point_seen) d.point--;  // a leading zero after the point
      } else {
        if (d.count < decimal::kept) {
          d.digits[d.count++] = static_cast<char>(c - '0');
        } else if (c != '0') {
          d.dropped_nonzero = true;
        }
        if (!point_seen) d.point++;
      }
    } else {
      break;
    }
    in.take();
  }
  if (!any_digit) return false;

  if (in.peek() == 'e' || in.peek() == 'E') {
    in.take();
    bool exponent_negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      exponent_negative = in.peek() == '-';
      in.take();
    }
    // Held below 10^17: beyond that every value is 0 or infinite, however many zeros
    // before the first digit or digits before the point an entry has (far fewer than
    // 10^16), and the sum with the point stays far inside the range of its type.
    long long exponent = 0;
    for (int c = in.peek(); is_digit(c); c = in.peek()) {
      if (exponent < 10000000000000000) exponent = exponent * 10 + (c - '0');
      in.take();
    }
    d.point += exponent_negative ? -exponent : exponent;
  }

  float value = nearest_float(d);
  target = negative ? -value : value;
  return true;
}

}  // namespace common
