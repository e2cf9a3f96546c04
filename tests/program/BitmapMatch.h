/*
 * Compares two bitmaps by size first, so that no pixel is read outside either, then row by row,
 * stopping at the first difference to name its coordinates.
 */
#pragma once
// temporary until the shared image diff lands
#include <gtest/gtest.h>
#include <sstream>
#include "TBitmap.h"
inline ::testing::AssertionResult BitmapsMatch(const TBitmap& e, const TBitmap& a) {
  if (e.Width() != a.Width() || e.Height() != a.Height()) return ::testing::AssertionFailure() << "size differs";
  for (int y = 0; y < e.Height(); ++y)
    for (int x = 0; x < e.Width(); ++x)
      if (e.Pixel(x, y) != a.Pixel(x, y)) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
  return ::testing::AssertionSuccess();
}
