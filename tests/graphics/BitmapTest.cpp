/*
 * Checks a bitmap's size, its pixel storage and the canvas it owns. The parametrised test reads
 * every pixel of a new bitmap and then draws on it, also when it has no pixels. The others write
 * through one access path and read through another, and draw through the canvas to see the pixels
 * change.
 */
#include "TBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "TCanvas.h"
#include "TestNames.h"

namespace {

struct SizeRow {
  const char* name;
  int width;
  int height;
  int expectedWidth;
  int expectedHeight;
  friend void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }
};

class BitmapSize : public ::testing::TestWithParam<SizeRow> {};

TEST_P(BitmapSize, IsWhiteWithNegativeSizesAsZero) {
  const SizeRow& row = GetParam();
  TBitmap bitmap(row.width, row.height);
  EXPECT_EQ(bitmap.Width(), row.expectedWidth);
  EXPECT_EQ(bitmap.Height(), row.expectedHeight);
  const std::size_t count = static_cast<std::size_t>(row.expectedWidth) * static_cast<std::size_t>(row.expectedHeight);
  EXPECT_TRUE(std::all_of(bitmap.Bits(), bitmap.Bits() + count, [](std::uint32_t p) { return p == clWhite; }));
  // Drawing on a bitmap without pixels is allowed and reports no rows.
  int changes = 0;
  int withRows = 0;
  TCanvas& canvas = bitmap.Canvas();
  canvas.OnChange = [&](const TRows& rows) {
    ++changes;
    withRows += rows.Empty() ? 0 : 1;
  };
  canvas.LineTo(10, 10);
  canvas.Ellipse(-5, -5, 20, 20);
  canvas.FillRect(TRect{-5, -5, 20, 20});
  // Each of the three drawings touches the 3 by 2 bitmap, while one without pixels must still
  // report all three, with empty rows.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(withRows, count == 0 ? 0 : 3);
}

// A test name cannot hold a minus sign, so wm3_h4 is width -3 and height 4.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSize,
                         ::testing::Values(SizeRow{"w3_h2", 3, 2, 3, 2}, SizeRow{"w0_h0", 0, 0, 0, 0},
                                           SizeRow{"w0_h5", 0, 5, 0, 5}, SizeRow{"w5_h0", 5, 0, 5, 0},
                                           SizeRow{"wm3_h4", -3, 4, 0, 4}, SizeRow{"wm1_hm1", -1, -1, 0, 0}),
                         RowName<SizeRow>);

TEST(Bitmap, RowsFollowEachOtherAndPixelsRoundTrip) {
  TBitmap bitmap(4, 3);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(bitmap.ScanLine(y), bitmap.Bits() + static_cast<std::ptrdiff_t>(y) * 4);
  bitmap.SetPixel(3, 2, 0x123456);
  bitmap.ScanLine(1)[0] = 0xABCDEF;
  EXPECT_EQ(bitmap.Pixel(3, 2), 0x123456u);
  EXPECT_EQ(bitmap.Pixel(0, 1), 0xABCDEFu);
  // Row 2, column 3 of a bitmap 4 wide: 2 * 4 + 3 = 11.
  EXPECT_EQ(bitmap.Bits()[11], 0x123456u);
  EXPECT_EQ(bitmap.Pixel(2, 2), clWhite);
}

TEST(Bitmap, OwnsOneCanvasThatDrawsOnIt) {
  TBitmap bitmap(8, 8);
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_EQ(&canvas, &bitmap.Canvas());
  canvas.MoveTo(1, 2);
  canvas.LineTo(4, 2);
  EXPECT_EQ(bitmap.Pixel(1, 2), clBlack);
  EXPECT_EQ(bitmap.Pixel(3, 2), clBlack);
  // A line leaves out its end point, so columns 1 to 3 are black and the pen rests at 4.
  EXPECT_EQ(bitmap.Pixel(4, 2), clWhite);
  // The same canvas keeps its state between calls.
  EXPECT_EQ(bitmap.Canvas().PenPos(), (TPoint{4, 2}));
}

}  // namespace
