// SPDX-License-Identifier: MIT
// The bits of a value read as another type of the same size, as std::bit_cast does; the C++
// library of the browser build does not have std::bit_cast yet, and both compilers have the
// built-in that it is made of.
#ifndef COMMON_BIT_CAST_H
#define COMMON_BIT_CAST_H

#include <type_traits>

namespace common {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace common

#endif
