// SPDX-License-Identifier: MIT
#include "common/random.h"

#include "common/terminal.h"

namespace common {

namespace {

// The state at the start of a run is that of a seed of 1.
std::uint32_t state = 1;

}  // namespace

void srand(std::uint16_t seed) { state = seed; }

std::int16_t rand() {
  state = state * 22695477u + 1u;  // modulo 2^32
  return static_cast<std::int16_t>(state >> 16 & 0x7fff);
}

// The count modulo 2^32, as a signed 32-bit value.
std::int32_t time(std::nullptr_t) { return static_cast<std::int32_t>(clock_seconds()); }

}  // namespace common
