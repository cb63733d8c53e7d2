// SPDX-License-Identifier: MIT
// The checks of one operation under the evaluation rule, over the extended format: on the
// x87 unit its own `long double`, elsewhere the same format in software (soft_ext.h),
// whose operators give the same bits.  Both forms of the rule take them.
//
// Faults are found by looking at the operands and the result of each operation, never by
// traps or by the exception flags, so that no compiler's choice of instructions or order
// can hide or move one:
//   - a not-a-number made from operands that are numbers is an invalid operation;
//   - a finite nonzero value divided by zero is a division by zero;
//   - an infinity made from finite operands, or a finite value that rounds to an infinity
//     in a narrower format, is an overflow.
// An operand that is already a not-a-number or an infinity raises nothing by itself, as
// in IEEE 754.
#include <cfenv>
#include <cmath>

#include "common/plain_rule.h"

namespace common {

namespace {

using std::isfinite;
using std::isnan;
using std::ldexp;

}  // namespace

namespace detail {

fault fault_of(operation op, ext_value result, ext_value a, ext_value b) {
  if (op == operation::divide && b == ext_value(0) && !(a == ext_value(0)) && isfinite(a))
    return fault::divide_by_zero;
  if (isnan(result) && !isnan(a) && !isnan(b)) return fault::domain;
  if (!isfinite(result) && !isnan(result) && isfinite(a) && isfinite(b)) return fault::overflow;
  return no_fault;
}

fault comparison_fault_of(ext_value a, ext_value b) {
  return isnan(a) || isnan(b) ? fault::domain : no_fault;
}

void unordered() { fault_stop(fault::domain); }

void overflow() { fault_stop(fault::overflow); }

int16 truncated(ext_value v) {
  if (!(v > ext_value(-32769.0) && v < ext_value(32768.0))) fault_stop(fault::domain);
  return static_cast<int16>(static_cast<int>(v));
}

ext_value scaled(ext_value v, int power) { return ldexp(v, power); }

}  // namespace detail

// Rounding to nearest with ties to even, the full 64-bit precision of the x87 unit and
// no flushing of denormals.  The float and double operations of the number reader and of
// the exponential run in it too; the software format computes with integers only.
void set_up_arithmetic() { std::fesetenv(FE_DFL_ENV); }

}  // namespace common
