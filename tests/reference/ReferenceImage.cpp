/*
 * Draws lines, filled rectangles and ellipses pixel by pixel on an unbounded plane and keeps the
 * pixels that land in a fixed window. Each figure works out plane coordinates in 128 bits and
 * hands them to Plot, which drops those outside and shifts the rest to window coordinates. Later
 * calls paint over earlier ones, so the order of drawing shows in the pixels that Bitmap copies
 * out.
 */
#include "ReferenceImage.h"

#include <algorithm>
#include <utility>

#include "ZinglWalk.h"

namespace {

using Wide = ReferenceInt;
__extension__ typedef unsigned __int128 UWide;

// numerator / denominator to the nearest integer, an exact half to the
// smaller one; |numerator| < 2^128, 0 < denominator < 2^64.
Wide RoundHalfDown(bool negative, UWide magnitude, UWide denominator) {
  const UWide q = magnitude / denominator;
  // The remainder is below 2^64, so doubling it cannot overflow. For 5 / 2 both twiceRest and the
  // denominator are 2: the positive case keeps 2, while the negative case counts the tie and gives
  // -3.
  const UWide twiceRest = 2 * (magnitude % denominator);
  if (!negative) return static_cast<Wide>(q + (twiceRest > denominator ? 1 : 0));
  return -static_cast<Wide>(q + (twiceRest >= denominator ? 1 : 0));
}

}  // namespace

ReferenceImage::ReferenceImage(std::int64_t left, std::int64_t top, int width, int height)
    : left_(left), top_(top), width_(width), height_(height), window_(width, height, clWhite) {}

ReferenceImage::ReferenceImage(const Image& start)
    : left_(0), top_(0), width_(start.width), height_(start.height), window_(start) {}

bool ReferenceImage::InWindow(Wide x, Wide y) const {
  // The differences are taken in 128 bits, so a point far from the window cannot wrap round into
  // it.
  return x >= left_ && y >= top_ && x - left_ < width_ && y - top_ < height_;
}

void ReferenceImage::Plot(Wide x, Wide y, TColor color) {
  if (!InWindow(x, y)) return;
  window_(x - left_, y - top_) = color;
}

void ReferenceImage::Line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor pen) {
  const Wide dx = static_cast<Wide>(x1) - x0;
  const Wide dy = static_cast<Wide>(y1) - y0;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const Wide major = xMajor ? dx : dy;
  const Wide minor = xMajor ? dy : dx;
  const UWide n = Abs(major);
  // Equal end points draw nothing, and returning here keeps the divisor n below from being 0.
  if (n == 0) return;
  const Wide step = major > 0 ? 1 : -1;
  const Wide start = xMajor ? x0 : y0;
  const Wide windowFirst = xMajor ? left_ : top_;
  const Wide windowLast = windowFirst + (xMajor ? width_ : height_) - 1;
  // i such that start + step * i lies in the window.
  Wide iFirst = step > 0 ? windowFirst - start : start - windowLast;
  // With start 10, step -1 and window columns 0 .. 4, i runs from 6 to 10, which is columns 4 down
  // to 0.
  Wide iLast = step > 0 ? windowLast - start : start - windowFirst;
  iFirst = std::max<Wide>(iFirst, 0);
  iLast = std::min<Wide>(iLast, static_cast<Wide>(n) - 1);
  for (Wide i = iFirst; i <= iLast; ++i) {
    // i stays below n and |minor| is at most n, itself below 2^64, so the product fits in 128
    // unsigned bits. From (0, 0) to (5, 2) the offsets are 0, 0, 1, 1, 2, and the end point is not
    // reached.
    const Wide offset = RoundHalfDown(minor < 0, Abs(minor) * static_cast<UWide>(i), n);
    const Wide u = start + step * i;
    const Wide v = (xMajor ? y0 : x0) + offset;
    if (xMajor) {
      Plot(u, v, pen);
    } else {
      Plot(v, u, pen);
    }
  }
}

void ReferenceImage::FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor brush) {
  const Wide l = std::max<Wide>(std::min(x1, x2), left_);
  const Wide r = std::min<Wide>(std::max(x1, x2), static_cast<Wide>(left_) + width_);
  const Wide t = std::max<Wide>(std::min(y1, y2), top_);
  const Wide b = std::min<Wide>(std::max(y1, y2), static_cast<Wide>(top_) + height_);
  for (Wide y = t; y < b; ++y) {
    for (Wide x = l; x < r; ++x) Plot(x, y, brush);
  }
}

void ReferenceImage::Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor pen,
                             TColor brush, std::int64_t rowLimit) {
  const Wide l = std::min(x1, x2);
  const Wide r = std::max(x1, x2);
  const Wide t = std::min(y1, y2);
  const Wide b = std::max(y1, y2);
  if (r == l || b == t || (r - l == 1 && b - t == 1)) return;
  if (r - l <= 2 || b - t <= 2) {
    for (Wide y = std::max<Wide>(t, top_); y < std::min<Wide>(b, static_cast<Wide>(top_) + height_); ++y) {
      for (Wide x = std::max<Wide>(l, left_); x < std::min<Wide>(r, static_cast<Wide>(left_) + width_); ++x) {
        Plot(x, y, pen);
      }
    }
    return;
  }

  // The outline pixels in the window, and the extremes of each window row.
  struct Extremes {
    bool any = false;
    Wide first = 0;
    Wide last = 0;
  };
  std::vector<Extremes> extremes(static_cast<std::size_t>(height_));
  std::vector<std::pair<Wide, Wide>> outline;
  auto set = [&](Wide x, Wide y) {
    // Columns outside the window still count towards a row's extremes: the fill between them can
    // cross the window while both outline pixels lie beyond it.
    if (y < top_ || y - top_ >= height_) return;
    Extremes& e = extremes[static_cast<std::size_t>(y - top_)];
    e = e.any ? Extremes{true, std::min(e.first, x), std::max(e.last, x)} : Extremes{true, x, x};
    if (InWindow(x, y)) outline.emplace_back(x, y);
  };

  // The quadrant's states mirrored to the four sides of the box.
  const Wide middle = t + (b - t) / 2;  // t + (bb + 1) / 2 with bb = b - t - 1
  // With 5 rows from t = 0, middle is 2 and odd is 0, so j = 0 gives row 2 twice; with 4 rows odd
  // is 1 and j = 0 gives rows 2 and 1.
  const Wide odd = (b - t - 1) & 1;
  WalkQuadrant(static_cast<std::uint64_t>(r - l - 1), static_cast<std::uint64_t>(b - t - 1),
               [&](Wide i, Wide j) {
                 set(r - 1 - i, middle + j);
                 set(l + i, middle + j);
                 set(l + i, middle - odd - j);
                 set(r - 1 - i, middle - odd - j);
               }, rowLimit);

  for (int row = 0; row < height_; ++row) {
    const Extremes& e = extremes[static_cast<std::size_t>(row)];
    if (!e.any) continue;
    const Wide last = std::min<Wide>(e.last, static_cast<Wide>(left_) + width_);
    for (Wide x = std::max<Wide>(e.first + 1, left_); x < last; ++x) Plot(x, top_ + row, brush);
  }
  // The outline goes on last because the fill also covers outline pixels that lie between a row's
  // extremes.
  for (const auto& [x, y] : outline) Plot(x, y, pen);
}

std::unique_ptr<TBitmap> ReferenceImage::Bitmap() const {
  auto bitmap = std::make_unique<TBitmap>(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      bitmap->SetPixel(x, y, window_(x, y));
    }
  }
  return bitmap;
}
