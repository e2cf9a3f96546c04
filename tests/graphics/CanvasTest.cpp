#include "TCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <ostream>

#include "BitmapCompare.h"
#include "RasterCases.h"
#include "ReferenceImage.h"
#include "TBitmap.h"
#include "TestNames.h"

namespace {

struct PenRow {
  const char* name;
  std::vector<std::string> operations;
  TPoint expected;
  friend void PrintTo(const PenRow& row, std::ostream* os) { *os << row.name; }
};

class PenPosition : public ::testing::TestWithParam<PenRow> {};

TEST_P(PenPosition, FollowsMoveAndLineOnly) {
  std::vector<std::string> operations{"S 20 10"};
  operations.insert(operations.end(), GetParam().operations.begin(), GetParam().operations.end());
  const auto bitmap = ReplayOperations(operations);
  EXPECT_EQ(bitmap->Canvas().PenPos(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PenPosition,
    ::testing::Values(PenRow{"start", {}, {0, 0}}, PenRow{"move", {"M 7 -3"}, {7, -3}},
                      PenRow{"line", {"M 1 1", "L 9 4"}, {9, 4}},
                      PenRow{"line_to_itself", {"M 3 3", "L 3 3"}, {3, 3}},
                      PenRow{"polyline", {"L 5 5", "L -7 2", "L 100 -100"}, {100, -100}},
                      PenRow{"ellipse_keeps", {"M 2 3", "E 0 0 15 9"}, {2, 3}},
                      PenRow{"fill_keeps", {"M 2 3", "F 0 0 15 9"}, {2, 3}},
                      PenRow{"far", {"M -1000000000000 5", "L 1000000000000 7"}, {1000000000000, 7}},
                      PenRow{"extremes",
                             {"M -9223372036854775808 9223372036854775807", "L 9223372036854775807 -9223372036854775808"},
                             {INT64_MAX, INT64_MIN}}),
    RowName<PenRow>);

TEST(Canvas, CallsOnChangeAfterEveryDrawingOperation) {
  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  std::vector<std::string> calls;
  std::string current;
  canvas.OnChange = [&] { calls.push_back(current); };
  current = "move";
  canvas.MoveTo(2, 2);
  current = "line";
  canvas.LineTo(8, 5);
  current = "line outside";
  canvas.LineTo(-50, 100);
  current = "ellipse";
  canvas.Ellipse(1, 1, 9, 9);
  current = "empty ellipse";
  canvas.Ellipse(3, 3, 3, 9);
  current = "fill";
  canvas.FillRect(TRect{0, 0, 4, 4});
  EXPECT_EQ(calls, (std::vector<std::string>{"line", "line outside", "ellipse", "empty ellipse", "fill"}));
}

TEST(Canvas, WorksWithoutOnChange) {
  TBitmap bitmap(5, 5);
  bitmap.Canvas().LineTo(4, 4);
  bitmap.Canvas().Ellipse(0, 0, 5, 5);
  bitmap.Canvas().FillRect(TRect{1, 1, 2, 2});
  EXPECT_EQ(bitmap.Pixel(1, 1), clWhite);
}

// Lines and outlines take the pen's colour, ellipse interiors and filled
// rectangles the brush's, each the colour current when the operation runs.
TEST(Canvas, UsesThePenAndBrushColoursOfTheMoment) {
  constexpr TColor kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;
  TBitmap bitmap(40, 30);
  ReferenceImage reference(0, 0, 40, 30);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().Color = kGrey;
  canvas.FillRect(TRect{0, 0, 40, 30});
  reference.FillRect(0, 0, 40, 30, kGrey);
  canvas.Pen().Color = kRed;
  canvas.Brush().Color = kGreen;
  canvas.Ellipse(2, 3, 30, 25);
  reference.Ellipse(2, 3, 30, 25, kRed, kGreen);
  canvas.Pen().Color = kBlue;
  canvas.MoveTo(0, 29);
  canvas.LineTo(39, 0);
  reference.Line(0, 29, 39, 0, kBlue);
  canvas.FillRect(TRect{35, 25, 38, 28});
  reference.FillRect(35, 25, 38, 28, kGreen);
  EXPECT_TRUE(BitmapsEqual(*reference.Bitmap(), bitmap));
  // The picture holds every colour, so the comparison above saw them all.
  int seen[4] = {};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const TColor c = bitmap.Pixel(x, y);
      seen[0] += c == kRed;
      seen[1] += c == kGreen;
      seen[2] += c == kBlue;
      seen[3] += c == kGrey;
    }
  }
  EXPECT_GT(seen[0], 20);
  EXPECT_GT(seen[1], 100);
  EXPECT_GE(seen[2], 38);
  EXPECT_GT(seen[3], 100);
  EXPECT_EQ(bitmap.Pixel(36, 26), kGreen);
  EXPECT_EQ(bitmap.Pixel(2, 14), kRed);
  EXPECT_EQ(bitmap.Pixel(16, 14), kGreen);
}

}  // namespace

// Rectangles at the ends of the coordinate range: empty ones paint nothing,
// and nothing on the way overflows (the fuzzer found a fill at INT64_MIN
// that painted a whole row).
struct FarFill {
  const char* name;
  TRect rect;
  std::vector<std::string> expected;
};

void PrintTo(const FarFill& row, std::ostream* os) { *os << row.name; }

class FarFillRect : public ::testing::TestWithParam<FarFill> {};

TEST_P(FarFillRect, FillsExactlyItsClippedRectangle) {
  TBitmap bitmap(4, 3);
  bitmap.Canvas().Brush().Color = clBlack;
  bitmap.Canvas().FillRect(GetParam().rect);
  EXPECT_TRUE(BitmapsEqual(*BitmapFromRows(GetParam().expected), bitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, FarFillRect,
    ::testing::Values(FarFill{"EmptyAtMinimum", {INT64_MIN, 1, INT64_MIN, 2}, {"....", "....", "...."}},
                      FarFill{"EmptyAtMaximum", {INT64_MAX, 1, INT64_MAX, 2}, {"....", "....", "...."}},
                      FarFill{"EmptyRowsAtMinimum", {0, INT64_MIN, 4, INT64_MIN}, {"....", "....", "...."}},
                      FarFill{"WholeRange", {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX}, {"####", "####", "####"}},
                      FarFill{"ReversedWholeRange", {INT64_MAX, 2, INT64_MIN, 1}, {"....", "####", "...."}},
                      FarFill{"FromMinimumToOne", {INT64_MIN, 0, 1, 1}, {"#...", "....", "...."}}),
    [](const auto& row) { return std::string(row.param.name); });
