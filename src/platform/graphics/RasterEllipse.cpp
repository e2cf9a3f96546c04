// The ellipses of Raster.h: walked where the box is not much larger than the
// surface, found row by row (QuadrantPath.h) where it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Int128.h"
#include "QuadrantPath.h"
#include "Raster.h"
#include "RasterTargets.h"
#include "RowFill.h"
#include "UInt320.h"

namespace raster {
namespace {

// The rows of one ellipse: its box's columns and its colours. The surface is
// a copy, so that the compiler need not reload its size after every store.
struct EllipseRows {
  Surface surface;
  std::int64_t left;
  std::int64_t right;
  std::uint32_t pen;
  std::uint32_t brush;

  // The rows y1 below and y2 above the middle that share one row of the
  // quadrant (the same row once where they meet): its run first .. last
  // mirrored to both sides in the pen colour, the pixels between the
  // outermost ones in the brush colour. The brush goes under the whole row
  // and the pen's runs over its ends: they are short except in the few rows
  // at the tips, so setting their pixels twice costs less than cutting the
  // row into pieces. Both rows take the same columns, clipped once. Every
  // pixel named here lies in the box, so int64 holds them all. Gives the
  // rows set if kRows; the walk, which knows them, asks for none.
  template <bool kRows>
  RASTER_ELLIPSE_ROWS TRows Draw(std::int64_t y1, std::int64_t y2, std::int64_t first, std::int64_t last) const {
    const bool below = y1 >= 0 && y1 < surface.height;
    const bool above = y2 != y1 && y2 >= 0 && y2 < surface.height;
    if (!below && !above) return {};
    // first <= last <= a / 2: the left run ends left of the right run's outer
    // end and the right run starts right of the left run's outer end.
    const std::int64_t from = std::max<std::int64_t>(left + first, 0);
    const std::int64_t to = std::min<std::int64_t>(right - first, surface.width - 1);
    if (from > to) return {};
    const std::int64_t leftRunEnd = std::min(left + last, to);
    const std::int64_t rightRunStart = std::max(right - last, from);
    if (below) DrawRow(Row(surface, y1), from, to, leftRunEnd, rightRunStart);
    if (above) DrawRow(Row(surface, y2), from, to, leftRunEnd, rightRunStart);
    // y2 <= y1: the upper row comes first. Both lie on the surface, so int holds them.
    if constexpr (kRows) return {static_cast<int>(above ? y2 : y1), static_cast<int>(below ? y1 : y2) + 1};
    return {};
  }

  // Its bounds as values, not a closure's references: WebAssembly would keep
  // those in memory.
  [[gnu::always_inline]] void DrawRow(std::uint32_t* p, std::int64_t from, std::int64_t to, std::int64_t leftRunEnd,
                                      std::int64_t rightRunStart) const {
    Fill(p + from, static_cast<std::size_t>(to - from) + 1, brush);
    if (from <= leftRunEnd) Fill(p + from, static_cast<std::size_t>(leftRunEnd - from) + 1, pen);
    if (rightRunStart <= to) Fill(p + rightRunStart, static_cast<std::size_t>(to - rightRunStart) + 1, pen);
  }
};

// The same outline and fill for boxes not much larger than the surface, by
// Zingl's loop itself: a few additions for each pixel of the quadrant, which
// costs less than finding each row afresh and stays bounded by the
// surface's size. a, b >= 2 and at most kMaxSize64.
TRows WalkedEllipse(const Surface& surface, std::int64_t left, std::int64_t top, std::int64_t a, std::int64_t b,
                    std::uint32_t pen, std::uint32_t brush) {
  const EllipseRows rows{surface, left, left + a, pen, brush};
  const std::int64_t lower = top + (b + 1) / 2;  // row of j = 0 below
  const std::int64_t upper = lower - (b & 1);    // and above
  // False once neither row j nor any later one is visible.
  const auto visible = [&](std::int64_t j) { return lower + j < surface.height || upper - j >= 0; };
  // A row of the quadrant reaches the surface while its first column is at
  // most this, and the first column only grows: the walk stops after it.
  const std::int64_t limit = std::min<std::int64_t>(surface.width - 1 - left, rows.right);
  const std::int64_t end = std::min(a / 2, limit);
  // The rows set: those of quadrant rows 0 .. reached, on the surface.
  const auto drawn = [&](std::int64_t reached) -> TRows {
    const std::int64_t from = std::max<std::int64_t>(upper - reached, 0);
    const std::int64_t to = std::min<std::int64_t>(lower + reached, surface.height - 1);
    if (reached < 0 || from > to) return {};
    return {static_cast<int>(from), static_cast<int>(to) + 1};
  };

  const std::int64_t b1 = b & 1;
  std::int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  std::int64_t err = dx + dy + b1 * a * a;
  std::int64_t i = 0, j = 0;
  std::int64_t row = 0;
  do {  // one row of the quadrant a turn: its states (first, j) .. (last, j)
    row = j;
    if (!visible(row)) return drawn(row - 1);
    const std::int64_t first = i;
    std::int64_t last = i;
    bool yStep = false;
    do {
      last = i;
      const std::int64_t e2 = 2 * err;
      yStep = e2 <= dy;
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
    } while (!yStep && 2 * i <= a);
    rows.Draw<false>(lower + row, upper - row, first, last);
  } while (i <= end);
  // The tip of a flat ellipse, in the rows after the last one walked; the
  // walk's own last row already ends in column i - 1. Nothing more shows
  // where the walk stopped at the limit or the tip's column lies past it.
  if (2 * i <= a || i - 1 > limit) return drawn(row);
  for (j = row + 1; 2 * j + b1 < b; ++j) {
    if (!visible(j)) return drawn(j - 1);
    rows.Draw<false>(lower + j, upper - j, i - 1, i - 1);
  }
  return drawn(j - 1);
}

// Outline and fill of the box with left column `left`, top row `top`, a + 1
// columns and b + 1 rows; a, b >= 2.
template <class W>
TRows EllipseOutline(const Surface& surface, std::int64_t left, std::int64_t top, std::uint64_t a, std::uint64_t b,
                     std::uint32_t pen, std::uint32_t brush) {
  const QuadrantPath<W> path(a, b);
  const EllipseRows rows{surface, left, static_cast<std::int64_t>(static_cast<Int128>(left) + a), pen, brush};
  TRows drawn;
  const Int128 lower = static_cast<Int128>(top) + (static_cast<Int128>(b) + 1) / 2;  // row of j = 0 below
  const Int128 upper = lower - static_cast<Int128>(b & 1);                           // and above
  const Int128 height = surface.height;
  const Int128 lastRow = path.LastRow();

  // The rows j of the quadrant whose lower or upper mirror image is visible.
  struct Range {
    Int128 first;
    Int128 last;
  };
  Range below{std::max<Int128>(0, -lower), std::min<Int128>(lastRow, height - 1 - lower)};
  Range above{std::max<Int128>(0, upper - (height - 1)), std::min<Int128>(lastRow, upper)};
  Range ranges[2];
  int count = 0;
  for (const Range& r : {below, above}) {
    if (r.first > r.last) continue;
    if (count == 1 && r.first <= ranges[0].last + 1 && ranges[0].first <= r.last + 1) {
      ranges[0] = {std::min(ranges[0].first, r.first), std::max(ranges[0].last, r.last)};
    } else {
      ranges[count++] = r;
    }
  }
  for (int k = 0; k < count; ++k) {
    auto state = path.Enter(static_cast<std::uint64_t>(ranges[k].first));
    std::uint64_t length = 1;  // of the run before, where the next one is looked for first
    for (Int128 j = ranges[k].first; j <= ranges[k].last; ++j) {
      const auto run = path.Step(state, static_cast<std::uint64_t>(j), length);
      if (!run.present) continue;
      length = run.last - run.first + 1;
      const auto y1 = static_cast<std::int64_t>(lower + j), y2 = static_cast<std::int64_t>(upper - j);
      drawn = drawn.Union(
          rows.Draw<true>(y1, y2, static_cast<std::int64_t>(run.first), static_cast<std::int64_t>(run.last)));
    }
  }
  return drawn;
}
}  // namespace

TRows Ellipse(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint32_t pen, std::uint32_t brush) {
  const std::int64_t left = std::min(x1, x2);
  const std::int64_t right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2);
  const std::int64_t bottom = std::max(y1, y2);
  const std::uint64_t w = static_cast<std::uint64_t>(right) - static_cast<std::uint64_t>(left);
  const std::uint64_t h = static_cast<std::uint64_t>(bottom) - static_cast<std::uint64_t>(top);
  if (w == 0 || h == 0 || (w == 1 && h == 1)) return {};
  if (w <= 2 || h <= 2) return FillRect(surface, left, top, right, bottom, pen);
  if (right <= 0 || left >= surface.width || bottom <= 0 || top >= surface.height) return {};
  const std::uint64_t a = w - 1;
  const std::uint64_t b = h - 1;
  // Walking costs a + b steps at most: fine while that is a few times what
  // the surface shows.
  const std::uint64_t walkable =
      4 * (static_cast<std::uint64_t>(surface.width) + static_cast<std::uint64_t>(surface.height));
  if (a <= kMaxSize64 && b <= kMaxSize64 && a + b <= walkable) {
    return WalkedEllipse(surface, left, top, static_cast<std::int64_t>(a), static_cast<std::int64_t>(b), pen, brush);
  }
  if (a <= kMaxSize64 && b <= kMaxSize64) return EllipseOutline<std::uint64_t>(surface, left, top, a, b, pen, brush);
  if (a <= kMaxSize128 && b <= kMaxSize128) return EllipseOutline<UInt128>(surface, left, top, a, b, pen, brush);
  return EllipseOutline<UInt320>(surface, left, top, a, b, pen, brush);
}

}  // namespace raster
