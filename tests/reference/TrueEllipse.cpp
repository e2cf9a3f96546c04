/*
 * Compares a pixel with an ellipse by integer products alone, in doubled coordinates so that a
 * centre between two pixels stays whole.
 */
#include "TrueEllipse.h"

namespace {

UInt320 Square(UInt128 v) { return UInt320(v) * UInt320(v); }

}  // namespace

TrueEllipse::TrueEllipse(Int128 l, Int128 t, Int128 r, Int128 b)
    : cx2_(l + r - 1),
      cy2_(t + b - 1),
      a2_(Square(static_cast<UInt128>(r - l - 1))),
      b2_(Square(static_cast<UInt128>(b - t - 1))),
      a2b2_(a2_ * b2_) {}

TrueEllipse::Reach TrueEllipse::Around(Int128 x, Int128 y, Int128 band) const {
  const UInt128 d = static_cast<UInt128>(2 * band);
  const UInt128 ax = Abs(2 * x - cx2_);
  const UInt128 ay = Abs(2 * y - cy2_);
  // The differences are unsigned, so they stop at 0: with ax = 3 and d = 4 the band already
  // reaches the centre line.
  const UInt320 nearest = b2_ * Square(ax > d ? ax - d : 0) + a2_ * Square(ay > d ? ay - d : 0);
  const UInt320 farthest = b2_ * Square(ax + d) + a2_ * Square(ay + d);
  return {nearest <= a2b2_, a2b2_ <= farthest};
}
