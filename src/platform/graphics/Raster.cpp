#include "Raster.h"

#include <algorithm>
#include <cstddef>

#include "Int128.h"
#include "QuadrantPath.h"
#include "UInt320.h"

namespace raster {
namespace {

UInt128 Abs(Int128 v) { return v < 0 ? static_cast<UInt128>(-v) : static_cast<UInt128>(v); }

std::uint32_t* Row(const Surface& surface, Int128 y) {
  return surface.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width);
}

// Sets the pixels x1 .. x2 (both included) of the row that lie on the surface.
void Span(const Surface& surface, std::uint32_t* row, Int128 x1, Int128 x2, std::uint32_t color) {
  x1 = std::max<Int128>(x1, 0);
  x2 = std::min<Int128>(x2, surface.width - 1);
  if (x1 > x2) return;
  std::fill(row + static_cast<std::size_t>(x1), row + static_cast<std::size_t>(x2) + 1, color);
}

// The row y of an ellipse outline: the quadrant's run mirrored to both sides,
// the pixels strictly between the outermost ones in the brush colour.
template <class Run>
void EllipseRow(const Surface& surface, Int128 y, Int128 left, Int128 right, const Run& run, std::uint32_t pen,
                std::uint32_t brush) {
  std::uint32_t* row = Row(surface, y);
  const Int128 first = static_cast<Int128>(run.first);
  const Int128 last = static_cast<Int128>(run.last);
  Span(surface, row, left + first + 1, right - first - 1, brush);
  Span(surface, row, left + first, left + last, pen);
  Span(surface, row, right - last, right - first, pen);
}

// Outline and fill of the box with left column `left`, top row `top`, a + 1
// columns and b + 1 rows; a, b >= 2.
template <class W>
void EllipseOutline(const Surface& surface, std::int64_t left, std::int64_t top, std::uint64_t a, std::uint64_t b,
                    std::uint32_t pen, std::uint32_t brush) {
  const QuadrantPath<W> path(a, b);
  const Int128 right = static_cast<Int128>(left) + a;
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
    for (Int128 j = ranges[k].first; j <= ranges[k].last; ++j) {
      const auto run = path.Step(state, static_cast<std::uint64_t>(j));
      if (!run.present) continue;
      const Int128 y1 = lower + j;
      const Int128 y2 = upper - j;
      if (y1 >= 0 && y1 < height) EllipseRow(surface, y1, left, right, run, pen, brush);
      if (y2 != y1 && y2 >= 0 && y2 < height) EllipseRow(surface, y2, left, right, run, pen, brush);
    }
  }
}

}  // namespace

void Line(const Surface& surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
          std::uint32_t color) {
  if (surface.width <= 0 || surface.height <= 0) return;
  const Int128 dx = static_cast<Int128>(x1) - x0;
  const Int128 dy = static_cast<Int128>(y1) - y0;
  if (dx == 0 && dy == 0) return;

  // Major axis u, minor axis v.
  const bool xMajor = Abs(dx) >= Abs(dy);
  const Int128 u0 = xMajor ? x0 : y0;
  const Int128 v0 = xMajor ? y0 : x0;
  const Int128 du = xMajor ? dx : dy;
  const Int128 dv = xMajor ? dy : dx;
  const Int128 uSize = xMajor ? surface.width : surface.height;
  const Int128 vSize = xMajor ? surface.height : surface.width;
  const UInt128 n = Abs(du);  // 1 .. 2^64 - 1
  const UInt128 m = Abs(dv);  // 0 .. n
  const int su = du > 0 ? 1 : -1;
  const int sv = dv > 0 ? 1 : (dv < 0 ? -1 : 0);

  // The minor offset of pixel i is r(i) = floor((m i + half) / n): m i / n
  // rounded, a tie going to the smaller coordinate, which is down for a
  // growing v and up for a shrinking one. r(0) = 0, r(n - 1) <= m.
  const UInt128 half = sv >= 0 ? (n - 1) / 2 : n / 2;
  // The first i with r(i) >= k, for 1 <= k <= m.
  const auto firstReaching = [&](Int128 k) {
    const UInt128 need = static_cast<UInt128>(k) * n - half;
    return static_cast<Int128>((need + m - 1) / m);
  };

  // Visible along the major axis: 0 <= u0 + su i < uSize, with 0 <= i < n.
  Int128 iFirst = 0;
  Int128 iLast = static_cast<Int128>(n) - 1;
  if (su > 0) {
    iFirst = std::max(iFirst, -u0);
    iLast = std::min(iLast, uSize - 1 - u0);
  } else {
    iFirst = std::max(iFirst, u0 - (uSize - 1));
    iLast = std::min(iLast, u0);
  }
  if (iFirst > iLast) return;
  // Visible along the minor axis: 0 <= v0 + sv r(i) < vSize, r(i) in [kLo, kHi].
  const Int128 kLo = sv >= 0 ? -v0 : v0 - (vSize - 1);
  const Int128 kHi = sv >= 0 ? vSize - 1 - v0 : v0;
  const Int128 mMax = static_cast<Int128>(m);
  if (kHi < 0 || kLo > mMax) return;
  if (kLo > 0) iFirst = std::max(iFirst, firstReaching(kLo));
  if (kHi < mMax) iLast = std::min(iLast, firstReaching(kHi + 1) - 1);
  if (iFirst > iLast) return;

  const UInt128 start = m * static_cast<UInt128>(iFirst) + half;
  UInt128 rest = start % n;
  Int128 u = u0 + su * iFirst;
  Int128 v = v0 + sv * static_cast<Int128>(start / n);
  for (Int128 i = iFirst; i <= iLast; ++i) {
    const Int128 x = xMajor ? u : v;
    const Int128 y = xMajor ? v : u;
    Row(surface, y)[static_cast<std::size_t>(x)] = color;
    u += su;
    rest += m;
    if (rest >= n) {
      rest -= n;
      v += sv;
    }
  }
}

void FillRect(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint32_t color) {
  const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const std::int64_t right = std::min<std::int64_t>(std::max(x1, x2), surface.width);
  const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), surface.height);
  for (std::int64_t y = top; y < bottom; ++y) Span(surface, Row(surface, y), left, right - 1, color);
}

void Ellipse(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
             std::uint32_t pen, std::uint32_t brush) {
  const std::int64_t left = std::min(x1, x2);
  const std::int64_t right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2);
  const std::int64_t bottom = std::max(y1, y2);
  const std::uint64_t w = static_cast<std::uint64_t>(right) - static_cast<std::uint64_t>(left);
  const std::uint64_t h = static_cast<std::uint64_t>(bottom) - static_cast<std::uint64_t>(top);
  if (w == 0 || h == 0 || (w == 1 && h == 1)) return;
  if (w <= 2 || h <= 2) {
    FillRect(surface, left, top, right, bottom, pen);
    return;
  }
  if (right <= 0 || left >= surface.width || bottom <= 0 || top >= surface.height) return;
  const std::uint64_t a = w - 1;
  const std::uint64_t b = h - 1;
  if (a <= QuadrantPath<UInt128>::kMaxFastSize && b <= QuadrantPath<UInt128>::kMaxFastSize) {
    EllipseOutline<UInt128>(surface, left, top, a, b, pen, brush);
  } else {
    EllipseOutline<UInt320>(surface, left, top, a, b, pen, brush);
  }
}

}  // namespace raster
