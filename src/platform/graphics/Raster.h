#pragma once

#include <cstdint>

#include "TRows.h"

// Which pixels the canvas operations set, on a plain pixel buffer.
//
// Conventions, the same for every function here:
// - Coordinates are 64-bit integers; pixel (x, y) is the one whose centre is
//   at (x, y), x to the right, y down. Every int64 value is drawn exactly, and
//   no intermediate result overflows: differences and products that could
//   leave 64 bits are taken in 128 bits or wider. The program's own figures
//   stay within 33 bits; the whole range is for callers that take
//   coordinates from outside, such as raster-replay, which replays any
//   script it is given. That is what the ellipse's 320-bit arithmetic
//   (UInt320.h) is for: boxes wider than 2^31.
// - Clipping only drops the pixels outside the surface, it never moves one:
//   the visible pixels are exactly those of the same drawing on an unbounded
//   surface. The work follows the visible pixels; points far outside cost no
//   more than points just outside.
// - Ends are half-open. A line includes its start pixel and never its end
//   pixel. A rectangle (x1, y1, x2, y2) covers the columns min(x1, x2) up to
//   max(x1, x2) and the rows min(y1, y2) up to max(y1, y2), the larger one
//   excluded in both: reversed corners are normalised, not mirrored.
// - Rounding: a line's minor coordinate is the exact quotient rounded to the
//   nearest integer, and an exact half goes to the smaller integer. A line and
//   its reverse therefore set the same pixels except for the excluded end.
// - Each function returns the rows it set pixels in, exactly: the first and
//   the last row it drew in, clipped, and every row between them has a pixel
//   it set. Nothing drawn is the empty TRows{}.
// - Degenerate boxes: a rectangle or ellipse box with no width or no height
//   draws nothing; a line from a point to itself draws nothing. An ellipse box
//   of 1 x 1 draws nothing; one at most 2 pixels wide or high is solid pen.
//
// Line (x0, y0) -> (x1, y1): with dx = x1 - x0, dy = y1 - y0 and n the larger
// of |dx| and |dy|, the pixels for i = 0 .. n - 1 step one along the major
// axis and take round(d * i / n) along the other (d the other difference);
// for |dx| = |dy| the x axis is the major one.
//
// Ellipse in box (l, t) .. (r, b), right column and bottom row excluded: the
// outline is the four-fold symmetric curve of Zingl's rectangle ellipse
// (2012) on the corners (l, t) and (r - 1, b - 1), with the x step tested on
// the error from before the step's y step, or taken when there was no y step;
// the loop that completes the tips of flat ellipses stays. In each row with
// outline pixels, the pixels strictly between its leftmost and rightmost
// outline pixel take the brush colour, then the outline pixels the pen colour.
// Boxes up to a few times the surface's size are walked as Zingl's loop
// walks them; for larger ones, QuadrantPath.h tells how a row of the outline
// is found without walking, on the step conditions of QuadrantSteps.h.
namespace raster {

// Rows of `width` pixels one after another, `height` rows. A surface with no
// pixels (width or height 0) is valid and drawing on it does nothing.
struct Surface {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

TRows Line(const Surface& surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::uint32_t color);

TRows FillRect(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
               std::uint32_t color);

TRows Ellipse(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint32_t pen, std::uint32_t brush);

}  // namespace raster
