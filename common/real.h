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
#ifndef COMMON_REAL_H
#define COMMON_REAL_H

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "common/bit_cast.h"

#if defined(COMMON_SOFTWARE_EXT)
#include "common/soft_ext.h"
#elif LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "long double is not the x87 extended format here: build with COMMON_SOFTWARE_EXT"
#endif

namespace common {

using int16 = std::int16_t;

// What an ext holds.  In software its operations are built into every expression, where
// the compiler keeps the words in registers; the x87 unit's are left to the compiler.  The
// deferred operations below are built into every statement in both.
#if defined(COMMON_SOFTWARE_EXT)
using ext_value = soft::extended;
#define COMMON_EXT_INLINE [[gnu::always_inline]] inline
#else
using ext_value = long double;
#define COMMON_EXT_INLINE inline
#endif
#define COMMON_DEFERRED_INLINE [[gnu::always_inline]] inline

class ext;

enum class fault { domain, divide_by_zero, overflow };

// Writes out what standard output holds, reports the fault on standard error and ends the
// run with exit status 1.
[[noreturn]] void fault_stop(fault f);

// Sets the arithmetic state of the evaluation rule, once at the start of a run.
void set_up_arithmetic();

// Rounds to float, as a store into a float variable or a float parameter does.
float to_float(ext value);
// Rounds to double, as the real arguments of formatted output are.
double to_double(ext value);
// Truncates toward zero; a value outside the 16-bit range, or a not-a-number, is invalid.
int16 to_int(ext value);
// value times 2 to the power `power`, exact while the result stays in range.
ext scale2(ext value, int power);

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

// The slow paths of the operations, taken only when a result is an infinity or a
// not-a-number: the fault that the operation raised, found from its result and operands,
// or no_fault.  They depend on these values alone, and the fault stop does not return, so
// that the compiler keeps the program's variables in registers across the checks.
constexpr fault no_fault = static_cast<fault>(-1);
[[gnu::const]] fault fault_of(ext_value result, ext_value a, ext_value b);
[[gnu::const]] fault quotient_fault_of(ext_value result, ext_value a, ext_value b);
inline void stop_on(fault f) {
  if (f != no_fault) fault_stop(f);
}
[[noreturn]] void unordered();
[[noreturn]] void overflow();
// v times 2 to the power `power`, rounded once.
ext_value scaled(ext_value v, int power);

}  // namespace detail

namespace detail {

enum class operation { add, subtract, multiply };
template <operation op, class Left, class Right>
class deferred;

}  // namespace detail

// A value of the extended format.  The operations are written here so that the compiler
// keeps the values in registers.  A result that is finite can have raised no fault, so
// only an infinity or a not-a-number goes on to the checks of its operation.
//
// Sums, differences and products are checked once a statement.  The operators +, - and *
// compute nothing: they hold their two operands by value in a `detail::deferred`, an
// expression of values, which is computed where it is used (stored by to_float or
// to_double, compared, divided, converted to an integer or assigned to an ext): each
// operation rounded as always, without a check, and only the result looked at.  This is
// sound because under +, - and * an infinity stays an infinity or becomes a not-a-number
// and a not-a-number stays one, so a fault anywhere in the expression (a not-a-number made
// from numbers, an infinity from finite operands) leaves a result that is not finite: a
// finite result means that no operation faulted.  A result that is not finite is computed
// again from the same held values, each operation checked, left operand before right and
// operands before their operation, so that the first fault stops the run as the checks of
// every operation would; an expression without a fault gives its infinity or not-a-number
// as it is.  In software the computation looked at once takes the short paths of normal
// values and zeros alone (soft_ext.h), whose result for anything else is not finite and
// stays so through every later short path: there too a finite result is the exact one,
// and any other is computed again in full, with the checks.  Nothing runs twice but the
// arithmetic: every operand (a call of sig or rand among them) was evaluated once, before
// its operator.  A division, a comparison and a conversion are checked where they stand,
// as each needs its operands' values.
class ext {
 public:
  COMMON_EXT_INLINE ext(float value) : v_(value) {}
  COMMON_EXT_INLINE ext(double value) : v_(value) {}
  COMMON_EXT_INLINE ext(int value) : v_(value) {}

  COMMON_EXT_INLINE friend ext operator/(ext a, ext b) {
    ext_value q = a.v_ / b.v_;
    if (!detail::finite(q)) detail::stop_on(detail::quotient_fault_of(q, a.v_, b.v_));
    return ext(q, 0);
  }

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

  COMMON_EXT_INLINE friend float to_float(ext value) {
    float f = static_cast<float>(value.v_);
    if (!detail::finite(f) && detail::finite(value.v_)) detail::overflow();
    return f;
  }
  COMMON_EXT_INLINE friend double to_double(ext value) {
    double d = static_cast<double>(value.v_);
    if (!detail::finite(d) && detail::finite(value.v_)) detail::overflow();
    return d;
  }
  friend int16 to_int(ext value);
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

namespace detail {

template <class T>
inline constexpr bool is_deferred = false;
template <operation op, class Left, class Right>
inline constexpr bool is_deferred<deferred<op, Left, Right>> = true;

// An operand as a deferred operation holds it: a deferred operation as it is, a float, a
// double or an integer as the ext it enters.
template <class T>
using held = std::conditional_t<is_deferred<T>, T, ext>;

// The operands of +, - and *: an ext or a deferred operation on at least one side, and on
// the other a value that enters an ext.
template <class A, class B>
concept ext_on_a_side =
    std::is_same_v<A, ext> || is_deferred<A> || std::is_same_v<B, ext> || is_deferred<B>;
template <class T>
concept enters_ext = std::is_convertible_v<T, held<T>>;
template <class A, class B>
concept ext_operands = ext_on_a_side<A, B> && enters_ext<A> && enters_ext<B>;

// The operation itself, for the checks in order: in software the full operation, out of
// line, as it runs only for a statement whose result is not finite.
template <operation op>
COMMON_DEFERRED_INLINE ext_value apply(ext_value a, ext_value b) {
#if defined(COMMON_SOFTWARE_EXT)
  if constexpr (op == operation::add) return soft::detail::add(a, b);
  if constexpr (op == operation::subtract) return soft::detail::subtract(a, b);
  if constexpr (op == operation::multiply) return soft::detail::multiply(a, b);
#else
  if constexpr (op == operation::add) return a + b;
  if constexpr (op == operation::subtract) return a - b;
  if constexpr (op == operation::multiply) return a * b;
#endif
}

// The operation for the value that is looked at once: on the x87 unit the operation
// itself; in software its short path alone, built in, which leaves a value that is not finite
// wherever the operation would take its full path, so that the statement is computed again
// in full.
template <operation op>
COMMON_DEFERRED_INLINE ext_value apply_once(ext_value a, ext_value b) {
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

// A sum, difference or product of two held operands, computed where it is used; see ext.
template <operation op, class Left, class Right>
class deferred {
 public:
  COMMON_DEFERRED_INLINE deferred(Left left, Right right) : left_(left), right_(right) {}

  COMMON_DEFERRED_INLINE operator ext() const {
    ext_value v = value();
    if (!finite(v)) [[unlikely]]
      v = checked_value();
    return ext::of(v);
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
    if (!finite(r)) stop_on(fault_of(r, a, b));
    return r;
  }

 private:
  COMMON_DEFERRED_INLINE static ext_value value_of(const ext& e) { return e.v_; }
  COMMON_DEFERRED_INLINE static ext_value value_of(const auto& d) { return d.value(); }
  COMMON_DEFERRED_INLINE static ext_value checked_value_of(const ext& e) { return e.v_; }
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
COMMON_DEFERRED_INLINE Binary rounded(const deferred<op, Left, Right>& d, Binary (*round)(ext)) {
  Binary r = round_once<Binary>(d.value());
  if (!finite(r)) [[unlikely]]
    r = round(ext::of(d.checked_value()));
  return r;
}

}  // namespace detail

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

template <detail::operation op, class Left, class Right>
COMMON_DEFERRED_INLINE float to_float(const detail::deferred<op, Left, Right>& d) {
  return detail::rounded<float>(d, to_float);
}
template <detail::operation op, class Left, class Right>
COMMON_DEFERRED_INLINE double to_double(const detail::deferred<op, Left, Right>& d) {
  return detail::rounded<double>(d, to_double);
}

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
