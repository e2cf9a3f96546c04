// The checks of tests/reference that the canvas fuzz target runs, here on a
// table of operations: each drawn on the canvas must pass them all. And each
// check fed a drawing with a planted fault must name it, so that a check that
// has stopped looking shows here and not as a quiet fuzz run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "BitmapCompare.h"
#include "Image.h"
#include "ReferenceImage.h"
#include "ShapeChecks.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TestNames.h"
#include "TrueEllipse.h"

namespace {

constexpr TColor kPen = 0x0000FF;
constexpr TColor kBrush = 0x00FF00;
constexpr TColor kUnpainted = 0xFE000000;  // neither pen nor brush
constexpr std::int64_t kTera = 1'000'000'000'000;
// The rows of huge ellipses that ReferenceImage walks: those of the bitmap and a margin.
constexpr std::int64_t kWalkedRows = 150;

struct Operation {
  const char* name;
  char kind;  // 'L' a line from (x1, y1) to (x2, y2), 'F' a fill, 'E' an ellipse
  std::int64_t x1, y1, x2, y2;
  int dx = 0, dy = 0;  // ellipses: drawn once more, moved by this much
  friend void PrintTo(const Operation& row, std::ostream* os) { *os << row.name; }
};

constexpr int kWidth = 48, kHeight = 36;

void Apply(TCanvas& canvas, const Operation& op, std::int64_t dx = 0, std::int64_t dy = 0) {
  canvas.Pen().Color = kPen;
  canvas.Brush().Color = kBrush;
  switch (op.kind) {
    case 'L':
      canvas.MoveTo(op.x1, op.y1);
      canvas.LineTo(op.x2, op.y2);
      break;
    case 'F': canvas.FillRect(TRect{op.x1, op.y1, op.x2, op.y2}); break;
    default: canvas.Ellipse(op.x1 + dx, op.y1 + dy, op.x2 + dx, op.y2 + dy); break;
  }
}

// The operation on a bitmap filled with `background`.
Image Drawn(const Operation& op, TColor background, std::int64_t dx = 0, std::int64_t dy = 0) {
  TBitmap bitmap(kWidth, kHeight);
  bitmap.Canvas().Brush().Color = background;
  bitmap.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
  Apply(bitmap.Canvas(), op, dx, dy);
  return Image(bitmap);
}

std::unique_ptr<TBitmap> BitmapOf(const Image& image) {
  auto bitmap = std::make_unique<TBitmap>(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) bitmap->SetPixel(x, y, image(x, y));
  }
  return bitmap;
}

class CanvasPassesTheChecks : public ::testing::TestWithParam<Operation> {};

TEST_P(CanvasPassesTheChecks, ShapeAndReference) {
  const Operation& op = GetParam();
  const Image painted = Drawn(op, kUnpainted);
  ReferenceImage reference(Image(kWidth, kHeight, clWhite));
  switch (op.kind) {
    case 'L':
      EXPECT_EQ(LineShapeFault(painted, kUnpainted, {op.x1, op.y1}, {op.x2, op.y2}, kPen), "");
      reference.Line(op.x1, op.y1, op.x2, op.y2, kPen);
      break;
    case 'F': reference.FillRect(op.x1, op.y1, op.x2, op.y2, kBrush); break;
    default:
      EXPECT_EQ(EllipseShapeFault(painted, kUnpainted, TRect{op.x1, op.y1, op.x2, op.y2}, kPen, kBrush), "");
      EXPECT_EQ(MovedFault(painted, Drawn(op, kUnpainted, op.dx, op.dy), op.dx, op.dy, kUnpainted), "");
      // The walk's error term is exact in 128 bits up to about 10^12 pixels a side.
      if (Int128{op.x2} - op.x1 > Int128{4} * kTera) return;
      reference.Ellipse(op.x1, op.y1, op.x2, op.y2, kPen, kBrush, kWalkedRows);
      break;
  }
  EXPECT_TRUE(BitmapsEqual(*reference.Bitmap(), *BitmapOf(Drawn(op, clWhite))));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CanvasPassesTheChecks,
    ::testing::Values(Operation{"shallow", 'L', 2, 3, 40, 20}, Operation{"steep_reversed", 'L', 30, 34, 20, 1},
                      Operation{"diagonal_through_corner", 'L', -10, -10, 60, 60},
                      Operation{"tie_going_up", 'L', 0, 11, 40, 10}, Operation{"row", 'L', -5, 7, 100, 7},
                      Operation{"single_point", 'L', 5, 5, 6, 6}, Operation{"nothing", 'L', 9, 9, 9, 9},
                      Operation{"tera_shallow", 'L', -kTera, 5, kTera, 7},
                      Operation{"int64_antidiagonal", 'L', INT64_MIN + 30, INT64_MAX, INT64_MAX, INT64_MIN + 30},
                      Operation{"misses_the_bitmap", 'L', -100, 50, 50, -100}),
    RowName<Operation>);

INSTANTIATE_TEST_SUITE_P(Fills, CanvasPassesTheChecks,
                         ::testing::Values(Operation{"inside", 'F', 3, 4, 20, 30},
                                           Operation{"corners_swapped", 'F', 20, 30, 3, 4},
                                           Operation{"clipped_on_every_side", 'F', -5, -5, 100, 100},
                                           Operation{"empty", 'F', 10, 10, 10, 30},
                                           Operation{"int64_range", 'F', INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX}),
                         RowName<Operation>);

INSTANTIATE_TEST_SUITE_P(
    Ellipses, CanvasPassesTheChecks,
    ::testing::Values(Operation{"circle", 'E', 4, 4, 34, 34, 3, -2}, Operation{"flat", 'E', 1, 10, 47, 16, -4, 1},
                      Operation{"tall_odd_sides", 'E', 20, 0, 27, 35, 2, 3},
                      Operation{"cut_by_the_left_edge", 'E', -20, 2, 30, 33, 5, 0},
                      Operation{"cut_on_every_side", 'E', -30, -40, 80, 70, -6, 7},
                      Operation{"two_wide", 'E', 10, 5, 12, 30, 1, 1}, Operation{"one_pixel", 'E', 7, 7, 8, 8, 1, 0},
                      Operation{"corners_swapped", 'E', 40, 30, 5, 2, -3, -3},
                      // Outlines of huge boxes through the bitmap, where
                      // the curve's terms need 320 bits.
                      Operation{"tera_outline_through", 'E', -2 * kTera + 20, -kTera, 20, kTera, 4, 0},
                      Operation{"int64_outline_through", 'E', INT64_MIN + 100, INT64_MIN / 2, 30, INT64_MAX / 2, -7,
                                5}),
    RowName<Operation>);

// A drawing with a planted fault and what its check must say about it.
struct PlantedFault {
  const char* name;
  Operation op;
  std::function<void(Image&)> plant;
  const char* says;  // part of the message
  friend void PrintTo(const PlantedFault& row, std::ostream* os) { *os << row.name; }
};

std::string CheckOf(const Operation& op, const Image& painted) {
  if (op.kind == 'L') return LineShapeFault(painted, kUnpainted, {op.x1, op.y1}, {op.x2, op.y2}, kPen);
  return EllipseShapeFault(painted, kUnpainted, TRect{op.x1, op.y1, op.x2, op.y2}, kPen, kBrush);
}

class ChecksNameAPlantedFault : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(ChecksNameAPlantedFault, InMessage) {
  const PlantedFault& row = GetParam();
  Image painted = Drawn(row.op, kUnpainted);
  ASSERT_EQ(CheckOf(row.op, painted), "") << "before planting";
  row.plant(painted);
  EXPECT_NE(CheckOf(row.op, painted).find(row.says), std::string::npos) << CheckOf(row.op, painted);
}

const Operation kLine{"line", 'L', 2, 3, 40, 20};
const Operation kSteepLine{"steep", 'L', 30, 34, 20, 1};
const Operation kEllipse{"ellipse", 'E', 4, 2, 44, 32};
// The same outline three columns narrower on each side.
const Operation kNarrower{"narrower", 'E', 7, 2, 41, 32};

INSTANTIATE_TEST_SUITE_P(
    Faults, ChecksNameAPlantedFault,
    ::testing::Values(
        PlantedFault{"line_pixel_missing", kLine, [](Image& i) { i(20, 11) = kUnpainted; }, "gap"},
        PlantedFault{"line_pixel_doubled", kLine, [](Image& i) { i(20, 12) = kPen; }, "two line pixels in column 20"},
        PlantedFault{"line_jumps", kLine,
                     [](Image& i) {
                       for (int y = 0; y + 2 < kHeight; ++y) {
                         if (i(20, y) == kPen) {
                           i(20, y) = kUnpainted;
                           i(20, y + 2) = kPen;
                           return;
                         }
                       }
                     },
                     "the line jumps"},
        // A step of -1 where the line runs to the right as it runs down.
        PlantedFault{"steep_line_steps_back", kSteepLine,
                     [](Image& i) {
                       const auto column = [&](int y) {
                         for (int x = 0; x < kWidth; ++x) {
                           if (i(x, y) == kPen) return x;
                         }
                         return -1;
                       };
                       for (int y = 2; y < 34; ++y) {
                         const int x = column(y);
                         if (x == column(y - 1)) {
                           i(x, y) = kUnpainted;
                           i(x - 1, y) = kPen;
                           return;
                         }
                       }
                     },
                     "the line jumps"},
        PlantedFault{"line_in_another_colour", kLine, [](Image& i) { i(2, 3) = kBrush; }, "not the pen colour"},
        PlantedFault{"line_beyond_its_end", kLine, [](Image& i) { i(41, 20) = kPen; }, "outside the box"},
        PlantedFault{"ellipse_pixel_outside_its_box", kEllipse, [](Image& i) { i(45, 17) = kPen; }, "outside its box"},
        PlantedFault{"ellipse_in_a_third_colour", kEllipse, [](Image& i) { i(24, 17) = 0x123456; },
                     "neither pen nor brush"},
        // Top-bottom symmetric still: 16 and 17 are mirror rows in rows 2 .. 31.
        PlantedFault{"ellipse_lopsided", kEllipse,
                     [](Image& i) {
                       i(24, 17) = kPen;
                       i(24, 16) = kPen;
                     },
                     "left-right symmetric"},
        PlantedFault{"ellipse_upside_down_unlike", kEllipse, [](Image& i) { i(24, 17) = kPen; },
                     "top-bottom symmetric"},
        PlantedFault{"ellipse_hole_in_the_fill", kEllipse,
                     [](Image& i) {
                       i(24, 17) = kUnpainted;
                       i(23, 17) = kUnpainted;  // the mirror of 24 in columns 4 .. 43
                       i(24, 16) = kUnpainted;
                       i(23, 16) = kUnpainted;
                     },
                     "is not outline, fill, outline"},
        PlantedFault{"ellipse_rows_narrowing", kEllipse,
                     [](Image& i) {
                       for (int y : {16, 17}) {
                         for (int x : {4, 43}) i(x, y) = kUnpainted;
                         i(5, y) = kPen;
                         i(42, y) = kPen;
                       }
                     },
                     "not widening towards the middle"},
        PlantedFault{"ellipse_too_narrow", kEllipse, [](Image& i) { i = Drawn(kNarrower, kUnpainted); },
                     "more than 2 pixels inside the true ellipse"}),
    RowName<PlantedFault>);

TEST(MovedFault, NamesAPixelThatMovedDifferently) {
  const Operation op{"circle", 'E', 4, 4, 34, 34};
  const Image here = Drawn(op, kUnpainted);
  Image there = Drawn(op, kUnpainted, 3, -2);
  ASSERT_EQ(MovedFault(here, there, 3, -2, kUnpainted), "");
  // Where the outline meets the top row: moved, (22, 4) lands on (25, 2).
  ASSERT_EQ(there(25, 2), kPen);
  there(25, 2) = kBrush;
  EXPECT_NE(MovedFault(here, there, 3, -2, kUnpainted).find("(22, 4) is 0x0000FF, moved (25, 2) is 0x00FF00"),
            std::string::npos);
  // Compared with the wrong offset, the two drawings disagree.
  EXPECT_NE(MovedFault(here, Drawn(op, kUnpainted, 3, -2), 2, -2, kUnpainted), "");
}

// The curve's equation for the widest boxes: a point on it is both inside
// and outside within any band, one a few pixels off only on its side. In
// 128 bits the terms would wrap.
TEST(TrueEllipse, PlacesPointsExactlyAcrossTheInt64Range) {
  const TrueEllipse widest(INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
  const Int128 middle = -1;  // the box's centre is at (-1, -1)
  const auto on = widest.Around(INT64_MIN, middle, 0);
  EXPECT_TRUE(on.inside && on.outside);
  const auto inside = widest.Around(Int128{INT64_MIN} + 3, middle, 2);
  EXPECT_TRUE(inside.inside && !inside.outside);
  const auto outside = widest.Around(INT64_MIN, Int128{INT64_MIN} + 1'000'000, 2);
  EXPECT_TRUE(outside.outside && !outside.inside);
  EXPECT_EQ(widest.CentreColumn(), -1);
  const TrueEllipse small(0, 0, 11, 7);  // A = 10, B = 6, centre (5, 3)
  EXPECT_TRUE(small.Around(0, 3, 0).inside && small.Around(0, 3, 0).outside);
  EXPECT_FALSE(small.Around(5, 3, 2).outside);
  EXPECT_FALSE(small.Around(-3, 3, 2).inside);
  EXPECT_EQ(small.CentreColumn(), 5);
}

}  // namespace
