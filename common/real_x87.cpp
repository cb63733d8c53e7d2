// The extended format on the x87 unit: `long double` with its 64-bit significand.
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
#include "common/real.h"

#include <cfenv>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "long double has fewer than 64 significand bits on this machine: the programs "
              "need the x87 extended format for their arithmetic");

namespace common {

namespace {

// Rounding to nearest with ties to even, the full 64-bit precision of the x87 unit and
// no flushing of denormals, set once before main and never changed.
[[gnu::constructor]] void set_arithmetic_state() { std::fesetenv(FE_DFL_ENV); }

bool is_nan(long double v) { return std::isnan(v); }
bool is_finite(long double v) { return std::isfinite(v); }

long double checked(long double result, long double a, long double b) {
  if (is_nan(result) && !is_nan(a) && !is_nan(b)) fault_stop(fault::domain);
  if (!is_finite(result) && !is_nan(result) && is_finite(a) && is_finite(b))
    fault_stop(fault::overflow);
  return result;
}

void check_ordered(long double a, long double b) {
  if (is_nan(a) || is_nan(b)) fault_stop(fault::domain);
}

}  // namespace

ext::ext(float value) : v_(value) {}
ext::ext(double value) : v_(value) {}
ext::ext(int value) : v_(value) {}

ext operator+(ext a, ext b) {
  a.v_ = checked(a.v_ + b.v_, a.v_, b.v_);
  return a;
}

ext operator-(ext a, ext b) {
  a.v_ = checked(a.v_ - b.v_, a.v_, b.v_);
  return a;
}

ext operator*(ext a, ext b) {
  a.v_ = checked(a.v_ * b.v_, a.v_, b.v_);
  return a;
}

ext operator/(ext a, ext b) {
  if (b.v_ == 0 && a.v_ != 0 && is_finite(a.v_)) fault_stop(fault::divide_by_zero);
  a.v_ = checked(a.v_ / b.v_, a.v_, b.v_);
  return a;
}

bool operator<(ext a, ext b) {
  check_ordered(a.v_, b.v_);
  return a.v_ < b.v_;
}

bool operator<=(ext a, ext b) {
  check_ordered(a.v_, b.v_);
  return a.v_ <= b.v_;
}

bool operator>(ext a, ext b) {
  check_ordered(a.v_, b.v_);
  return a.v_ > b.v_;
}

bool operator>=(ext a, ext b) {
  check_ordered(a.v_, b.v_);
  return a.v_ >= b.v_;
}

float to_float(ext value) {
  float f = static_cast<float>(value.v_);
  if (!is_finite(f) && is_finite(value.v_)) fault_stop(fault::overflow);
  return f;
}

double to_double(ext value) {
  double d = static_cast<double>(value.v_);
  if (!is_finite(d) && is_finite(value.v_)) fault_stop(fault::overflow);
  return d;
}

int16 to_int(ext value) {
  if (!(value.v_ > -32769.0L && value.v_ < 32768.0L)) fault_stop(fault::domain);
  return static_cast<int16>(static_cast<int>(value.v_));
}

ext scale2(ext value, int power) {
  value.v_ = std::ldexp(value.v_, power);
  return value;
}

}  // namespace common
