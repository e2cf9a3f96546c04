#pragma once

#include <cstdint>

// Canvas coordinates are 64-bit: figures hand over exact sums of 32-bit
// values, and the canvas clips whatever lies outside its bitmap.
struct TPoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom are exclusive.
struct TRect {
  std::int64_t Left = 0;
  std::int64_t Top = 0;
  std::int64_t Right = 0;
  std::int64_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};
