/*
 * Makes repeatable sets of boxes from a seed and draws boxes and point lists on a canvas. Each
 * generator starts its own random engine, so a set depends on its arguments alone. The order of
 * the draws from the engine is part of the result: swapping two of them changes the boxes.
 */
#include "Shapes.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>

#include "TCanvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// Only the generator's own bits and uniform_real_distribution, which libc++
// and libstdc++ compute alike, so that both builds draw the same boxes.
double Unit(std::mt19937_64& random) { return std::uniform_real_distribution<double>(0, 1)(random); }
std::int64_t Round(double value) { return static_cast<std::int64_t>(std::llround(value)); }

}  // namespace

std::vector<Box> MixedBoxes(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const double x = Unit(random) * kWidth, y = Unit(random) * kHeight;
    // This is 800 to the power of the draw: 0 gives 1, 0.5 gives 28, so about half of the sides
    // are short.
    const std::int64_t w = Round(std::exp(Unit(random) * std::log(800.0)));
    const std::int64_t h = Round(std::exp(Unit(random) * std::log(800.0)));
    // Halving drops the remainder, but adding w back keeps the side exact: x 100 and w 5 give 98
    // to 103.
    const std::int64_t left = Round(x) - w / 2, top = Round(y) - h / 2;
    boxes.push_back({left, top, left + w, top + h});
  }
  return boxes;
}

std::vector<Box> CentredBoxes(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const std::int64_t w = 5 + static_cast<std::int64_t>(random() % 246);
    const std::int64_t h = 5 + static_cast<std::int64_t>(random() % 246);
    const std::int64_t left = static_cast<std::int64_t>(random() % kWidth) - w / 2;
    const std::int64_t top = static_cast<std::int64_t>(random() % kHeight) - h / 2;
    boxes.push_back({left, top, left + w, top + h});
  }
  return boxes;
}

std::vector<Box> CrossingBoxes(std::uint64_t seed, int count, double scale) {
  std::mt19937_64 random(seed);
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const double px = Unit(random) * kWidth, py = Unit(random) * kHeight;
    const double angle = Unit(random) * 2 * std::numbers::pi;
    // b lies between half of a and twice a.
    const double a = (0.5 + Unit(random) / 2) * scale, b = a * std::exp(Unit(random) * std::log(4.0)) / 2;
    // Sets the centre back from the point px, py so that the outline passes through it: px 300, a
    // 1000 and angle 0 give cx -700 and a right edge of 300.
    const double cx = px - a * std::cos(angle), cy = py - b * std::sin(angle);
    boxes.push_back({Round(cx - a), Round(cy - b), Round(cx + a), Round(cy + b)});
  }
  return boxes;
}

void Lines(TCanvas& canvas, const std::vector<std::int64_t>& points) {
  // An incomplete group of numbers at the end is not drawn.
  for (std::size_t i = 0; i + 3 < points.size(); i += 4) {
    canvas.MoveTo(points[i], points[i + 1]);
    canvas.LineTo(points[i + 2], points[i + 3]);
  }
}

void Ellipses(TCanvas& canvas, const std::vector<Box>& boxes) {
  for (const Box& b : boxes) canvas.Ellipse(b.left, b.top, b.right, b.bottom);
}
