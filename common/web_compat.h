// What the web build's C++ library does differently, made good before every source there.
#ifndef COMMON_WEB_COMPAT_H
#define COMMON_WEB_COMPAT_H

// The C library's rand and srand: its C++ library declares them in the global namespace
// from headers that common's include, where a program's unqualified call would be
// ambiguous with common's own.  Under other names they stay out of its way.
#define rand c_library_rand
#define srand c_library_srand
#include <stdlib.h>
#undef rand
#undef srand

// std::bit_cast, which that C++ library does not have yet.
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && __is_trivially_copyable(To) &&
         __is_trivially_copyable(From)) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std

#endif
