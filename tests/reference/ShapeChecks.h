#pragma once

#include <cstdint>
#include <string>

#include "Image.h"
#include "Int128.h"
#include "TColor.h"
#include "TRect.h"

// What a drawn figure must look like whatever the exact rule for its pixels:
// checks that hold for any correct canvas, apart from ReferenceImage's exact
// drawing. Each takes `painted`, a bitmap filled with the colour `unpainted`
// (neither pen nor brush) before the one operation was drawn on it, so that
// the pixels it set are known even where they kept their colour. Each returns
// what is wrong in words, or "" when nothing is.

// A line from `from` to `to` in `pen`, the end point left out: pen pixels
// only, inside the box of its end points, one pixel per column (per row for a
// steep line), and the visible part one run of steps of 0 or 1 along the
// minor axis in the line's direction.
std::string LineShapeFault(const Image& painted, std::uint32_t unpainted, TPoint from, TPoint to, TColor pen);

// How far, in pixels, an ellipse's pixel may lie from its true ellipse
// (TrueEllipse.h), whatever the size of its box.
inline constexpr Int128 kEllipseBandPixels = 2;

// An ellipse in the box `rect`, right column and bottom row excluded, its
// corners in either order: pixels of the pen or the brush colour, inside the
// box. Where both sides exceed 2 pixels also mirror symmetry; each row
// outline, fill, outline, as far as it is visible; rows that widen towards
// the middle; the centre column in every row but the first and last; and
// outline and fill within kEllipseBandPixels of the true ellipse, unpainted
// pixels outside it.
std::string EllipseShapeFault(const Image& painted, std::uint32_t unpainted, const TRect& rect, TColor pen,
                              TColor brush);

// Clipping never moves a pixel: `there`, the same operation with its
// coordinates moved by (dx, dy), holds the pixels of `here` moved by (dx, dy),
// wherever both are visible.
std::string MovedFault(const Image& here, const Image& there, int dx, int dy, std::uint32_t unpainted);

// For the messages: a 128-bit integer in decimal, a colour as 0xRRGGBB, a
// point as (x, y).
std::string DecimalText(Int128 v);
std::string ColourText(std::uint32_t colour);
std::string PointText(Int128 x, Int128 y);
