// SPDX-License-Identifier: MIT
// The random source: one linear congruential sequence per run, seeded from the clock.
#ifndef COMMON_RANDOM_H
#define COMMON_RANDOM_H

#include <cstddef>
#include <cstdint>

namespace common {

// Restarts the sequence: the state takes the seed in its low 16 bits and 0 above.
void srand(std::uint16_t seed);

// Steps the state to state * 22695477 + 1 modulo 2^32 and returns its bits 16 to 30, a
// value from 0 to 32767.
std::int16_t rand();

// The clock in whole seconds since 1970, as a signed 32-bit count (modulo 2^32), read from
// the platform: natively through the C library's time, so that clock tools can fix it.
std::int32_t time(std::nullptr_t);

}  // namespace common

#endif
