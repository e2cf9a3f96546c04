/*
 * Tests a painted image for properties that a line, an ellipse or a moved drawing must have, and
 * puts the first breach found into words. LineShapeFault reduces the image to one minor coordinate
 * per column or row, then follows those as a run. EllipseShapeFault first settles that painted
 * pixels lie in the box and have the pen or brush colour; OutlineShapeFault relies on that when it
 * sorts pixels into three classes and tests symmetry, row structure, widening and distance from a
 * TrueEllipse.
 */
#include "ShapeChecks.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TrueEllipse.h"

namespace {

int Clamp(Int128 v, int lo, int hi) { return static_cast<int>(std::clamp<Int128>(v, lo, hi)); }

std::string Axis(bool xMajor) { return xMajor ? "column " : "row "; }

}  // namespace

std::string DecimalText(Int128 v) {
  if (v == 0) return "0";
  std::string digits;
  // Digits come out lowest first, so each goes in at the front. Zero returned earlier because this
  // loop would give it no digits.
  for (UInt128 m = Abs(v); m != 0; m /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  return v < 0 ? "-" + digits : digits;
}

std::string ColourText(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", colour);
  return text;
}

// Appended piece by piece: "(" + std::string&& trips g++ 12's false -Wrestrict.
std::string PointText(Int128 x, Int128 y) {
  std::string text = "(";
  text += DecimalText(x);
  text += ", ";
  text += DecimalText(y);
  text += ")";
  return text;
}

std::string LineShapeFault(const Image& painted, std::uint32_t unpainted, TPoint from, TPoint to, TColor pen) {
  const Int128 dx = Int128{to.X} - from.X;
  const Int128 dy = Int128{to.Y} - from.Y;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const int uSize = xMajor ? painted.width : painted.height;
  // -1 marks a column or row without a pixel; visible coordinates start at 0, so they cannot be
  // mistaken for it.
  std::vector<int> minor(static_cast<std::size_t>(uSize), -1);
  for (int y = 0; y < painted.height; ++y) {
    for (int x = 0; x < painted.width; ++x) {
      const std::uint32_t c = painted(x, y);
      if (c == unpainted) continue;
      if (c != pen)
        return "line pixel " + PointText(x, y) + " is " + ColourText(c) + ", not the pen colour " + ColourText(pen);
      if (x < std::min(from.X, to.X) || x > std::max(from.X, to.X) || y < std::min(from.Y, to.Y) ||
          y > std::max(from.Y, to.Y)) {
        return "line pixel " + PointText(x, y) + " outside the box of its end points";
      }
      int& slot = minor[static_cast<std::size_t>(xMajor ? x : y)];
      if (slot >= 0) return "two line pixels in " + Axis(xMajor) + DecimalText(xMajor ? x : y);
      slot = xMajor ? y : x;
    }
  }
  const Int128 du = xMajor ? dx : dy;
  const Int128 dv = xMajor ? dy : dx;
  // The scan below goes by rising u whichever way the line was drawn, so only the relative sign
  // counts: (0, 0) to (5, 2) and (5, 2) to (0, 0) both give 1.
  const int step = dv == 0 ? 0 : ((du > 0) == (dv > 0) ? 1 : -1);
  int previous = -1;
  bool ended = false;
  for (int u = 0; u < uSize; ++u) {
    const int v = minor[static_cast<std::size_t>(u)];
    if (v < 0) {
      // Empty places before the first pixel are allowed, as the line may start there or be cut. An
      // empty place after a pixel ends the run, and a later pixel is then a gap.
      ended = ended || previous >= 0;
      continue;
    }
    if (ended) return "the visible line has a gap before " + Axis(xMajor) + DecimalText(u);
    if (previous >= 0 && v != previous && v != previous + step) {
      return "the line jumps from " + DecimalText(previous) + " to " + DecimalText(v) + " at " + Axis(xMajor) +
             DecimalText(u);
    }
    previous = v;
  }
  return "";
}

namespace {

struct Box {
  Int128 l, t, r, b;  // right column and bottom row excluded
};

// Both sides at least 3.
std::string OutlineShapeFault(const Image& painted, std::uint32_t unpainted, const Box& box, TColor pen, TColor brush) {
  // The box can reach far beyond the bitmap. These cut ranges are for indexing pixels, while `box`
  // keeps the full coordinates that symmetry and the curve need.
  const int left = Clamp(box.l, 0, painted.width), right = Clamp(box.r, 0, painted.width);
  const int top = Clamp(box.t, 0, painted.height), bottom = Clamp(box.b, 0, painted.height);
  const TrueEllipse curve(box.l, box.t, box.r, box.b);
  const Int128 centre = curve.CentreColumn();
  // The sum of a row and its mirror image, which is twice the middle row: in rows 0 .. 4 it is 4,
  // so row 1 pairs with row 3.
  const Int128 cy2 = box.t + box.b - 1;

  // Mirror symmetry, wherever a pixel and its image are both visible: the
  // columns x whose image l + r - 1 - x is visible too, and likewise rows.
  const Int128 cx2 = box.l + box.r - 1;
  // With l = 0, r = 12 and a bitmap 10 wide, cx2 is 11 and the range is 2 .. 9: columns 0 and 1
  // have their images at 11 and 10, out of sight.
  const int mirrorLeft = std::max(left, Clamp(cx2 - (painted.width - 1), 0, painted.width));
  const int mirrorRight = std::min(right, Clamp(cx2 + 1, 0, painted.width));
  for (int y = top; y < bottom; ++y) {
    const Int128 my = cy2 - y;
    for (int x = mirrorLeft; x < mirrorRight; ++x) {
      const int mx = static_cast<int>(cx2 - x);
      if (painted(mx, y) != painted(x, y)) {
        return "the ellipse is not left-right symmetric: " + PointText(x, y) + " is " + ColourText(painted(x, y)) +
               ", " + PointText(mx, y) + " is " + ColourText(painted(mx, y));
      }
    }
    if (my < top || my >= bottom) continue;
    for (int x = left; x < right; ++x) {
      if (painted(x, my) != painted(x, y)) {
        return "the ellipse is not top-bottom symmetric: " + PointText(x, y) + " is " + ColourText(painted(x, y)) +
               ", " + PointText(x, my) + " is " + ColourText(painted(x, my));
      }
    }
  }

  // Each row: outline, fill, outline, as far as it is visible, with
  // unpainted pixels only outside; its extent grows towards the middle row;
  // the centre column is in every row but the box's first and last, which
  // the walk may not reach.
  enum Class { kUnpainted, kPen, kBrush };
  // When pen and brush are the same colour, fill counts as kPen, so a whole row passes as a single
  // outline run.
  const auto classOf = [&](std::uint32_t c) {
    if (c == unpainted) return kUnpainted;
    return c == pen ? kPen : kBrush;
  };
  int lastRow = -1, lastFirst = 0, lastEnd = 0;
  bool rowsEnded = false;
  for (int y = top; y < bottom; ++y) {
    const auto row = [y] { return "row " + DecimalText(y) + " of the ellipse "; };
    // 0 start, 1 unpainted, 2 outline, 3 fill, 4 outline, 5 unpainted
    int phase = 0;
    int first = -1, end = -1;  // painted columns [first, end)
    for (int x = left; x < right; ++x) {
      const Class c = classOf(painted(x, y));
      // Indexed by phase, then by class in the order of the enum; -1 is a fault. Outline, fill,
      // fill, outline, unpainted goes through phases 2, 3, 3, 4, 5, while fill after the second
      // outline, in phase 4, gives -1.
      static constexpr int kNext[6][3] = {
          {1, 2, 3}, {1, 2, -1}, {5, 2, 3}, {-1, 4, 3}, {5, 4, -1}, {5, -1, -1},
      };
      int next = kNext[phase][c];
      // The fill can only begin or end the visible row where the box is cut.
      if (phase == 0 && c == kBrush && box.l >= 0) next = -1;
      if (next < 0) return row() + "is not outline, fill, outline at " + PointText(x, y);
      phase = next;
      if (c != kUnpainted) {
        if (first < 0) first = x;
        end = x + 1;
      }
    }
    if (phase == 3 && box.r <= painted.width) return row() + "ends in fill at the box's right edge";
    // The second column is tested only where the width is even. With l = 0, r = 4 and centre 1 the
    // limit is 2, so columns 1 and 2 are tested; with r = 5 and centre 2 it is 2, so only column 2
    // is.
    for (Int128 cx = centre; cx <= centre + 1 && cx <= box.l + box.r - 1 - centre; ++cx) {
      if (y > box.t && y < box.b - 1 && painted.Contains(cx, y) && classOf(painted(cx, y)) == kUnpainted) {
        return row() + "lacks the centre pixel " + PointText(cx, y);
      }
    }
    if (first < 0) {
      rowsEnded = rowsEnded || lastRow >= 0;
      continue;
    }
    if (rowsEnded) return row() + "is painted after an empty row";
    if (lastRow >= 0) {
      // Distances from the middle are doubled to stay whole. In rows 0 .. 5 cy2 is 5: row 2 is
      // nearer than row 1 (1 against 3), so it may not be narrower, while rows 2 and 3 are equally
      // far and neither test applies.
      const bool inward = Abs(2 * Int128{y} - cy2) < Abs(2 * Int128{lastRow} - cy2);
      const bool outward = Abs(2 * Int128{y} - cy2) > Abs(2 * Int128{lastRow} - cy2);
      if ((inward && (first > lastFirst || end < lastEnd)) || (outward && (first < lastFirst || end > lastEnd))) {
        return row() + "spans columns " + DecimalText(first) + ".." + DecimalText(end - 1) + ", the row before " +
               DecimalText(lastFirst) + ".." + DecimalText(lastEnd - 1) + ": not widening towards the middle";
      }
    }
    lastRow = y;
    lastFirst = first;
    lastEnd = end;

    // Against the true ellipse, at the pixels of each run that could stray
    // furthest: its ends and the one nearest the centre column.
    int runStart = left;
    for (int x = left; x < right; ++x) {
      if (x + 1 < right && classOf(painted(x + 1, y)) == classOf(painted(x, y))) continue;
      const Class c = classOf(painted(x, y));
      // Along a row the distance from the centre grows outwards, so a run's ends are the likeliest
      // to lie too far out and its pixel nearest the centre too far in. Clamping keeps the
      // candidates within the run.
      const Int128 candidates[] = {runStart, x, std::clamp<Int128>(centre, runStart, x),
                                   std::clamp<Int128>(centre + 1, runStart, x)};
      for (const Int128 cx : candidates) {
        const TrueEllipse::Reach reach = curve.Around(cx, y, kEllipseBandPixels);
        // An outline pixel must have the curve within its band, so it needs both flags. With equal
        // colours kPen may be fill deep inside, so only `inside` can be asked of it.
        const bool ok = c == kUnpainted ? reach.outside
                                        : (c == kPen && pen != brush ? reach.inside && reach.outside : reach.inside);
        if (!ok) {
          return "ellipse pixel " + PointText(cx, y) + (c == kUnpainted ? " is unpainted" : " is painted") +
                 " but lies more than " + DecimalText(kEllipseBandPixels) + " pixels " +
                 (reach.inside ? "inside" : "outside") + " the true ellipse";
        }
      }
      runStart = x + 1;
    }
  }
  return "";
}

}  // namespace

std::string EllipseShapeFault(const Image& painted, std::uint32_t unpainted, const TRect& rect, TColor pen,
                              TColor brush) {
  const Box box{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
  for (int y = 0; y < painted.height; ++y) {
    for (int x = 0; x < painted.width; ++x) {
      const std::uint32_t c = painted(x, y);
      if (c == unpainted) continue;
      if (x < box.l || x >= box.r || y < box.t || y >= box.b) {
        return "ellipse pixel " + PointText(x, y) + " outside its box [" + DecimalText(box.l) + ", " +
               DecimalText(box.r) + ") x [" + DecimalText(box.t) + ", " + DecimalText(box.b) + ")";
      }
      if (c != pen && c != brush)
        return "ellipse pixel " + PointText(x, y) + " is " + ColourText(c) + ", neither pen nor brush";
    }
  }
  // A box this thin has no outline and fill to tell apart, so only the box and colour tests above
  // apply to it.
  if (box.r - box.l <= 2 || box.b - box.t <= 2) return "";
  return OutlineShapeFault(painted, unpainted, box, pen, brush);
}

std::string MovedFault(const Image& here, const Image& there, int dx, int dy, std::uint32_t unpainted) {
  // The bounds keep both (x, y) and its moved image visible: for width 10, dx = 3 leaves x in 0 ..
  // 6 and dx = -3 leaves 3 .. 9. They come from `here`, so `there` must be at least as large.
  for (int y = std::max(0, -dy); y < std::min(here.height, here.height - dy); ++y) {
    for (int x = std::max(0, -dx); x < std::min(here.width, here.width - dx); ++x) {
      if (there(x + dx, y + dy) == here(x, y)) continue;
      return "the operation moved by (" + DecimalText(dx) + ", " + DecimalText(dy) +
             ") does not paint the same pixels moved: " + PointText(x, y) + " is " + ColourText(here(x, y)) +
             ", moved " + PointText(x + dx, y + dy) + " is " + ColourText(there(x + dx, y + dy)) + " (" +
             ColourText(unpainted) + ": unpainted)";
    }
  }
  return "";
}
