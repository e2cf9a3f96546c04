#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Image.h"
#include "TBitmap.h"

__extension__ typedef __int128 ReferenceInt;

// A plain, unclipped drawing of the canvas operations, kept apart from the
// raster code to check it: every figure is walked in full, step by step, and
// only the pixels that land in the window are kept. The window is the
// columns left .. left + width - 1 and rows top .. top + height - 1 of the
// unbounded plane, white at first or the pixels it starts from.
//
// Lines walk their major axis only across the window (pixels elsewhere cannot
// land in it) with the rounding done by exact division. Ellipses run Zingl's
// rectangle loop with the incremental error in 128 bits, which is exact for
// boxes up to about 10^12 pixels (ZinglWalk.h); `rowLimit` stops the walk once it is more
// than that many rows from the middle, for the rows near the middle of boxes
// too large to walk.
class ReferenceImage {
 public:
  ReferenceImage(std::int64_t left, std::int64_t top, int width, int height);
  // The window at (0, 0), holding `start`: the bitmap as it was before an operation.
  explicit ReferenceImage(const Image& start);

  void Line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor pen = clBlack);
  void FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor brush = clWhite);
  void Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor pen = clBlack,
               TColor brush = clWhite, std::int64_t rowLimit = INT64_MAX);

  // The window as a bitmap of width x height, and as pixels.
  std::unique_ptr<TBitmap> Bitmap() const;
  const Image& Pixels() const { return window_; }

 private:
  void Plot(ReferenceInt x, ReferenceInt y, TColor color);
  bool InWindow(ReferenceInt x, ReferenceInt y) const;

  std::int64_t left_;
  std::int64_t top_;
  int width_;
  int height_;
  Image window_;
};
