#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "TBitmap.h"

// One line of the canvas operations that the reference cases and the
// raster-replay tool are written in (tests/graphics/data/README.md):
//   S w h           a new white surface of w x h pixels, pen at (0, 0)
//   B               a black background: every row y, move to (0, y), line to (w, y)
//   M x y / L x y   move to / line to
//   E x1 y1 x2 y2   ellipse, black outline, white fill
//   F x1 y1 x2 y2   fill the rectangle white
//   P               print (only the tool does something with it)
struct RasterOperation {
  char code = 0;  // 'S', 'B', 'M', 'L', 'E', 'F' or 'P'
  std::int64_t n[4] = {};
};

// Surfaces larger than this on a side are refused, to keep a typo from
// allocating gigabytes.
inline constexpr std::int64_t kMaxRasterSide = 65536;

// Parses one operation; on failure returns false and says why in `error`.
bool ParseRasterOperation(std::string_view line, RasterOperation& operation, std::string& error);

// Applies the operation to `bitmap`: S replaces it, the others draw on it and
// need one; P does nothing. Returns false with a reason in `error` when there
// is no surface yet.
bool ApplyRasterOperation(const RasterOperation& operation, std::unique_ptr<TBitmap>& bitmap, std::string& error);
