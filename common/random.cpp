#include "common/random.h"

#include <ctime>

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

std::int32_t time(std::nullptr_t) { return static_cast<std::int32_t>(std::time(nullptr)); }

}  // namespace common
