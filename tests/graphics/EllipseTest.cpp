// Ellipses: exact pixels of the walk in any window, however large the box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <ostream>

#include "BitmapCompare.h"
#include "ReferenceImage.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TestNames.h"

namespace {

constexpr TColor kGrey = 0x808080;  // a background that shows outline and fill

struct Box {
  std::int64_t l, t, r, b;
};

// The box drawn in the window whose top-left pixel is (left, top), over grey.
std::unique_ptr<TBitmap> Drawn(const Box& box, std::int64_t left, std::int64_t top, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().Color = kGrey;
  canvas.FillRect(TRect{0, 0, width, height});
  canvas.Brush().Color = clWhite;
  canvas.Ellipse(box.l - left, box.t - top, box.r - left, box.b - top);
  return bitmap;
}

std::unique_ptr<TBitmap> Walked(const Box& box, std::int64_t left, std::int64_t top, int width, int height,
                                std::int64_t rowLimit = INT64_MAX) {
  ReferenceImage reference(left, top, width, height);
  reference.FillRect(left, top, left + width, top + height, kGrey);
  reference.Ellipse(box.l, box.t, box.r, box.b, clBlack, clWhite, rowLimit);
  return reference.Bitmap();
}

int Count(const TBitmap& bitmap, TColor color) {
  int count = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) count += bitmap.Pixel(x, y) == color;
  }
  return count;
}

std::string Describe(const Box& box, std::int64_t left, std::int64_t top) {
  return "ellipse (" + std::to_string(box.l) + ", " + std::to_string(box.t) + ", " + std::to_string(box.r) + ", " +
         std::to_string(box.b) + ") in the window at (" + std::to_string(left) + ", " + std::to_string(top) + ")";
}

TEST(EllipseClipping, MatchesThePlainWalkForBoxesAroundTheBitmap) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::int64_t> corner(-100, 170);
  for (int k = 0; k < 3000; ++k) {
    const Box box{corner(random), corner(random), corner(random), corner(random)};
    ASSERT_TRUE(BitmapsEqual(*Walked(box, 0, 0, 64, 48), *Drawn(box, 0, 0, 64, 48))) << Describe(box, 0, 0);
  }
}

// Many ellipses in turn, each partly outside a small bitmap, leave the same
// pixels there as in a bitmap that holds them whole.
TEST(EllipseClipping, MatchesTheSameEllipsesDrawnUnclipped) {
  constexpr int kRange = 300, kWidth = 160, kHeight = 120;
  std::mt19937_64 random(12);
  std::uniform_int_distribution<std::int64_t> corner(-kRange, kRange + kWidth);
  long long outline = 0;
  for (int round = 0; round < 4; ++round) {
    TBitmap small(kWidth, kHeight), whole(2 * kRange + kWidth, 2 * kRange + kHeight);
    small.Canvas().Brush().Color = whole.Canvas().Brush().Color = kGrey;
    small.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
    whole.Canvas().FillRect(TRect{0, 0, whole.Width(), whole.Height()});
    for (int k = 0; k < 40; ++k) {
      const Box box{corner(random), corner(random), corner(random), corner(random)};
      small.Canvas().Brush().Color = whole.Canvas().Brush().Color = k % 2 ? clWhite : 0x00FF00;
      small.Canvas().Ellipse(box.l, box.t, box.r, box.b);
      whole.Canvas().Ellipse(box.l + kRange, box.t + kRange, box.r + kRange, box.b + kRange);
      TBitmap window(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) window.SetPixel(x, y, whole.Pixel(x + kRange, y + kRange));
      }
      ASSERT_TRUE(BitmapsEqual(window, small)) << "round " << round << ", " << Describe(box, 0, 0);
      outline += Count(window, clBlack);
    }
  }
  EXPECT_GT(outline, 10'000);
}

// Windows on the outline of large boxes (at random angles and where the
// outline runs at 45 degrees) against the full walk.
TEST(LargeEllipses, WindowsOnTheOutlineMatchThePlainWalk) {
  std::mt19937_64 random(13);
  std::uniform_int_distribution<std::int64_t> size(1'000, 200'000);
  std::uniform_int_distribution<std::int64_t> small(3, 300);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  for (int k = 0; k < 18; ++k) {
    std::int64_t w = size(random), h = size(random);
    if (k % 6 == 1) h = small(random);
    if (k % 6 == 2) w = small(random);
    const std::int64_t l = -w / 3, t = -h / 2;
    const Box box{l, t, l + w, t + h};
    const double cx = static_cast<double>(l) + static_cast<double>(w - 1) / 2;
    const double cy = static_cast<double>(t) + static_cast<double>(h - 1) / 2;
    const double rx = static_cast<double>(w - 1) / 2, ry = static_cast<double>(h - 1) / 2;
    // Where the outline's slope is +-1: x = rx^2 / n, y = ry^2 / n.
    const double n = std::hypot(rx, ry);
    const double theta = angle(random);
    const double points[][2] = {{cx - rx * rx / n, cy - ry * ry / n},
                                {cx + rx * rx / n, cy + ry * ry / n},
                                {cx + rx * std::cos(theta), cy + ry * std::sin(theta)}};
    for (const auto& p : points) {
      const std::int64_t left = std::llround(p[0]) - 32, top = std::llround(p[1]) - 24;
      const auto walked = Walked(box, left, top, 64, 48);
      ASSERT_TRUE(BitmapsEqual(*walked, *Drawn(box, left, top, 64, 48))) << Describe(box, left, top);
      EXPECT_GT(Count(*walked, clBlack), 0) << Describe(box, left, top);
    }
  }
}

// The rows near the middle of boxes far too large to walk whole: the walk
// there is complete once it has left those rows.
struct MiddleRow {
  const char* name;
  Box box;
  friend void PrintTo(const MiddleRow& row, std::ostream* os) { *os << row.name; }
};

class HugeMiddle : public ::testing::TestWithParam<MiddleRow> {};

TEST_P(HugeMiddle, MatchesThePlainWalk) {
  const Box& box = GetParam().box;
  const auto walked = Walked(box, 0, 0, 64, 48, 200);
  EXPECT_TRUE(BitmapsEqual(*walked, *Drawn(box, 0, 0, 64, 48)));
  EXPECT_GE(Count(*walked, clBlack), 48);
  EXPECT_GE(Count(*walked, clWhite), 48);
}

constexpr std::int64_t kGiga = 1'000'000'000, kTera = 1'000'000'000'000;

INSTANTIATE_TEST_SUITE_P(
    Boxes, HugeMiddle,
    ::testing::Values(MiddleRow{"giga_circle_left", {10, -kGiga / 2 + 20, 10 + kGiga, kGiga / 2 + 20}},
                      MiddleRow{"giga_circle_right", {50 - kGiga, -kGiga / 2 + 25, 50, kGiga / 2 + 26}},
                      MiddleRow{"giga_tall_right", {-3000, -kGiga, 40, kGiga + 1}},
                      MiddleRow{"tera_circle_left", {20, -kTera / 2, 20 + kTera, kTera / 2 + 1}},
                      MiddleRow{"tera_flat_right", {61 - kTera, -kGiga, 61, kGiga + 40}}),
    RowName<MiddleRow>);

// Boxes spanning the int64 range, whose pixels follow from the shape alone:
// near the middle of a side the outline is straight to far below a pixel,
// and the top row of a tip is a run billions of pixels wide.
struct ExtremeBox {
  const char* name;
  Box box;
  std::function<bool(int x, int y)> white;  // else black, over a black background
  friend void PrintTo(const ExtremeBox& row, std::ostream* os) { *os << row.name; }
};

class ExtremeBoxes : public ::testing::TestWithParam<ExtremeBox> {};

TEST_P(ExtremeBoxes, DrawTheShapesPixels) {
  const ExtremeBox& row = GetParam();
  TBitmap bitmap(600, 400), expected(600, 400);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().Color = clBlack;
  canvas.FillRect(TRect{0, 0, 600, 400});
  canvas.Brush().Color = clWhite;
  canvas.Ellipse(row.box.l, row.box.t, row.box.r, row.box.b);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 600; ++x) expected.SetPixel(x, y, row.white(x, y) ? clWhite : clBlack);
  }
  EXPECT_TRUE(BitmapsEqual(expected, bitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ExtremeBoxes,
    ::testing::Values(
        ExtremeBox{"whole_range", {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX}, [](int, int) { return true; }},
        ExtremeBox{"whole_range_reversed", {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN}, [](int, int) { return true; }},
        ExtremeBox{"tera_inside", {-kTera, -kTera, kTera, kTera}, [](int, int) { return true; }},
        ExtremeBox{"left_side", {0, INT64_MIN, INT64_MAX, INT64_MAX}, [](int x, int) { return x > 0; }},
        ExtremeBox{"right_side", {INT64_MIN, INT64_MIN, 600, INT64_MAX}, [](int x, int) { return x < 599; }},
        ExtremeBox{"top_tip", {INT64_MIN, 0, INT64_MAX, INT64_MAX}, [](int, int y) { return y > 0; }},
        ExtremeBox{"bottom_tip", {INT64_MIN, INT64_MIN, INT64_MAX, 400}, [](int, int y) { return y < 399; }},
        ExtremeBox{"tall_thin", {100, INT64_MIN, 103, INT64_MAX}, [](int x, int) { return x == 101; }},
        ExtremeBox{"flat_wide", {INT64_MIN, 100, INT64_MAX, 104}, [](int, int y) { return y == 101 || y == 102; }},
        ExtremeBox{"corner_only", {0, 0, INT64_MAX, INT64_MAX}, [](int, int) { return false; }}),
    RowName<ExtremeBox>);

// Where no walk can follow, the pixels must at least not depend on where the
// bitmap lies: overlapping windows agree, and mirrored windows are mirrored.
struct SymmetryBox {
  const char* name;
  Box box;
  friend void PrintTo(const SymmetryBox& row, std::ostream* os) { *os << row.name; }
};

class HugeSymmetry : public ::testing::TestWithParam<SymmetryBox> {};

TEST_P(HugeSymmetry, WindowsAgreeAndMirror) {
  const Box& box = GetParam().box;
  constexpr int kW = 64, kH = 48;
  const long double l = box.l, t = box.t, w = static_cast<long double>(box.r - box.l - 1),
                    h = static_cast<long double>(box.b - box.t - 1);
  const long double n = std::hypot(w, h);
  int drawn = 0;
  // At the 45 degree point of the upper left, near the top and near the left.
  const long double spots[][2] = {{l + w / 2 - w * w / (2 * n), t + h / 2 - h * h / (2 * n)},
                                  {l + w / 2 - w / 7, t + h / 2 - (h / 2) * std::sqrt(1 - 4.0L / 49)},
                                  {l + w / 2 - (w / 2) * std::sqrt(1 - 4.0L / 49), t + h / 2 - h / 7}};
  for (const auto& spot : spots) {
    const std::int64_t x = std::llround(spot[0]) - kW / 2, y = std::llround(spot[1]) - kH / 2;
    const auto base = Drawn(box, x, y, kW, kH);
    drawn += Count(*base, clBlack) > 0;
    for (const auto& [sx, sy] : {std::pair{17, 11}, std::pair{-23, 5}, std::pair{0, -19}, std::pair{31, 0}}) {
      const auto shifted = Drawn(box, x + sx, y + sy, kW, kH);
      for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
          const int qx = px - sx, qy = py - sy;
          if (qx < 0 || qy < 0 || qx >= kW || qy >= kH) continue;
          ASSERT_EQ(shifted->Pixel(qx, qy), base->Pixel(px, py))
              << "pixel (" << x + px << ", " << y + py << ") of " << Describe(box, x, y) << " shifted by " << sx << ", "
              << sy;
        }
      }
    }
    // Column c mirrors to l + r - 1 - c, row r to t + b - 1 - r.
    const std::int64_t mx = box.l + box.r - 1 - (x + kW - 1), my = box.t + box.b - 1 - (y + kH - 1);
    const auto mirrored = Drawn(box, mx, my, kW, kH);
    TBitmap flipped(kW, kH);
    for (int py = 0; py < kH; ++py) {
      for (int px = 0; px < kW; ++px) flipped.SetPixel(px, py, mirrored->Pixel(kW - 1 - px, kH - 1 - py));
    }
    EXPECT_TRUE(BitmapsEqual(*base, flipped)) << Describe(box, x, y) << " against its mirror image";
  }
  EXPECT_EQ(drawn, 3) << "every window should hold some outline";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, HugeSymmetry,
    ::testing::Values(SymmetryBox{"peta_circle", {-500'000'000'000'000, -500'000'000'000'000, 500'000'000'000'000,
                                                  500'000'000'000'001}},
                      SymmetryBox{"peta_flat", {-(std::int64_t{1} << 61), -3'000'000, std::int64_t{1} << 61, 3'000'000}},
                      SymmetryBox{"peta_tall", {-1'000'001, -(std::int64_t{1} << 61), 1'000'000, std::int64_t{1} << 61}},
                      SymmetryBox{"giga_odd", {-kGiga, -kGiga / 3, kGiga + 1, kGiga / 3}}),
    RowName<SymmetryBox>);

}  // namespace
