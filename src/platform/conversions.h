#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Doubles become integers by truncation toward zero. Positions may hold any double (a hand-made
// object file, the editor's free flight), so the conversion saturates instead of overflowing:
// NaN and values beyond the int range land on the most negative or most positive int.
constexpr std::int32_t truncToInt(double value) {
  constexpr double lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (!(value == value) || value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}
