#pragma once

#include <compare>
#include <cstdint>
#include <limits>

#include "Int128.h"

// Products of the wide type are slow. Two values computed in double precision
// with a rounding error below 2^-49 each (a handful of roundings) are
// compared here with a margin of 2^-46: where they differ by more, that
// already tells which exact value is larger; closer calls come back
// unordered, and the caller multiplies out.
inline std::partial_ordering RoughOrder(double x, double y) {
  constexpr double kMargin = 64 * std::numeric_limits<double>::epsilon();  // 2^-46
  if (x < y * (1 - kMargin)) return std::partial_ordering::less;
  if (x > y * (1 + kMargin)) return std::partial_ordering::greater;
  return std::partial_ordering::unordered;
}
