// SPDX-License-Identifier: MIT
// The evaluation rule as it reads, and what its fast form in real.h shares with it: the
// extended format, the faults and the check of one operation.
//
// The rule: every operation of a real expression is computed in the extended format,
// rounded to nearest with ties to even, and checked.  An invalid operation, a division of
// a finite nonzero value by zero and an overflow (of a result, or of a value rounded to
// float or double) end the run with the fault stop, and of the faults of one statement
// the first in the order of the source is the one reported: within an operation its left
// operand's, then its right operand's, then its own.
//
// `plain::ext` is that rule written out.  C++ computes the two operands of an operator in
// an order of the compiler's (GCC the right one first), so each value carries the first
// fault of the operations that made it, and the run stops on it where the value leaves the
// expression: when it is rounded to float or double, compared or converted to an integer,
// or assigned to an ext.  The builds take the fast form unless PLAIN_RULE is on; a test
// holds both and checks one against the other.
#ifndef COMMON_PLAIN_RULE_H
#define COMMON_PLAIN_RULE_H

#include <cfloat>
#include <cstdint>

#include "common/bit_cast.h"

#if defined(COMMON_SOFTWARE_EXT)
#include "common/soft_ext.h"
#elif LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "long double is not the x87 extended format here: build with COMMON_SOFTWARE_EXT"
#endif

namespace common {

using int16 = std::int16_t;

// What an ext holds.  In software its operations are built into every expression, where
// the compiler keeps the words in registers; the x87 unit's are left to the compiler.
#if defined(COMMON_SOFTWARE_EXT)
using ext_value = soft::extended;
#define COMMON_EXT_INLINE [[gnu::always_inline]] inline
#else
using ext_value = long double;
#define COMMON_EXT_INLINE inline
#endif

enum class fault { domain, divide_by_zero, overflow };

// Writes out what standard output holds, reports the fault on standard error and ends the
// run with exit status 1.
[[noreturn]] void fault_stop(fault f);

// Sets the arithmetic state of the evaluation rule, once at the start of a run.
void set_up_arithmetic();

namespace detail {

#if defined(COMMON_SOFTWARE_EXT)
inline bool finite(ext_value v) { return soft::isfinite(v); }
// By the bits, which the compiler follows through the conversions of soft_ext.h.
inline bool finite(float v) { return (bit_cast<std::uint32_t>(v) & 0x7f800000) != 0x7f800000; }
inline bool finite(double v) {
  return (bit_cast<std::uint64_t>(v) & 0x7ff0000000000000) != 0x7ff0000000000000;
}
#else
// v - v is 0 for a finite value and a not-a-number otherwise: one subtraction and one
// comparison on the x87 unit, without loading a constant of 80 bits.
inline bool finite(long double v) {
  long double zero = v - v;
  return zero == zero;
}
inline bool finite(float v) { return __builtin_isfinite(v); }
inline bool finite(double v) { return __builtin_isfinite(v); }
#endif

enum class operation { add, subtract, multiply, divide };

// The operation itself, rounded once to the format: in software the full operation of
// soft_ext.cpp, without the short paths of soft_ext.h.
template <operation op>
COMMON_EXT_INLINE ext_value apply(ext_value a, ext_value b) {
#if defined(COMMON_SOFTWARE_EXT)
  if constexpr (op == operation::add) return soft::detail::add(a, b);
  if constexpr (op == operation::subtract) return soft::detail::subtract(a, b);
  if constexpr (op == operation::multiply) return soft::detail::multiply(a, b);
#else
  if constexpr (op == operation::add) return a + b;
  if constexpr (op == operation::subtract) return a - b;
  if constexpr (op == operation::multiply) return a * b;
#endif
  if constexpr (op == operation::divide) return a / b;
}

// The fault that an operation raised, found from its result and operands, or no_fault.
// They depend on these values alone, and the fault stop does not return, so that the
// compiler keeps the program's variables in registers across the checks.
constexpr fault no_fault = static_cast<fault>(-1);
[[gnu::const]] fault fault_of(operation op, ext_value result, ext_value a, ext_value b);
// An ordered comparison with a not-a-number on either side is an invalid operation.
[[gnu::const]] fault comparison_fault_of(ext_value a, ext_value b);
inline void stop_on(fault f) {
  if (f != no_fault) fault_stop(f);
}
[[noreturn]] void unordered();
[[noreturn]] void overflow();

// Rounded to float or double, as a store or formatted output rounds: a finite value that
// becomes an infinity has overflowed.
template <class Binary>
COMMON_EXT_INLINE Binary rounded_to(ext_value v) {
  Binary r = static_cast<Binary>(v);
  if (!finite(r) && finite(v)) overflow();
  return r;
}
// Truncated toward zero; a value outside the 16-bit range, or a not-a-number, is invalid.
int16 truncated(ext_value v);
// v times 2 to the power `power`, rounded once.
ext_value scaled(ext_value v, int power);

}  // namespace detail

namespace plain {

class ext;

// Rounds to float, as a store into a float variable or a float parameter does.
float to_float(ext value);
// Rounds to double, as the real arguments of formatted output are.
double to_double(ext value);
// Truncates toward zero; a value outside the 16-bit range, or a not-a-number, is invalid.
int16 to_int(ext value);
// value times 2 to the power `power`, exact while the result stays in range.
ext scale2(ext value, int power);

// A value of the extended format under the plain rule: each operation computed where it
// stands and checked, its fault kept behind the ones its operands carry, and the first
// fault of the expression stops the run where the value leaves it.
class ext {
 public:
  ext(float value) : v_(value) {}
  ext(double value) : v_(value) {}
  ext(int value) : v_(value) {}
  ext(const ext&) = default;

  // Assigning to an ext ends the expression, as a store into a float does.
  ext& operator=(const ext& value) {
    detail::stop_on(value.fault_);
    v_ = value.v_;
    fault_ = detail::no_fault;
    return *this;
  }

  friend ext operator+(ext a, ext b) { return result<detail::operation::add>(a, b); }
  friend ext operator-(ext a, ext b) { return result<detail::operation::subtract>(a, b); }
  friend ext operator*(ext a, ext b) { return result<detail::operation::multiply>(a, b); }
  friend ext operator/(ext a, ext b) { return result<detail::operation::divide>(a, b); }

  friend bool operator<(ext a, ext b) {
    compared(a, b);
    return a.v_ < b.v_;
  }
  friend bool operator<=(ext a, ext b) {
    compared(a, b);
    return a.v_ <= b.v_;
  }
  friend bool operator>(ext a, ext b) {
    compared(a, b);
    return a.v_ > b.v_;
  }
  friend bool operator>=(ext a, ext b) {
    compared(a, b);
    return a.v_ >= b.v_;
  }

  friend float to_float(ext value) {
    detail::stop_on(value.fault_);
    return detail::rounded_to<float>(value.v_);
  }
  friend double to_double(ext value) {
    detail::stop_on(value.fault_);
    return detail::rounded_to<double>(value.v_);
  }
  friend int16 to_int(ext value) {
    detail::stop_on(value.fault_);
    return detail::truncated(value.v_);
  }
  friend ext scale2(ext value, int power) {
    return ext(detail::scaled(value.v_, power), value.fault_);
  }

  // A value of the format itself, from code whose operations cannot fault, such as the
  // exponential within its range, which computes on the format without the checks.
  static ext of(ext_value v) { return ext(v, detail::no_fault); }

 private:
  ext(ext_value v, fault f) : v_(v), fault_(f) {}

  // The first fault in the order of the source: the left operand's, the right operand's,
  // or the operation's own.
  static fault first(ext a, ext b, fault own) {
    if (a.fault_ != detail::no_fault) return a.fault_;
    if (b.fault_ != detail::no_fault) return b.fault_;
    return own;
  }
  template <detail::operation op>
  static ext result(ext a, ext b) {
    ext_value r = detail::apply<op>(a.v_, b.v_);
    return ext(r, first(a, b, detail::fault_of(op, r, a.v_, b.v_)));
  }
  static void compared(ext a, ext b) {
    detail::stop_on(first(a, b, detail::comparison_fault_of(a.v_, b.v_)));
  }

  ext_value v_;
  fault fault_ = detail::no_fault;
};

}  // namespace plain

}  // namespace common

#endif
