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
    if (x.Fits128() && y.Fits128()) return Product(x.Low128(), y.Low128());
    UInt320 product;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      if (x.limbs_[i] == 0) continue;
      // (2^64-1)^2 plus two limbs still fits in 128 bits. The plain product,
      // a library call in WebAssembly, keeps this loop small there: the step
      // conditions' factors stay below 2^128 and never come here.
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

  constexpr bool Fits128() const { return (limbs_[2] | limbs_[3] | limbs_[4]) == 0; }
  constexpr UInt128 Low128() const { return static_cast<UInt128>(limbs_[1]) << 64 | limbs_[0]; }

  // The product of two 128-bit values, the usual case: four partial
  // products instead of the general loop.
  static constexpr UInt320 Product(UInt128 x, UInt128 y) {
    const auto x0 = static_cast<std::uint64_t>(x), x1 = static_cast<std::uint64_t>(x >> 64);
    const auto y0 = static_cast<std::uint64_t>(y), y1 = static_cast<std::uint64_t>(y >> 64);
    const UInt128 low = WideProduct(x0, y0), cross1 = WideProduct(x0, y1), cross2 = WideProduct(x1, y0),
                  high = WideProduct(x1, y1);
    const UInt128 middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
    // The top half of a product below 2^256: no carry out of it.
    const UInt128 top = high + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
    UInt320 product;
    product.limbs_ = {static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
                      static_cast<std::uint64_t>(top), static_cast<std::uint64_t>(top >> 64), 0};
    return product;
  }

  std::array<std::uint64_t, kLimbs> limbs_{};
};
