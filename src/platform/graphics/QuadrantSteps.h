#pragma once

#include <cassert>
#include <cstdint>

#include "Int128.h"
#include "RasterTargets.h"
#include "RoughOrder.h"

// The two step conditions of Zingl's rectangle ellipse walk (Raster.h) in closed form,
// so that they can be asked at any state of one quadrant without walking to
// it.
//
// The box has a + 1 columns and b + 1 rows, a, b >= 2. The walk starts in the
// left column at the middle row and moves right (column i = 0, 1, ...) and
// away from the middle (row j = 0, 1, ...). Written with P = a - 2 - 2i and
// Q = 2j + 2 + (b & 1), the walk's error term at (i, j) is
// b^2 P^2 + a^2 Q^2 - a^2 b^2 and its two step conditions become
//   StepsOut(i, j), a step away from the middle: b^2 P^2 + a^2 ((Q - 1)^2 + 1) <= a^2 b^2
//   StepsRight(i, j), a step to the right:       b^2 ((P + 1)^2 + 1) + a^2 Q^2 >= a^2 b^2
//
// W is the unsigned type the conditions are evaluated in; every term fits in it
// when a and b are at most
//   kMaxSize64  = 2^15 for std::uint64_t (a^2 b^2 <= 2^60, sums below 2^62),
//   kMaxSize128 = 2^31 for unsigned __int128,
// and any size below 2^64 for UInt320.
inline constexpr std::uint64_t kMaxSize64 = std::uint64_t{1} << 15;
inline constexpr std::uint64_t kMaxSize128 = std::uint64_t{1} << 31;

template <class W>
class QuadrantSteps {
 public:
  // A condition with the terms of its row moved to the right-hand side, which then
  // serves the whole row:
  //   StepsOut:   b^2 P^2             <= a^2 (b^2 - (Q - 1)^2 - 1)
  //   StepsRight: b^2 ((P + 1)^2 + 1) >= a^2 (b^2 - Q^2)
  // Where the bracket would fall below zero the row alone decides the condition;
  // elsewhere the bracket is exact in 128 bits, since b < 2^64.
  struct RowLimit {
    bool decided = false;
    bool result = false;  // if decided
    // a^2 times the bracket. The wide type multiplies it out only when a
    // close call needs it, once: RoughOrder settles most rows without.
    mutable W limit{};
    mutable bool exact = false;  // the wide type: whether limit holds the product yet
    UInt128 bracket = 0;
    double rough = 0;  // the limit in double precision, where kRough
  };

  QuadrantSteps(std::uint64_t a, std::uint64_t b)
      : a_(a), b_(b), oddRows_(b & 1), a2_(Square(a)), b2_(WideProduct(b, b)), a2b2_(Times(a2_, W(b2_))) {
    assert(a >= 2 && b >= 2);
  }

  RowLimit OutLimit(std::uint64_t j) const {
    const UInt128 q1 = 2 * static_cast<UInt128>(j) + 1 + oddRows_;  // Q - 1
    if (q1 >= b_) return {true, false};                             // then (Q - 1)^2 + 1 > b^2
    return Limit(b2_ - WideProduct(static_cast<std::uint64_t>(q1), static_cast<std::uint64_t>(q1)) - 1);
  }
  RowLimit RightLimit(std::uint64_t j) const {
    const UInt128 q = 2 * static_cast<UInt128>(j) + 2 + oddRows_;
    if (q >= b_) return {true, true};
    return Limit(b2_ - WideProduct(static_cast<std::uint64_t>(q), static_cast<std::uint64_t>(q)));
  }

  bool StepsOut(std::uint64_t i, const RowLimit& row) const {
    if (row.decided) return row.result;
    const UInt128 p = Offset(2, i);
    if constexpr (kRough) {
      const double pd = static_cast<double>(static_cast<std::uint64_t>(p));
      const auto order = RoughOrder(b2Rough_ * (pd * pd), row.rough);
      if (order != std::partial_ordering::unordered) return order == std::partial_ordering::less;
    }
    if constexpr (kWide) return WideOut(p, row);
    return ExactOut(p, row);
  }
  bool StepsRight(std::uint64_t i, const RowLimit& row) const {
    if (row.decided) return row.result;
    const UInt128 p1 = Offset(1, i);  // P + 1
    if constexpr (kRough) {
      const double pd = static_cast<double>(static_cast<std::uint64_t>(p1));
      const auto order = RoughOrder(b2Rough_ * (pd * pd + 1), row.rough);
      if (order != std::partial_ordering::unordered) return order == std::partial_ordering::greater;
    }
    if constexpr (kWide) return WideRight(p1, row);
    return ExactRight(p1, row);
  }

  bool StepsOut(std::uint64_t i, std::uint64_t j) const { return StepsOut(i, OutLimit(j)); }
  bool StepsRight(std::uint64_t i, std::uint64_t j) const { return StepsRight(i, RightLimit(j)); }

  // The left-hand side of StepsRight(i, j): it passes where this reaches
  // a^2 b^2. Convex along a diagonal (i + k, j + k).
  W RightSum(std::uint64_t i, std::uint64_t j) const {
    const UInt128 p1 = Offset(1, i);
    const UInt128 q = 2 * static_cast<UInt128>(j) + 2 + oddRows_;
    return Times(W(b2_), Square(p1) + W(1)) + Times(a2_, Square(q));
  }
  bool RightSumPasses(const W& sum) const { return sum >= a2b2_; }

 private:
  static constexpr bool kWide = sizeof(W) > sizeof(UInt128);
  // Whether a step condition is first settled in double precision: always for
  // the wide type, for 128 bits where the target says so (RasterTargets.h).
  static constexpr bool kRough = kWide || (kRoughFirst128 && sizeof(W) == sizeof(UInt128));

  // The step conditions multiplied out. For the wide type only the close calls
  // come here, and its products are long: where the target says so, a call of
  // their own (Wide...) keeps the conditions' rough part small enough to inline.
  [[gnu::always_inline]] bool ExactOut(UInt128 p, const RowLimit& row) const {
    return Times(W(b2_), Square(p)) <= Exact(row);
  }
  [[gnu::always_inline]] bool ExactRight(UInt128 p1, const RowLimit& row) const {
    return Times(W(b2_), Square(p1) + W(1)) >= Exact(row);
  }
  RASTER_WIDE_EXACT bool WideOut(UInt128 p, const RowLimit& row) const { return ExactOut(p, row); }
  RASTER_WIDE_EXACT bool WideRight(UInt128 p1, const RowLimit& row) const { return ExactRight(p1, row); }

  RowLimit Limit(UInt128 bracket) const {
    if constexpr (kWide) {
      return {false, false, W{}, false, bracket, a2Rough_ * ToDouble(bracket)};
    } else if constexpr (kRough) {
      return {false, false, Times(a2_, W(bracket)), false, 0, a2Rough_ * ToDouble(bracket)};
    } else {
      return {false, false, Times(a2_, W(bracket))};
    }
  }
  const W& Exact(const RowLimit& row) const {
    if constexpr (kWide) {
      if (!row.exact) {
        row.limit = Times(a2_, W(row.bracket));
        row.exact = true;
      }
    }
    return row.limit;
  }

  // |a - k - 2 i|, below 2^64: |P| for k = 2, |P + 1| for k = 1. With i <= a / 2
  // it takes 64 bits but for the wide type, whose a may come near 2^64.
  UInt128 Offset(std::uint64_t k, std::uint64_t i) const {
    if constexpr (kWide) {
      return Abs(static_cast<Int128>(a_) - k - 2 * static_cast<Int128>(i));
    } else {
      const std::uint64_t back = k + 2 * i;
      return a_ >= back ? a_ - back : back - a_;
    }
  }

  static W Square(UInt128 v) {
    // In 128 bits every value squared is below 2^32 (a, b <= 2^31): one 64-bit product.
    if constexpr (!kWide && sizeof(W) == sizeof(UInt128)) {
      assert(v >> 32 == 0);
      return W(NarrowProduct(static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v)));
    }
    // Below 2^64 the square is exact in 128 bits, which the wide type need not multiply.
    if constexpr (kWide) {
      if (v >> 64 == 0) return W(WideProduct(static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v)));
    }
    return Times(W(v), W(v));
  }

  // x y. In the 128-bit arithmetic every factor is below 2^64 (a, b <= 2^31:
  // the squares of P, Q, a and b and the brackets stay below 2^63), so there
  // one 64 x 64-bit product serves.
  static W Times(const W& x, const W& y) {
    if constexpr (kWide) {
      return x * y;
    } else {
      return NarrowProduct(x, y);
    }
  }

  std::uint64_t a_;
  std::uint64_t b_;
  std::uint64_t oddRows_;
  W a2_;
  UInt128 b2_;  // below 2^128 for any b
  W a2b2_;
  double a2Rough_ = ToDouble(WideProduct(a_, a_));
  double b2Rough_ = ToDouble(b2_);
};
