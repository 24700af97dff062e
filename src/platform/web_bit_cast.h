#pragma once

// The browser build's C++ library predates std::bit_cast; the compiler's built-in does the same.
// Included ahead of every source of that build.

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
// NOLINTNEXTLINE(readability-identifier-naming): the standard's name
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
