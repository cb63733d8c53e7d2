// SPDX-License-Identifier: MIT
// Characters as UTF-8 bytes, for the platform's and the console's text that arrives as
// UTF-16: a key of the Windows console, an answers file saved as UTF-16.
#ifndef COMMON_UTF8_H
#define COMMON_UTF8_H

#include <cstddef>
#include <cstdint>

namespace common {

// The UTF-8 bytes of the character `code` at `out`; returns their count (at most 4).
inline std::size_t put_utf8(char* out, std::uint32_t code) {
  auto byte = [](std::uint32_t b) { return static_cast<char>(b); };
  if (code < 0x80) {
    out[0] = byte(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = byte(0xc0 | code >> 6);
    out[1] = byte(0x80 | (code & 0x3f));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = byte(0xe0 | code >> 12);
    out[1] = byte(0x80 | (code >> 6 & 0x3f));
    out[2] = byte(0x80 | (code & 0x3f));
    return 3;
  }
  out[0] = byte(0xf0 | code >> 18);
  out[1] = byte(0x80 | (code >> 12 & 0x3f));
  out[2] = byte(0x80 | (code >> 6 & 0x3f));
  out[3] = byte(0x80 | (code & 0x3f));
  return 4;
}

// Whether a UTF-16 code unit is the high half of a pair (D800-DBFF), or the low half
// (DC00-DFFF), of a character beyond 16 bits.
inline bool is_high_half(std::uint32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
inline bool is_low_half(std::uint32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

// The character beyond 16 bits that a UTF-16 pair of halves, high then low, stands for.
inline std::uint32_t joined_halves(std::uint32_t high, std::uint32_t low) {
  return 0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00);
}

}  // namespace common

#endif
