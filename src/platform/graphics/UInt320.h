#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

#include "Int128.h"

// An unsigned 320-bit integer with just what the ellipse tests of QuadrantPath
// need: sums and products of squares of 64-bit values, which reach about
// 2^258 for the widest boxes, and comparisons. Like the built-in unsigned
// types it wraps modulo 2^320; the callers stay far below that.
class UInt320 {
 public:
  constexpr UInt320() = default;
  // Implicit, like the widening of a built-in integer.
  constexpr UInt320(UInt128 value)  // NOLINT(google-explicit-constructor)
      : limbs_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0, 0, 0} {}

  // Limb k holds bits 64k .. 64k + 63.
  constexpr std::uint64_t Limb(std::size_t k) const { return limbs_[k]; }

  friend constexpr UInt320 operator+(const UInt320& x, const UInt320& y) {
    UInt320 sum;
    UInt128 carry = 0;
    for (std::size_t k = 0; k < kLimbs; ++k) {
      carry += static_cast<UInt128>(x.limbs_[k]) + y.limbs_[k];
      sum.limbs_[k] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    return sum;
  }

  friend constexpr UInt320 operator*(const UInt320& x, const UInt320& y) {
    UInt320 product;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      if (x.limbs_[i] == 0) continue;
      // (2^64-1)^2 plus two limbs still fits in 128 bits.
      UInt128 carry = 0;
      for (std::size_t j = 0; i + j < kLimbs; ++j) {
        carry += static_cast<UInt128>(x.limbs_[i]) * y.limbs_[j] + product.limbs_[i + j];
        product.limbs_[i + j] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
      }
    }
    return product;
  }

  friend constexpr bool operator==(const UInt320&, const UInt320&) = default;
  friend constexpr std::strong_ordering operator<=>(const UInt320& x, const UInt320& y) {
    for (std::size_t k = kLimbs; k-- > 0;) {
      if (x.limbs_[k] != y.limbs_[k]) return x.limbs_[k] <=> y.limbs_[k];
    }
    return std::strong_ordering::equal;
  }

 private:
  static constexpr std::size_t kLimbs = 5;
  std::array<std::uint64_t, kLimbs> limbs_{};
};
