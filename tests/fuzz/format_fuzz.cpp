// SPDX-License-Identifier: MIT
// Fuzz target: the formatter on arbitrary doubles, floats and integers, at the conversions
// of the programs and at any width and precision up to 99, against the C library.  A real
// goes through write_real, which takes the fast way where it can (a float's own way for a
// float), and through the general way too, the reference of the fast way; at a conversion
// of the programs it also goes through the path of a printf call, inside a format.
//
// The C library's "%*.*f" prints the exact decimal expansion of a finite double rounded to
// the precision, ties to even under the default rounding, and keeps the minus of a
// negative zero: for finite values it is the reference.  The texts of infinities and
// not-a-numbers are this suite's own ("+INF", "-NAN", ...), padded like a number.
//
// Input: one byte for the kind of value, one for the conversion, two for a free width and
// precision, then the bytes of the value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/console.h"
#include "common/format.h"

namespace {

// The conversions that the programs' formats use: text, width, precision, and a format
// that holds the conversion alone between two brackets, of a double and of a float.
struct program_conversion {
  const char* text;
  int width;
  int precision;
  common::print_format<double> framed;
  common::print_format<float> framed_float;
};
constexpr program_conversion conversions[] = {
    {"%f", 0, 6, "<%f>", "<%f>"},          {"%10.5f", 10, 5, "<%10.5f>", "<%10.5f>"},
    {"%7.4f", 7, 4, "<%7.4f>", "<%7.4f>"}, {"%6.4f", 6, 4, "<%6.4f>", "<%6.4f>"},
    {"%6.2f", 6, 2, "<%6.2f>", "<%6.2f>"}, {"%4.3f", 4, 3, "<%4.3f>", "<%4.3f>"},
};

// Room for the longest text of a call, as standard output has it.
char room[common::output_room_size];

std::string expected_real(double value, int width, int precision) {
  if (!std::isfinite(value)) {
    std::string text = std::signbit(value) ? "-" : "+";
    text += std::isnan(value) ? "NAN" : "INF";
    return std::string(text.size() < std::size_t(width) ? width - text.size() : 0, ' ') + text;
  }
  char text[1024];
  int n = std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
  return std::string(text, n);
}

[[noreturn]] void differ(const std::string& conversion, double value, const std::string& got,
                         const std::string& expected) {
  std::fprintf(stderr, "%s of %a (%.17g): printed \"%s\", expected \"%s\"\n", conversion.c_str(),
               value, value, got.c_str(), expected.c_str());
  std::abort();
}

// A float is checked by its own way; the C library and the general way take it widened.
template <class Real>
void check_real(Real value, int width, int precision, const program_conversion* program) {
  const char* text = program ? program->text : nullptr;
  std::string expected = expected_real(value, width, precision);
  char* field = room;
  std::string got(field, common::write_real(field, value, width, precision));
  char name[32];
  std::snprintf(name, sizeof name, "%%%d.%df", width, precision);
  if (got != expected) differ(text ? text : name, value, got, expected);
  std::string general(field, common::write_real_general(field, value, width, precision));
  if (general != expected)
    differ(std::string(text ? text : name) + " by the general way", value, general, expected);
  if (program) {  // the same conversion through printf's path, inside a format
    std::string framed;
    if constexpr (std::is_same_v<Real, float>)
      framed.assign(room, program->framed_float.write(room, value));
    else
      framed.assign(room, program->framed.write(room, value));
    std::string expected_framed = "<" + expected + ">";
    if (framed != expected_framed)
      differ(std::string("<") + text + ">", value, framed, expected_framed);
  }
}

void check_int(std::int16_t value, int width) {
  char expected[128];
  int n = std::snprintf(expected, sizeof expected, "%*d", width, value);
  std::string got(room, common::write_int(room, value, width));
  if (got != std::string(expected, n)) {
    std::fprintf(stderr, "%%%dd of %d: printed \"%s\", expected \"%s\"\n", width, value,
                 got.c_str(), expected);
    std::abort();
  }
  constexpr common::print_format<std::int16_t> framed = "[%d]";
  got.assign(room, framed.write(room, value));
  std::snprintf(expected, sizeof expected, "[%d]", value);
  if (got != expected) {
    std::fprintf(stderr, "[%%d] of %d: printed \"%s\"\n", value, got.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  int kind = data[0] % 4;
  const program_conversion& c = conversions[data[1] % std::size(conversions)];
  bool free_conversion = data[1] >= 192;
  int width = data[2] % 100;
  int precision = data[3] % 100;
  data += 4;
  size -= 4;

  double value;
  if (kind == 0 && size >= 8) {  // any double
    std::memcpy(&value, data, 8);
  } else if (kind == 1 && size >= 4) {  // any float, by its own way and widened
    float f;
    std::memcpy(&f, data, 4);
    if (free_conversion)
      check_real(f, width, precision, nullptr);
    else
      check_real(f, c.width, c.precision, &c);
    value = f;
  } else if (kind == 2 && size >= 3) {  // a short decimal: halfway cases and carries
    std::int16_t digits;
    std::memcpy(&digits, data, 2);
    value = digits / std::pow(10.0, data[2] % 12);
    if (data[2] >= 128) value = static_cast<float>(value);
  } else if (kind == 3 && size >= 2) {
    std::int16_t integer;
    std::memcpy(&integer, data, 2);
    check_int(integer, width);
    return 0;
  } else {
    return 0;
  }
  if (free_conversion) {
    check_real(value, width, precision, nullptr);
  } else {
    check_real(value, c.width, c.precision, &c);
  }
  return 0;
}
