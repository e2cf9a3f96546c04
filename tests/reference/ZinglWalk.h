#pragma once

#include <cstdint>

#include "Int128.h"

// Zingl's rectangle ellipse (plotEllipseRect, 2012) as the canvas's rule
// states it, step by step with the incremental error in 128 bits (exact for
// boxes up to about 10^12 pixels), kept apart from the raster code to check
// it. The box has a + 1 columns and b + 1 rows, a, b >= 2; the walk reports
// each state it plots as (i, j): i columns in from the box's left, j rows out
// from the middle. Its pixels are (left + i, middle + j) and the mirror
// images (right - i, ...) and (..., middle - (b & 1) - j), with right the
// last column and middle = top + (b + 1) / 2.
//
// The x step is tested on the error from before the step's y step, or taken
// when there was no y step; the loop that completes the tips of flat
// ellipses stays. The walk stops once it is more than `rowLimit` rows out
// from the middle: the rows nearer the middle are then complete.
template <class Plot>
void WalkQuadrant(std::uint64_t aSize, std::uint64_t bSize, Plot plot, std::int64_t rowLimit = INT64_MAX) {
  const Int128 a = aSize, b = bSize, b1 = b & 1;
  Int128 dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  Int128 err = dx + dy + b1 * a * a;
  Int128 i = 0, j = 0;
  do {
    plot(i, j);
    const Int128 e2 = 2 * err;
    const bool yStep = e2 <= dy;
    if (yStep) {
      ++j;
      dy += 8 * a * a;
      err += dy;
    }
    if (e2 >= dx || !yStep) {
      ++i;
      dx += 8 * b * b;
      err += dx;
    }
    if (j > rowLimit) return;
  } while (2 * i <= a);
  for (; 2 * j + b1 < b && j <= rowLimit; ++j) plot(i - 1, j);
}
