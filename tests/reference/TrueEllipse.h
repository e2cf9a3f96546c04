#pragma once

#include "Int128.h"
#include "UInt320.h"

// The true ellipse of a box, columns l .. r - 1 and rows t .. b - 1: the
// curve through the centres of its outermost pixels,
//   B^2 X^2 + A^2 Y^2 = A^2 B^2  with X = 2x - (l + r - 1), Y = 2y - (t + b - 1),
// A = r - l - 1 and B = b - t - 1, all in half pixels. Its terms reach about
// 2^262 for boxes across the int64 range, so they are exact in UInt320.
class TrueEllipse {
 public:
  TrueEllipse(Int128 l, Int128 t, Int128 r, Int128 b);

  // Whether the square of `band` pixels either side of (x, y) reaches inside
  // the curve (or onto it), and whether it reaches outside (or onto it).
  struct Reach {
    bool inside;
    bool outside;
  };
  Reach Around(Int128 x, Int128 y, Int128 band) const;

  // The column of the centre, rounded down.
  Int128 CentreColumn() const { return cx2_ >= 0 ? cx2_ / 2 : -((1 - cx2_) / 2); }

 private:
  Int128 cx2_, cy2_;
  UInt320 a2_, b2_, a2b2_;
};
