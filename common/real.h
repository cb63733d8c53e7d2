// SPDX-License-Identifier: MIT
// Real arithmetic of the suite.
//
// Every real variable of the programs is a float.  A real expression is evaluated in `ext`,
// an extended format with a 64-bit significand, rounded to nearest with ties to even at
// every operation; its float variables, double constants and integer operands enter it
// exactly.  A value leaves `ext` only at the points written in the code:
//
//   w05 = to_float(ext(beta) * cr5 + w05);     // rounded once, to float, when stored
//   printf("%6.4f", to_double(ext(diff) / h));  // rounded once, to double, for output
//
// In C++ `beta * cr5` with two floats is a float product, so the first operand of every
// expression is widened with ext(...) by hand; the operators then carry the rest.
//
// An invalid operation, a division of a finite nonzero value by zero and an overflow (of a
// result, or of a value rounded to float or double) end the run with the fault stop: the
// message "Floating point error: <fault>." on standard error and exit status 1.  The
// ordered comparisons are signalling: a not-a-number on either side is an invalid
// operation.  Underflow and inexact results never stop a run.
//
// The extended format is the x87 unit's: a 64-bit significand and a 15-bit exponent.
// Where `long double` is that format it holds an ext; elsewhere (or when the build asks
// for it with COMMON_SOFTWARE_EXT) the same format computed in software does, bit for
// bit, so that every machine prints the same digits.
//
// The rule has two forms.  plain_rule.h writes it out, every operation checked where it
// stands; the fast form here, `fast::ext`, checks a statement's arithmetic once, and is
// checked against the plain one.  The build takes the fast form, or the plain one where
// it defines COMMON_PLAIN_RULE (the build option PLAIN_RULE).
#ifndef COMMON_REAL_H
#define COMMON_REAL_H

#include <cstdint>
#include <type_traits>

#include "common/bit_cast.h"
#include "common/plain_rule.h"

// The deferred operations below are built into every statement in both formats.
#define COMMON_DEFERRED_INLINE [[gnu::always_inline]] inline

namespace common {

namespace detail {

template <operation op, class Left, class Right>
class deferred;

}  // namespace detail

namespace fast {

// A value of the extended format.  The operations are written here so that the compiler
// keeps the values in registers.  A result that is finite can have raised no fault, so
// only an infinity or a not-a-number goes on to the checks of its operation.
//
// Sums, differences, products and quotients are checked once a statement.  The operators
// +, -, * and / compute nothing: they hold their two operands by value in a
// `detail::deferred`, an expression of values, which is computed where it is used (stored
// by to_float or to_double, compared, converted to an integer or assigned to an ext): each
// operation rounded as always, without a check, and only the result looked at.  This is
// sound because under these operations an infinity stays an infinity or becomes a
// not-a-number and a not-a-number stays one, but for a finite value divided by an
// infinity, which is zero: there the quotient looked at is the divisor itself.  So a fault
// anywhere in the expression (a not-a-number made from numbers, an infinity from finite
// operands, among them a finite nonzero value divided by zero) leaves a result that is not
// finite: a finite result means that no operation faulted.  A result that is not finite is
// computed again from the same held values, each operation checked, left operand before
// right and operands before their operation, so that the first fault stops the run as the
// checks of every operation would; an expression without a fault gives its infinity or
// not-a-number as it is.  In software the computation looked at once takes the short paths
// of normal values and zeros alone (soft_ext.h), whose result for anything else is not
// finite and stays so through every later short path: there too a finite result is the
// exact one, and any other is computed again in full, with the checks.  Nothing runs twice
// but the arithmetic: every operand (a call of sig or rand among them) was evaluated once,
// before its operator.  A comparison and a conversion are checked where they stand, as
// each needs its operands' values; a comparison computes its left operand before its right
// one, an order that C++ leaves to the compiler for the two operands of an operator.
class ext {
 public:
  COMMON_EXT_INLINE ext(float value) : v_(value) {}
  COMMON_EXT_INLINE ext(double value) : v_(value) {}
  COMMON_EXT_INLINE ext(int value) : v_(value) {}

  // A not-a-number on either side fails both tests of each comparison.
  COMMON_EXT_INLINE friend bool operator<(ext a, ext b) {
    if (a.v_ < b.v_) return true;
    if (a.v_ >= b.v_) return false;
    detail::unordered();
  }
  COMMON_EXT_INLINE friend bool operator<=(ext a, ext b) {
    if (a.v_ <= b.v_) return true;
    if (a.v_ > b.v_) return false;
    detail::unordered();
  }
  COMMON_EXT_INLINE friend bool operator>(ext a, ext b) { return b < a; }
  COMMON_EXT_INLINE friend bool operator>=(ext a, ext b) { return b <= a; }

  COMMON_EXT_INLINE friend float to_float(ext value) { return detail::rounded_to<float>(value.v_); }
  COMMON_EXT_INLINE friend double to_double(ext value) {
    return detail::rounded_to<double>(value.v_);
  }
  COMMON_EXT_INLINE friend int16 to_int(ext value) { return detail::truncated(value.v_); }
  COMMON_EXT_INLINE friend ext scale2(ext value, int power) {
#if !defined(COMMON_SOFTWARE_EXT)
    // Within the range of doubles 2^power is a double of its own, built from its bits, and
    // the product with it is the exact product rounded once, as ldexp gives it.
    if (power >= -1022 && power <= 1023) {
      value.v_ *= bit_cast<double>(static_cast<std::uint64_t>(power + 1023) << 52);
      return value;
    }
#endif
    value.v_ = detail::scaled(value.v_, power);
    return value;
  }

  // A value of the format itself, from code whose operations cannot fault, such as the
  // exponential within its range, which computes on the format without the checks.
  static ext of(ext_value v) { return ext(v, 0); }

 private:
  COMMON_EXT_INLINE explicit ext(ext_value v, int) : v_(v) {}
  template <detail::operation, class, class>
  friend class detail::deferred;

  ext_value v_;
};

// The conversions of plain_rule.h for the fast form, declared here as well for the names
// that the programs use.
float to_float(ext value);
double to_double(ext value);
int16 to_int(ext value);
ext scale2(ext value, int power);

}  // namespace fast

namespace detail {

template <class T>
inline constexpr bool is_deferred = false;
template <operation op, class Left, class Right>
inline constexpr bool is_deferred<deferred<op, Left, Right>> = true;

// An operand as a deferred operation holds it: a deferred operation as it is, a float, a
// double or an integer as the ext it enters.
template <class T>
using held = std::conditional_t<is_deferred<T>, T, fast::ext>;

// The operands of +, -, * and /: an ext or a deferred operation on at least one side, and
// on the other a value that enters an ext; of a comparison that computes them in order, a
// deferred operation on at least one side.
template <class A, class B>
concept ext_on_a_side = std::is_same_v<A, fast::ext> || is_deferred<A> ||
    std::is_same_v<B, fast::ext> || is_deferred<B>;
template <class T>
concept enters_ext = std::is_convertible_v<T, held<T>>;
template <class A, class B>
concept ext_operands = ext_on_a_side<A, B> && enters_ext<A> && enters_ext<B>;
template <class A, class B>
concept deferred_operands = (is_deferred<A> || is_deferred<B>)&&ext_operands<A, B>;

// The operation for the value that is looked at once: on the x87 unit the operation
// itself; in software its short path alone, built in, which leaves a value that is not finite
// wherever the operation would take its full path, so that the statement is computed again
// in full.
template <operation op>
COMMON_DEFERRED_INLINE ext_value apply_once(ext_value a, ext_value b) {
  // A quotient by a divisor that is not finite is the divisor: x / infinity is 0, which
  // would hide the overflow that may have made the infinity.
  if constexpr (op == operation::divide) return finite(b) ? apply<op>(a, b) : b;
#if defined(COMMON_SOFTWARE_EXT)
  if constexpr (op == operation::add) return soft::short_sum(a, b);
  if constexpr (op == operation::subtract) return soft::short_difference(a, b);
  if constexpr (op == operation::multiply) return soft::short_product(a, b);
#else
  return apply<op>(a, b);
#endif
}

// The value looked at once rounded to float or double: on the x87 unit the rounding
// itself; in software its short path, which gives a not-a-number where the rounding would
// take its full path.
template <class Binary>
COMMON_DEFERRED_INLINE Binary round_once(ext_value v) {
#if defined(COMMON_SOFTWARE_EXT)
  if constexpr (std::is_same_v<Binary, float>) return soft::short_float(v);
  if constexpr (std::is_same_v<Binary, double>) return soft::short_double(v);
#else
  return static_cast<Binary>(v);
#endif
}

// A sum, difference, product or quotient of two held operands, computed where it is used;
// see ext.
template <operation op, class Left, class Right>
class deferred {
 public:
  COMMON_DEFERRED_INLINE deferred(Left left, Right right) : left_(left), right_(right) {}

  COMMON_DEFERRED_INLINE operator fast::ext() const {
    ext_value v = value();
    if (!finite(v)) [[unlikely]]
      v = checked_value();
    return fast::ext::of(v);
  }

  // Each operation rounded, none checked.
  COMMON_DEFERRED_INLINE ext_value value() const {
    return apply_once<op>(value_of(left_), value_of(right_));
  }
  // The same operations in order, each checked.
  COMMON_DEFERRED_INLINE ext_value checked_value() const {
    ext_value a = checked_value_of(left_);
    ext_value b = checked_value_of(right_);
    ext_value r = apply<op>(a, b);
    if (!finite(r)) stop_on(fault_of(op, r, a, b));
    return r;
  }

 private:
  COMMON_DEFERRED_INLINE static ext_value value_of(const fast::ext& e) { return e.v_; }
  COMMON_DEFERRED_INLINE static ext_value value_of(const auto& d) { return d.value(); }
  COMMON_DEFERRED_INLINE static ext_value checked_value_of(const fast::ext& e) { return e.v_; }
  COMMON_DEFERRED_INLINE static ext_value checked_value_of(const auto& d) {
    return d.checked_value();
  }

  Left left_;
  Right right_;
};

// An operation deferred, its operands held.
template <operation op, class A, class B>
COMMON_DEFERRED_INLINE deferred<op, held<A>, held<B>> defer(A a, B b) {
  return {a, b};
}

// Rounded to float or to double.  A value that is not finite rounds to one that is not, so
// a finite rounded value was a finite result, and only a rounded value that is not goes on
// to the checks of the result and of the rounding.
template <class Binary, operation op, class Left, class Right>
COMMON_DEFERRED_INLINE Binary rounded(const deferred<op, Left, Right>& d) {
  Binary r = round_once<Binary>(d.value());
  if (!finite(r)) [[unlikely]]
    r = rounded_to<Binary>(d.checked_value());
  return r;
}

}  // namespace detail

namespace fast {

template <class A, class B>
COMMON_DEFERRED_INLINE auto operator+(A a, B b) requires detail::ext_operands<A, B> {
  return detail::defer<detail::operation::add>(a, b);
}
template <class A, class B>
COMMON_DEFERRED_INLINE auto operator-(A a, B b) requires detail::ext_operands<A, B> {
  return detail::defer<detail::operation::subtract>(a, b);
}
template <class A, class B>
COMMON_DEFERRED_INLINE auto operator*(A a, B b) requires detail::ext_operands<A, B> {
  return detail::defer<detail::operation::multiply>(a, b);
}
template <class A, class B>
COMMON_DEFERRED_INLINE auto operator/(A a, B b) requires detail::ext_operands<A, B> {
  return detail::defer<detail::operation::divide>(a, b);
}

// A comparison with a deferred operation on a side: its operands computed left before
// right, then compared as ext values.
template <class A, class B, class Comparison>
COMMON_DEFERRED_INLINE bool compared_in_order(A a, B b, Comparison compare) {
  ext x = a;
  ext y = b;
  return compare(x, y);
}
template <class A, class B>
COMMON_DEFERRED_INLINE bool operator<(A a, B b) requires detail::deferred_operands<A, B> {
  return compared_in_order(a, b, [](ext x, ext y) { return x < y; });
}
template <class A, class B>
COMMON_DEFERRED_INLINE bool operator<=(A a, B b) requires detail::deferred_operands<A, B> {
  return compared_in_order(a, b, [](ext x, ext y) { return x <= y; });
}
template <class A, class B>
COMMON_DEFERRED_INLINE bool operator>(A a, B b) requires detail::deferred_operands<A, B> {
  return compared_in_order(a, b, [](ext x, ext y) { return x > y; });
}
template <class A, class B>
COMMON_DEFERRED_INLINE bool operator>=(A a, B b) requires detail::deferred_operands<A, B> {
  return compared_in_order(a, b, [](ext x, ext y) { return x >= y; });
}

template <detail::operation op, class Left, class Right>
COMMON_DEFERRED_INLINE float to_float(const detail::deferred<op, Left, Right>& d) {
  return detail::rounded<float>(d);
}
template <detail::operation op, class Left, class Right>
COMMON_DEFERRED_INLINE double to_double(const detail::deferred<op, Left, Right>& d) {
  return detail::rounded<double>(d);
}

}  // namespace fast

// The rule of this build, under the names that the programs use.
#if defined(COMMON_PLAIN_RULE)
namespace rule = plain;
#else
namespace rule = fast;
#endif
using rule::ext;
using rule::scale2;
using rule::to_double;
using rule::to_float;
using rule::to_int;

// e to the power t, in extended precision.  At t >= 709.7822265625 it writes
// "exp: OVERFLOW error" on standard error and returns the largest double; at
// t <= -708.39599609375 it returns 0.  The run goes on in both cases.
ext exp(double t);

// The logistic function 1 / (exp(-x) + 1), rounded once to float.
float sig(float x);
// The same function under the name that the sigmoid demonstrations use.
float sigm(float x);

namespace detail {

// The two computations of sig, for the checks of the fast one.  The reference evaluates
// 1 / (exp(-x) + 1) by the rule, in the extended format; the fast path computes in double
// precision, into y, and gives false where it cannot decide which float the reference
// rounds to, where sig takes the reference.
float reference_sig(float x);
bool fast_sig(float x, float& y);

}  // namespace detail

}  // namespace common

#endif
