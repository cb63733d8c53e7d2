// SPDX-License-Identifier: MIT
// A slow, exact reading of one "%d" or "%f" entry, written apart from the number reader so
// that the two can be compared on arbitrary bytes.
//
// It follows the entry rules step by step over a plain byte array: white space is skipped,
// the characters of the number are taken, and the first one that cannot continue it is
// left.  The value of a "%f" entry is the exact decimal number it spells, held as a big
// integer times a power of ten, and rounded to a float by exact comparisons of big
// integers: to nearest with ties to even, an infinity from 2^128 on, cut toward zero from
// 2^127, a zero below 2^-149, each with the sign typed.
#ifndef TESTS_FUZZ_SLOW_READER_H
#define TESTS_FUZZ_SLOW_READER_H

#include <cstddef>
#include <cstdint>

namespace slow {

// What one read does: whether it stores, what it stores, and where it leaves the input.
struct entry {
  bool stored = false;
  std::size_t end = 0;  // index of the first byte left unread
  std::int16_t integer = 0;
  float real = 0;
};

entry read_int(const std::uint8_t* text, std::size_t size, std::size_t start);
entry read_real(const std::uint8_t* text, std::size_t size, std::size_t start);

}  // namespace slow

#endif
