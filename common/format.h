// SPDX-License-Identifier: MIT
// The formatter behind printf: "%d" for 16-bit integers and "%f", "%W.Pf" for reals.
//
// A real conversion prints the exact binary value of the double it is given, rounded to P
// decimals (six when no precision is given), a value exactly halfway going to the even
// digit.  A negative value keeps its "-" also when it is zero or rounds to zero.  An
// infinity prints as "+INF" or "-INF", a not-a-number as "+NAN" or "-NAN".  A field width
// pads with blanks on the left and never cuts.
//
// A format is checked against its values and split at its conversions when the program is
// built (split), and each call writes its literals and fields straight into the room it is
// given (write_formatted): the one path of every printed field, for printf and the tests
// alike.
#ifndef COMMON_FORMAT_H
#define COMMON_FORMAT_H

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/bit_cast.h"

// The pieces of a field are built into each printf call, where the format's conversions
// are constants, so that the optimiser keeps only the way that each conversion takes.  The
// sanitizers' builds optimise less: forced in, every way of every conversion would stay in
// every call, for the sanitizer to instrument (minutes of compiling a program); there the
// compiler chooses what to build in.
#if defined(__SANITIZE_ADDRESS__)
#define COMMON_FIELD_INLINE inline
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMMON_FIELD_INLINE inline
#endif
#endif
#ifndef COMMON_FIELD_INLINE
#define COMMON_FIELD_INLINE [[gnu::always_inline]] inline
#endif

namespace common {

// One conversion of a format: "%d" or "%f" with an optional width and precision of at
// most two digits each.  kind is 0 when the text after "%" is no such conversion.
struct conversion {
  char kind = 0;
  int width = 0;
  int precision = -1;  // none given
};

// Reads the conversion that starts at the "%" at `p`; returns the first character after it.
constexpr const char* parse_conversion(const char* p, conversion& c) {
  c = conversion{};
  p++;
  for (int n = 0; n < 2 && *p >= '0' && *p <= '9'; n++, p++) c.width = c.width * 10 + (*p - '0');
  if (*p == '.') {
    p++;
    c.precision = 0;
    for (int n = 0; n < 2 && *p >= '0' && *p <= '9'; n++, p++)
      c.precision = c.precision * 10 + (*p - '0');
  }
  if (*p == 'f' || (*p == 'd' && c.precision < 0)) c.kind = *p++;
  return p;
}

// The most bytes that a field writes past its text, in the wide store of its blanks and
// the pair of digits whose first is its last: the room of a call counts them behind its
// longest text, and whatever follows the field writes over them.
constexpr std::size_t field_slack = 16;

// The longest text of a conversion: at least its width; a real at most a sign, the 309
// integer digits of the largest double, the point and the decimals, an integer a sign and
// five digits.
constexpr std::size_t longest_field(const conversion& c) {
  int decimals = c.precision < 0 ? 6 : c.precision;
  std::size_t text = c.kind == 'd' ? 6 : 1 + 309 + (decimals > 0 ? 1 + decimals : 0);
  return text > std::size_t(c.width) ? text : std::size_t(c.width);
}

// A format split into the texts between its conversions and the conversions themselves,
// when the program is built, so that a printf call does not scan its format: literal k is
// written before conversion k, and literal Count ends the format.
struct text_run {
  std::uint16_t start;
  std::uint16_t length;
};

template <std::size_t Count>
struct split_format {
  text_run literals[Count + 1]{};
  conversion conversions[Count > 0 ? Count : 1]{};  // C++ has no array of none
  std::size_t longest = 0;      // the most bytes that one call writes, field_slack included
  const char* error = nullptr;  // why the format does not take its values; null when it does
};

// Splits `format`, whose conversions are to be of `kinds` in order ('d' for an integer,
// 'f' for a real, Count of them), when the program is built.  The one walk over a format:
// a conversion that is no "%d", "%f" or "%W.Pf", or not of its value's kind, and a format
// of 65536 bytes or more, leave an error in place of the pieces.
template <std::size_t Count>
constexpr split_format<Count> split(const char* format, const char* kinds) {
  split_format<Count> s;
  std::size_t k = 0, start = 0, i = 0;
  for (; format[i] != 0; i++) {
    if (i >= 65535) {
      s.error = "a format is shorter than 65536 bytes";
      return s;
    }
    if (format[i] != '%') continue;
    conversion c;
    std::size_t after = static_cast<std::size_t>(parse_conversion(format + i, c) - format);
    if (c.kind == 0 || k == Count || c.kind != kinds[k]) {
      s.error = "the conversions of the format do not match its values";
      return s;
    }
    s.literals[k] = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(i - start)};
    s.conversions[k++] = c;
    s.longest += i - start + longest_field(c);
    start = after;
    i = after - 1;
  }
  if (k != Count) {
    s.error = "the conversions of the format do not match its values";
    return s;
  }
  s.literals[k] = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(i - start)};
  s.longest += i - start + field_slack;
  return s;
}

// The kind of conversion that takes a value of type T: 'd' an integer, 'f' a float or a
// double.
template <class T>
consteval char kind_of() {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return 'f';
  } else {
    static_assert(std::is_integral_v<T>, "printf takes integers, floats and doubles only");
    return 'd';
  }
}

// Copies a text of `length` bytes.  The literals of the formats and most fields are a few
// bytes long: they are moved as two overlapping words of a fixed size, which the compiler
// does in a few instructions, where a call of memcpy would cost more than the copy.
inline void copy_text(char* out, const char* text, std::size_t length) {
  if (length > 16) {
    std::memcpy(out, text, length);
  } else if (length >= 8) {
    std::memcpy(out, text, 8);
    std::memcpy(out + length - 8, text + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(out, text, 4);
    std::memcpy(out + length - 4, text + length - 4, 4);
  } else if (length >= 2) {
    std::memcpy(out, text, 2);
    std::memcpy(out + length - 2, text + length - 2, 2);
  } else if (length == 1) {
    *out = *text;
  }
}

// ---- The fields, made for their conversion when the program is built -------------------
//
// Built into each call with the call's own width and precision, a field costs little more
// than its digits: the blanks of its width are one store, the divisions by powers of ten
// are multiplications, the loops over the digits unroll, and a field of one digit before
// the point, as most are, takes one multiplication a pair of digits.  Each writer takes
// `out` with room for the conversion's longest text and field_slack bytes more, and
// returns the end of the field.

inline constexpr std::uint64_t power_of_ten[20] = {1ull,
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

// The two digits of each number from 0 to 99.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes w, which is below 10^count, in `count` decimal digits, zeros in front, two at a
// time, so that they end just before `end`; returns where they start.
COMMON_FIELD_INLINE char* digits_before(char* end, std::uint32_t w, int count) {
  for (; count >= 2; count -= 2) {
    std::size_t pair = w % 100;
    w /= 100;
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * pair, 2);
  }
  if (count > 0) *--end = static_cast<char>('0' + w);
  return end;
}

// The number of decimal digits of w, at least 1.
COMMON_FIELD_INLINE int digit_count(std::uint32_t w) {
  int count = 1;
  while (w >= power_of_ten[count]) count++;  // 10^10 is beyond every 32-bit w
  return count;
}

// Writes the blanks in front of a text of `length` bytes that fill `width` columns;
// returns the end of the field.  Up to sixteen blanks are one store, the text over those
// past the padding.
COMMON_FIELD_INLINE char* blanks_before(char* out, std::size_t length, int width) {
  std::size_t blanks = length < std::size_t(width) ? width - length : 0;
  if (width > 16)
    std::memset(out, ' ', blanks);
  else if (width > 0)
    std::memset(out, ' ', 16);
  return out + blanks + length;
}

// Writes w, below 10^Count, in Count digits, zeros in front, from `p` on, with a point after
// the first when Point is true; returns the end of the digits.  It reads w / 10^(Count-1)
// as a number with a fraction of 64 bits: the integer part is the first digit, and each
// step multiplies the fraction by 100, a product of 128 bits whose upper word is the next
// two digits and whose lower word the fraction left.  A last single digit is the first of
// such a pair, whose second byte lies past the end, within the field's slack.
//
// The fraction, w * ceil(2^64 / 10^(Count-1)) / 2^64, lies above w / 10^(Count-1) by less
// than 10^Count / 2^64; the steps multiply that by 10^(Count-1) in all, which leaves it
// below 10^-(Count-1), the least distance from an exact rest to the next digit, as
// 10^(2 Count - 1) < 2^64.  The digits are those of digits_before (tests/common).
template <int Count, bool Point = false>
COMMON_FIELD_INLINE char* digits_from_left(char* p, std::uint64_t w) {
  static_assert(Count >= 2 && Count <= 10, "10^(2 Count - 1) is below 2^64");
  using u128 = unsigned __int128;
  std::uint64_t fraction;
  // The integer part of a product, whose fraction is left for the next step.
  auto integer_part = [&fraction](u128 product) {
    fraction = static_cast<std::uint64_t>(product);
    return static_cast<std::uint64_t>(product >> 64);
  };
  constexpr std::uint64_t scale = ~std::uint64_t(0) / power_of_ten[Count - 1] + 1;
  *p++ = static_cast<char>('0' + integer_part(u128(w) * scale));
  if constexpr (Point) *p++ = '.';
  for (int k = 1; k + 2 <= Count; k += 2) {
    std::memcpy(p, digit_pairs + 2 * integer_part(u128(fraction) * 100), 2);
    p += 2;
  }
  if constexpr (Count % 2 == 0) {
    std::memcpy(p, digit_pairs + 2 * integer_part(u128(fraction) * 100), 2);
    p++;
  }
  return p;
}

// Writes the digits of a 16-bit integer's magnitude m, of `count` digits, behind the
// blanks and the sign of its field; returns the end of the field.
template <int Count>
COMMON_FIELD_INLINE char* int_field(char* out, bool negative, std::uint32_t m, int width) {
  char* end = blanks_before(out, negative + Count, width);
  char* start = digits_before(end, m, Count);
  if (negative) start[-1] = '-';
  return end;
}

// "%Wd": a 16-bit integer, of at most five digits, each count of digits with code of its
// own.
COMMON_FIELD_INLINE char* write_int(char* out, std::int16_t value, int width) {
  bool negative = value < 0;
  auto m = static_cast<std::uint32_t>(negative ? -value : value);
  if (m < 10) {
    // The most common field of all: one digit, as states, inputs and counts of units are.
    if (!negative && width <= 1) {
      *out = static_cast<char>('0' + m);
      return out + 1;
    }
    return int_field<1>(out, negative, m, width);
  }
  if (m >= 10000) return int_field<5>(out, negative, m, width);
  if (m >= 1000) return int_field<4>(out, negative, m, width);
  if (m >= 100) return int_field<3>(out, negative, m, width);
  return int_field<2>(out, negative, m, width);
}

// "%W.Pf" by the general way: every value at every precision, with integers as long as
// its digits.  It is the reference of the fast way below, which gives the same bytes.
char* write_real_general(char* out, double value, int width, int precision);

// The fast way at P decimals, for a value of magnitude mantissa * 2^-shift, below 2^61 once
// scaled: the value times 10^P rounded to an integer, a value halfway going to the even
// integer, by products of 128 bits, which keep every bit of mantissa * 10^P.
template <int P>
COMMON_FIELD_INLINE std::uint64_t scaled_to_even(std::uint64_t mantissa, int shift) {
  using u128 = unsigned __int128;
  u128 scaled = u128(mantissa) * power_of_ten[P];
  // Half a unit, less one when the integer below is even, so that an exact half stays.
  u128 below_half = (u128(1) << (shift - 1)) - 1 + (scaled >> shift & 1);
  return static_cast<std::uint64_t>((scaled + below_half) >> shift);
}

// The field of a value whose magnitude times 10^P, rounded, is n, below 10^(P+1): one digit
// before the point, as most fields of the programs have.
template <int P>
COMMON_FIELD_INLINE char* short_field(char* out, bool negative, std::uint64_t n, int width) {
  char* end = blanks_before(out, negative + P + 2, width);
  digits_from_left<P + 1, true>(end - (P + 2), n);
  if (negative) end[-(P + 3)] = '-';
  return end;
}

// The field of a value whose magnitude times 10^P, rounded, is n (below 2^61, so that its
// integer part is below 2^32).
template <int P>
COMMON_FIELD_INLINE char* fixed_field(char* out, bool negative, std::uint64_t n, int width) {
  constexpr std::uint64_t unit = power_of_ten[P];
  if constexpr (P > 0) {
    if (n < 10 * unit) return short_field<P>(out, negative, n, width);
  }
  auto whole = static_cast<std::uint32_t>(n / unit);
  auto decimals = static_cast<std::uint32_t>(n % unit);
  int whole_digits = digit_count(whole);
  char* end = blanks_before(out, negative + whole_digits + (P > 0 ? P + 1 : 0), width);
  char* p = end;
  if constexpr (P > 0) {
    p = digits_before(p, decimals, P);
    *--p = '.';
  }
  p = digits_before(p, whole, whole_digits);
  if (negative) p[-1] = '-';
  return end;
}

// "%W.Pf" of a double, P up to nine.  Below 2^-32 every value rounds to 0 (0.24 at most
// once scaled), zeros and subnormal values among them; from 2^31 on, infinities and
// not-a-numbers included, the general way writes the field.  In between the value is
// mantissa * 2^-shift with the shift from 22 to 84 and the product below 2^83.
template <int P>
COMMON_FIELD_INLINE char* write_fixed(char* out, double value, int width) {
  auto bits = bit_cast<std::uint64_t>(value);
  int exponent = static_cast<int>(bits >> 52 & 0x7ff);
  if (exponent >= 1023 + 31) return write_real_general(out, value, width, P);
  std::uint64_t n = 0;
  if (exponent >= 1023 - 32) {
    std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | std::uint64_t(1) << 52;
    n = scaled_to_even<P>(mantissa, 1075 - exponent);
  }
  return fixed_field<P>(out, bits >> 63 != 0, n, width);
}

// "%W.Pf" of a float, P up to nine: the same field as of the float widened to double.
// |value| * 10^P is a double exactly, a mantissa of 24 bits times 5^P, of at most 21 bits,
// within the 53 of a double (2^P moves only the exponent).  Below 2^52 its sum with 2^52
// is rounded to an integer, halfway to the even one, in the arithmetic state of the
// programs (rounding to nearest, ties to even), and taking 2^52 away again leaves that
// integer exactly.  At or beyond the bound, which also keeps the integer part below 2^31,
// and for an infinity or a not-a-number, the float is written as a double.
static_assert(FLT_EVAL_METHOD == 0, "a sum of doubles is rounded to a double");

template <int P>
COMMON_FIELD_INLINE char* write_fixed(char* out, float value, int width) {
  constexpr double unit = power_of_ten[P];
  constexpr double bound = 0x1p31 * unit < 0x1p52 ? 0x1p31 * unit : 0x1p52;
  auto bits = bit_cast<std::uint32_t>(value);
  bool negative = bits >> 31 != 0;
  double scaled = static_cast<double>(bit_cast<float>(bits & 0x7fffffff)) * unit;
  auto rounded = [scaled] {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0x1p52 - 0x1p52));
  };
  // Below 10^(P+1) - 1/2 the rounded integer has one digit before the point.
  if constexpr (P > 0) {
    if (scaled < 10 * unit - 0.5) return short_field<P>(out, negative, rounded(), width);
  }
  if (!(scaled < bound)) return write_fixed<P>(out, static_cast<double>(value), width);
  return fixed_field<P>(out, negative, rounded(), width);
}

// "%W.Pf" of a float or a double at a precision of P or more: the fast way up to nine
// decimals, the general way beyond.  With the precision known when the program is built,
// one way is built in.
template <int P = 0, class Real>
COMMON_FIELD_INLINE char* write_real(char* out, Real value, int width, int precision) {
  if constexpr (P == 10) {
    return write_real_general(out, value, width, precision);
  } else {
    if (precision == P) return write_fixed<P>(out, value, width);
    return write_real<P + 1>(out, value, width, precision);
  }
}

// Writes the value by its conversion, of the value's kind.
COMMON_FIELD_INLINE char* write_field(char* out, const conversion& c, std::int16_t value) {
  return write_int(out, value, c.width);
}
template <class Real>
COMMON_FIELD_INLINE char* write_field(char* out, const conversion& c, Real value) {
  return write_real(out, value, c.width, c.precision < 0 ? 6 : c.precision);
}

// A value as its conversion takes it: an integer in 16 bits, a float as it is (its field
// is that of its value widened to double), any other real rounded to double.
template <class T>
auto printed(T value) {
  if constexpr (kind_of<T>() == 'd')
    return static_cast<std::int16_t>(value);
  else if constexpr (std::is_same_v<T, float>)
    return value;
  else
    return static_cast<double>(value);
}

// Writes the literal text of `run` into `out`; returns the end of what it wrote.
COMMON_FIELD_INLINE char* write_literal(char* out, const char* text, text_run run) {
  copy_text(out, text + run.start, run.length);
  return out + run.length;
}

// Writes the format `text`, split into `pieces`, with conversion k replaced by value k,
// into `out`, which has room for the pieces' longest text; returns the end of what it
// wrote.  It is built into each call, with the pieces of its own format.
template <std::size_t Count, class... Values, std::size_t... K>
COMMON_FIELD_INLINE char* write_formatted(char* out, const char* text,
                                          const split_format<Count>& pieces,
                                          std::index_sequence<K...>, Values... values) {
  ((out = write_literal(out, text, pieces.literals[K]),
    out = write_field(out, pieces.conversions[K], printed(values))),
   ...);
  return write_literal(out, text, pieces.literals[Count]);
}

}  // namespace common

#endif
