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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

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

// The most bytes that a field writes past its text, in its blanks' wide stores: the room
// of a call counts them behind its longest text.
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

// Writes `value` with at least `width` columns into `field`, which has room for the
// longest text of the conversion and field_slack bytes more; returns the number of bytes
// written.
std::size_t format_int(char* field, std::int16_t value, int width);
std::size_t format_real(char* field, double value, int width, int precision);

// The two ways format_real writes a real, the same bytes for every value that the first
// takes.  The fast way takes a value below 2^31 in magnitude at up to nine decimals, the
// fields the programs print: the value times 10^precision, rounded, is one integer of 64
// bits, whose digits it writes two at a time; it returns 0 for any other value or
// precision.  The general way takes every value at every precision, with integers as long
// as its digits.
std::size_t format_real_fast(char* field, double value, int width, int precision);
std::size_t format_real_general(char* field, double value, int width, int precision);

// Writes the integer by its conversion into `field`; returns the number of bytes written.
inline std::size_t format_field(char* field, const conversion& c, std::int16_t value) {
  // The most common field of all: one digit, as states, inputs and counts of units are.
  if (value >= 0 && value <= 9 && c.width <= 1) {
    field[0] = static_cast<char>('0' + value);
    return 1;
  }
  return format_int(field, value, c.width);
}

// Writes the real by its conversion into `field`; returns the number of bytes written.
inline std::size_t format_field(char* field, const conversion& c, double value) {
  return format_real(field, value, c.width, c.precision < 0 ? 6 : c.precision);
}

// A value as its conversion takes it: an integer in 16 bits, a real widened or rounded to
// double.
template <class T>
auto printed(T value) {
  if constexpr (kind_of<T>() == 'd')
    return static_cast<std::int16_t>(value);
  else
    return static_cast<double>(value);
}

// Writes the literal text of `run` into `out`; returns the end of what it wrote.
[[gnu::always_inline]] inline char* write_literal(char* out, const char* text, text_run run) {
  copy_text(out, text + run.start, run.length);
  return out + run.length;
}

// Writes the format `text`, split into `pieces`, with conversion k replaced by value k,
// into `out`, which has room for the pieces' longest text; returns the end of what it
// wrote.  It is built into each call, with the pieces of its own format.
template <std::size_t Count, class... Values, std::size_t... K>
[[gnu::always_inline]] inline char* write_formatted(char* out, const char* text,
                                                    const split_format<Count>& pieces,
                                                    std::index_sequence<K...>, Values... values) {
  ((out = write_literal(out, text, pieces.literals[K]),
    out += format_field(out, pieces.conversions[K], printed(values))),
   ...);
  return write_literal(out, text, pieces.literals[Count]);
}

}  // namespace common

#endif
