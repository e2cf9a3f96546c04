// How a bitmap is shown where the screen has another number of pixels for
// it: every line keeps its weight at any ratio, whole ratios are blocks, and
// a change of rows reaches every shown row it alters.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ShownBitmap.h"
#include "TBitmap.h"

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;

std::vector<std::uint32_t> Shown(const TBitmap& bitmap, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  shown_bitmap::Scale(bitmap, width, height, 0, height, pixels.data());
  return pixels;
}

double Ink(std::uint32_t pixel) { return (255 - (pixel & 0xFF)) / 255.0; }

// Shown widths, named by the zoom they are at: 15 is 25 %, 40 is 67 %.
class ShownBitmapAt : public testing::TestWithParam<int> {};

// A one-pixel line at any place shows with the ratio's ink in every column
// across it: never dropped, never twice as wide as its neighbour.
TEST_P(ShownBitmapAt, EveryLineKeepsItsInk) {
  const int width = GetParam();
  const int height = width * kHeight / kWidth;
  const double ratio = static_cast<double>(width) / kWidth;
  for (int row = 0; row < kHeight; ++row) {
    TBitmap bitmap(kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) bitmap.SetPixel(x, row, clBlack);
    const std::vector<std::uint32_t> shown = Shown(bitmap, width, height);
    for (int x = 0; x < width; ++x) {
      double ink = 0;
      for (int y = 0; y < height; ++y) ink += Ink(shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
      ASSERT_NEAR(ink, ratio, 0.02) << "the line in row " << row << ", shown column " << x;
    }
  }
}

// What a change of rows alters lies in the shown rows that Rows gives.
TEST_P(ShownBitmapAt, ChangedRowsReachTheRowsShown) {
  const int width = GetParam();
  const int height = width * kHeight / kWidth;
  TBitmap bitmap(kWidth, kHeight);
  std::vector<std::uint32_t> before = Shown(bitmap, width, height);
  for (int row = 0; row < kHeight; ++row) {
    bitmap.SetPixel(row % kWidth, row, clBlack);
    const std::vector<std::uint32_t> after = Shown(bitmap, width, height);
    const TRows told = shown_bitmap::Rows({row, row + 1}, kHeight, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        if (after[at] != before[at]) {
          ASSERT_TRUE(y >= told.Top && y < told.Bottom) << "row " << row << ", shown " << y;
        }
      }
    }
    before = after;
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ShownBitmapAt, testing::Values(15, 30, 40, 48, 54, 66, 75, 90, 120, 180, 300),
                         [](const testing::TestParamInfo<int>& zoom) {
                           return "Percent" + std::to_string(zoom.param * 100 / kWidth);
                         });

// At a whole ratio each bitmap pixel is an exact block of that many pixels.
TEST(ShownBitmap, AWholeRatioShowsEachPixelAsABlock) {
  TBitmap bitmap(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) bitmap.SetPixel(x, y, static_cast<TColor>((x * 4) << 16 | (y * 6) << 8 | 0x5A));
  }
  for (const int factor : {1, 2, 3}) {
    const std::vector<std::uint32_t> shown = Shown(bitmap, kWidth * factor, kHeight * factor);
    for (int y = 0; y < kHeight * factor; ++y) {
      for (int x = 0; x < kWidth * factor; ++x) {
        ASSERT_EQ(shown[static_cast<std::size_t>(y * kWidth * factor + x)], bitmap.Pixel(x / factor, y / factor))
            << "at " << factor << " times, shown (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
