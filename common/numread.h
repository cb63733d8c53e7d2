// SPDX-License-Identifier: MIT
// The number reader: one "%d" or "%f" entry taken from a stream of bytes.
//
// A read skips white space, takes the characters that form its number and leaves the first
// character that cannot continue it unread.  When the characters form no number (a letter,
// a lone sign, a lone decimal point, the end of input) nothing is stored and the target
// keeps its value; a sign or a point that was taken stays taken.
#ifndef COMMON_NUMREAD_H
#define COMMON_NUMREAD_H

#include <cstdint>

namespace common {

// A stream of input bytes with one byte of look-ahead.
class byte_input {
 public:
  // The next byte (0 to 255) without taking it, or -1 at the end of input.
  virtual int peek() = 0;
  // Takes the byte that peek() has just shown; never called at the end of input.
  virtual void take() = 0;

 protected:
  ~byte_input() = default;
};

// "%d": an optional sign and decimal digits.  The digits are gathered as a 32-bit value
// (wrapping beyond it) and its low 16 bits are stored, so 40000 is stored as -25536.
// Returns whether a value was stored.
bool read_int(byte_input& in, std::int16_t& target);

// "%f": an optional sign, decimal digits with at most one point (at least one digit), and
// an optional exponent "e" or "E" with an optional sign and digits (none counts as 0).
// "INF" and "NAN" in capitals read as infinity and not-a-number right after an explicit
// sign.  The exact value is rounded to the nearest float, ties to even, except at the ends
// of the range: 2^128 or more is an infinity, 2^127 up to 2^128 is cut toward zero, and
// below 2^-149 is a zero, each keeping its sign.  Returns whether a value was stored.
bool read_real(byte_input& in, float& target);

}  // namespace common

#endif
