// SPDX-License-Identifier: MIT
// The formatter behind printf: "%d" for 16-bit integers and "%f", "%W.Pf" for reals.
//
// A real conversion prints the exact binary value of the double it is given, rounded to P
// decimals (six when no precision is given), a value exactly halfway going to the even
// digit.  A negative value keeps its "-" also when it is zero or rounds to zero.  An
// infinity prints as "+INF" or "-INF", a not-a-number as "+NAN" or "-NAN".  A field width
// pads with blanks on the left and never cuts.
#ifndef COMMON_FORMAT_H
#define COMMON_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// True when the conversions of `format` are exactly `kinds`, in order ('d' or 'f' each).
constexpr bool conversions_match(const char* format, const char* kinds) {
  for (const char* p = format; *p;) {
    if (*p != '%') {
      p++;
      continue;
    }
    conversion c;
    p = parse_conversion(p, c);
    if (c.kind == 0 || c.kind != *kinds++) return false;
  }
  return *kinds == 0;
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
  std::size_t longest = 0;  // the most bytes that one call can write: literals and fields
};

// The longest text of one conversion: a sign, 309 integer digits, the point, 99 decimals.
constexpr std::size_t field_max = 512;

// Splits `format`, whose conversions have been checked to be Count valid ones, when the
// program is built; a format of 65536 bytes or more is not split.
template <std::size_t Count>
consteval split_format<Count> split(const char* format) {
  split_format<Count> s;
  std::size_t k = 0, start = 0, i = 0;
  while (format[i] != 0) {
    if (i >= 65535) throw "a format is shorter than 65536 bytes";
    if (format[i] != '%') {
      i++;
      continue;
    }
    s.literals[k] = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(i - start)};
    const char* after = parse_conversion(format + i, s.conversions[k]);
    k++;
    i = static_cast<std::size_t>(after - format);
    start = i;
  }
  s.literals[k] = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(i - start)};
  s.longest = i + Count * field_max;
  return s;
}

// A value handed to printf: a 16-bit integer or a real widened or rounded to double.
struct print_arg {
  template <class Integer, class = std::enable_if_t<std::is_integral_v<Integer>>>
  print_arg(Integer value) : is_real(false), integer(static_cast<std::int16_t>(value)) {}
  print_arg(double value) : is_real(true), real(value) {}
  bool is_real;
  std::int16_t integer = 0;
  double real = 0;
};

// Where formatted text goes.
class text_out {
 public:
  virtual void write(const char* text, std::size_t length) = 0;

 protected:
  ~text_out() = default;
};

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

// Writes `value` with at least `width` columns into `field` (field_max bytes); returns the
// number of bytes written.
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

// Writes the value by the conversion, which is of its kind ('d' for an integer, 'f' for a
// real), into `field` (field_max bytes); returns the number of bytes written.
inline std::size_t format_field(char* field, const conversion& c, const print_arg& value) {
  if (c.kind == 'd') {
    // The most common field of all: one digit, as states, inputs and counts of units are.
    if (value.integer >= 0 && value.integer <= 9 && c.width <= 1) {
      field[0] = static_cast<char>('0' + value.integer);
      return 1;
    }
    return format_int(field, value.integer, c.width);
  }
  return format_real(field, value.real, c.width, c.precision < 0 ? 6 : c.precision);
}

// Writes `format` with each conversion replaced by the next of the `count` values.
void format(text_out& out, const char* format, const print_arg* values, std::size_t count);

}  // namespace common

#endif
