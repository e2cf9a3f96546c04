// Lines: exact pixels however far the end points lie, checked against the
// plain walk of ReferenceImage and against the same lines drawn unclipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <ostream>

#include "BitmapCompare.h"
#include "ReferenceImage.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TestNames.h"

namespace {

constexpr std::int64_t kTera = 1'000'000'000'000;
constexpr std::int64_t kSpan = std::int64_t{1} << 32;

int BlackPixels(const TBitmap& bitmap) {
  int count = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) count += bitmap.Pixel(x, y) == clBlack;
  }
  return count;
}

struct FarLine {
  const char* name;
  std::int64_t x0, y0, x1, y1;
  int width, height;
  int blackPixels;  // how many pixels of the window the line sets
  friend void PrintTo(const FarLine& row, std::ostream* os) { *os << row.name; }
};

class FarLineTest : public ::testing::TestWithParam<FarLine> {};

TEST_P(FarLineTest, SetsExactlyTheWalkedPixels) {
  const FarLine& line = GetParam();
  TBitmap bitmap(line.width, line.height);
  bitmap.Canvas().MoveTo(line.x0, line.y0);
  bitmap.Canvas().LineTo(line.x1, line.y1);
  ReferenceImage reference(0, 0, line.width, line.height);
  reference.Line(line.x0, line.y0, line.x1, line.y1);
  EXPECT_TRUE(BitmapsEqual(*reference.Bitmap(), bitmap));
  EXPECT_EQ(BlackPixels(bitmap), line.blackPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FarLineTest,
    ::testing::Values(
        // y = 5 + round(2 i / 2e12): 6 across the whole window.
        FarLine{"tera_shallow", -kTera, 5, kTera, 7, 600, 400, 600},
        FarLine{"tera_shallow_reversed", kTera, 7, -kTera, 5, 600, 400, 600},
        FarLine{"tera_steep", 5, -kTera, 7, kTera, 600, 400, 400},
        // A tie at x = 0 goes to the smaller row in both directions.
        FarLine{"tera_tie_down", -kTera, 10, kTera, 11, 64, 48, 64},
        FarLine{"tera_tie_up", -kTera, 11, kTera, 10, 64, 48, 64},
        FarLine{"tera_misses", -kTera, -5, kTera, -7, 600, 400, 0},
        FarLine{"tera_misses_steep", -7, -kTera, -5, kTera, 600, 400, 0},
        FarLine{"int64_diagonal", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, 600, 400, 400},
        FarLine{"int64_diagonal_reversed", INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, 600, 400, 400},
        FarLine{"int64_antidiagonal", INT64_MIN + 300, INT64_MAX, INT64_MAX, INT64_MIN + 300, 600, 400, 300},
        FarLine{"int64_row", INT64_MIN, 100, INT64_MAX, 300, 600, 400, 600},
        FarLine{"int64_column", 250, INT64_MIN, 350, INT64_MAX, 600, 400, 400},
        // Slope 1/2 and -2 across the whole int64 range, through the window.
        FarLine{"int64_shallow_slope", INT64_MIN, -4611686018427387904, INT64_MAX, 4611686018427387904, 600, 400, 600},
        FarLine{"int64_steep_slope", 4611686018427388204, INT64_MIN, -4611686018427387604, INT64_MAX, 600, 400, 400},
        FarLine{"hundred_million", -45665513, 77639673, 45665531, -77639637, 48, 36, 35},
        FarLine{"ends_inside_far_start", -kTera, -kTera + 3, 30, 33, 48, 36, 30},
        // Runs of 2^62 rows, one step inside the window (x = 6 from row 201):
        // the run length times the row stride leaves int64.
        FarLine{"steep_runs_of_2_62", 5, 200 - 2305843009213693952, 7, 200 + 3 * 2305843009213693952, 600, 400, 400},
        // Spans on both sides of 2^32, where the line's setup leaves 64 bits
        // (products near n^2), clipped along both axes, in both directions.
        FarLine{"span_2_32_less_1", 30 - kSpan + 1, 20 - kSpan + 2, 30, 20, 64, 48, 20},
        FarLine{"span_2_32_less_1_reversed", 30, 20, 30 - kSpan + 1, 20 - kSpan + 2, 64, 48, 21},
        FarLine{"span_2_32", 30 - kSpan, 20 - kSpan + 1, 30, 20, 64, 48, 20},
        FarLine{"span_2_32_reversed", 30, 20, 30 - kSpan, 20 - kSpan + 1, 64, 48, 21},
        FarLine{"span_2_32_steep", 20 + kSpan - 1, 30 - kSpan, 20, 30, 48, 64, 27},
        // Diagonals of 2^32 that end on the window's top and bottom edge.
        FarLine{"diagonal_2_32_ends_above", 10 - kSpan, -kSpan, 10, 0, 64, 48, 0},
        FarLine{"diagonal_2_32_ends_below", 60 - kSpan, 48 - kSpan, 60, 48, 64, 48, 48},
        FarLine{"other_diagonal_2_32_below", 60 + kSpan, 48 - kSpan, 60, 48, 64, 48, 3},
        // Short lines at the ends of int64, where the clipping bounds would leave it.
        FarLine{"int64_max_short", INT64_MAX - 5, 5, INT64_MAX, 5, 600, 400, 0},
        FarLine{"int64_min_short_steep", 5, INT64_MIN, 6, INT64_MIN + 7, 600, 400, 0}),
    RowName<FarLine>);

// A polyline of random segments with ends up to 600 pixels outside a small
// bitmap sets the same pixels there as in a bitmap that holds it whole.
TEST(LineClipping, MatchesTheSameLinesDrawnUnclipped) {
  constexpr int kRange = 600;
  constexpr int kWidth = 64, kHeight = 48;
  std::mt19937_64 random(20240501);
  std::uniform_int_distribution<std::int64_t> coordinate(-kRange, kRange);
  for (int round = 0; round < 8; ++round) {
    TBitmap small(kWidth, kHeight);
    TBitmap whole(2 * kRange + kWidth, 2 * kRange + kHeight);
    for (int k = 0; k < 150; ++k) {
      const std::int64_t x = coordinate(random), y = coordinate(random);
      if (k % 30 == 0) {
        small.Canvas().MoveTo(x, y);
        whole.Canvas().MoveTo(x + kRange, y + kRange);
      } else {
        small.Canvas().LineTo(x, y);
        whole.Canvas().LineTo(x + kRange, y + kRange);
      }
    }
    TBitmap window(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) window.SetPixel(x, y, whole.Pixel(x + kRange, y + kRange));
    }
    ASSERT_GT(BlackPixels(window), 100) << "round " << round;
    EXPECT_TRUE(BitmapsEqual(window, small)) << "round " << round;
  }
}

// Random lines through a point near the window, from every scale of
// coordinates up to 2^62 from it, against the plain walk.
TEST(LineClipping, MatchesThePlainWalkAtEveryScale) {
  constexpr int kWidth = 64, kHeight = 48;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> near(-8, 72);
  int drawn = 0;
  for (int scale = 1; scale <= 62; ++scale) {
    std::uniform_int_distribution<std::int64_t> offset(-(std::int64_t{1} << scale), std::int64_t{1} << scale);
    for (int k = 0; k < 24; ++k) {
      // The ends lie symmetric about a point near the window, so most lines cross it.
      const std::int64_t px = near(random), py = near(random);
      const std::int64_t ox = offset(random), oy = k % 4 == 0 ? offset(random) / 1000 : offset(random);
      const std::int64_t x0 = px - ox, y0 = py - oy, x1 = px + ox, y1 = py + oy;
      TBitmap bitmap(kWidth, kHeight);
      bitmap.Canvas().MoveTo(x0, y0);
      bitmap.Canvas().LineTo(x1, y1);
      ReferenceImage reference(0, 0, kWidth, kHeight);
      reference.Line(x0, y0, x1, y1);
      ASSERT_TRUE(BitmapsEqual(*reference.Bitmap(), bitmap))
          << "line (" << x0 << ", " << y0 << ") -> (" << x1 << ", " << y1 << ")";
      drawn += BlackPixels(bitmap) > 0;
    }
  }
  EXPECT_GT(drawn, 62 * 24 / 2);
}

// A line and its reverse set the same pixels but for the end left out.
TEST(LineClipping, AndItsReverseDifferOnlyInTheEnds) {
  constexpr int kWidth = 40, kHeight = 30;
  std::mt19937_64 random(99);
  std::uniform_int_distribution<std::int64_t> coordinate(-40, 80);
  auto inside = [&](std::int64_t x, std::int64_t y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; };
  for (int k = 0; k < 500; ++k) {
    const std::int64_t x0 = coordinate(random), y0 = coordinate(random);
    const std::int64_t x1 = coordinate(random), y1 = coordinate(random);
    TBitmap forward(kWidth, kHeight), backward(kWidth, kHeight);
    forward.Canvas().MoveTo(x0, y0);
    forward.Canvas().LineTo(x1, y1);
    backward.Canvas().MoveTo(x1, y1);
    backward.Canvas().LineTo(x0, y0);
    if (x0 != x1 || y0 != y1) {
      if (inside(x1, y1)) {
        EXPECT_EQ(forward.Pixel(static_cast<int>(x1), static_cast<int>(y1)), clWhite);
        forward.SetPixel(static_cast<int>(x1), static_cast<int>(y1), clBlack);
      }
      if (inside(x0, y0)) {
        EXPECT_EQ(backward.Pixel(static_cast<int>(x0), static_cast<int>(y0)), clWhite);
        backward.SetPixel(static_cast<int>(x0), static_cast<int>(y0), clBlack);
      }
    }
    ASSERT_TRUE(BitmapsEqual(forward, backward)) << "line (" << x0 << ", " << y0 << ") -> (" << x1 << ", " << y1 << ")";
  }
}

}  // namespace
