/*
 * Builds reproducible lists of line end points from fixed seeds and reduces each list to one
 * number by drawing it. LineSets() gathers the lists; every generator seeds an engine of its own,
 * so changing one leaves the others' points alone. Within a generator the order and number of
 * draws matter, since one extra draw changes the points after it and with them the hash.
 * LineSetHash() then draws one list at a time on a fresh bitmap.
 */
#include "LineSets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>

#include "TCanvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The benchmark's generators (bench/CanvasRows.cpp), with its seeds.
double Unit(std::mt19937_64& random) { return std::uniform_real_distribution<double>(0, 1)(random); }
std::int64_t Round(double value) { return static_cast<std::int64_t>(std::llround(value)); }

LineSet MixedLines() {
  std::mt19937_64 random(5);
  LineSet set{"mixed lines", {}};
  for (int i = 0; i < 2000; ++i) {
    const double x = Unit(random) * kWidth, y = Unit(random) * kHeight;
    const double angle = Unit(random) * 2 * std::numbers::pi;
    // Spreads the lengths evenly by ratio from 1 to 750, so about half are below 28 pixels (the
    // square root of 750 is 27.4).
    const double length = std::exp(Unit(random) * std::log(750.0));
    set.points.insert(set.points.end(),
                      {Round(x), Round(y), Round(x + length * std::cos(angle)), Round(y + length * std::sin(angle))});
  }
  return set;
}

struct RingPoint {
  std::int64_t x, y;
  int side;
};

RingPoint OnRing(std::mt19937_64& random) {
  // The top two bits: what libstdc++'s uniform_int_distribution(0, 3) takes,
  // which the recorded hashes were made with; libc++'s picks other sides.
  const int side = static_cast<int>(random() >> 62U);
  const double along = Unit(random);
  switch (side) {
    case 0: return {Round(-1 + along * (kWidth + 1)), -1, side};
    case 1: return {kWidth, Round(-1 + along * (kHeight + 1)), side};
    case 2: return {Round(-1 + along * (kWidth + 1)), kHeight, side};
    default: return {-1, Round(-1 + along * (kHeight + 1)), side};
  }
}

// The near chords and their far twins at each scale.
std::vector<LineSet> FarLines() {
  const std::int64_t scales[] = {1'000'000, 1'000'000'000, 1'000'000'000'000};
  std::vector<LineSet> sets{{"near chords", {}}, {"far lines 1e6", {}}, {"far lines 1e9", {}}, {"far lines 1e12", {}}};
  std::mt19937_64 random(7);
  int count = 0;
  while (count < 1000) {
    RingPoint a = OnRing(random), b = OnRing(random);
    // Two points of one side would give a line along that edge, outside the bitmap, so the pair is
    // dropped without counting.
    if (a.side == b.side) continue;
    if (Unit(random) < 0.5) std::swap(a, b);
    ++count;
    sets[0].points.insert(sets[0].points.end(), {a.x, a.y, b.x, b.y});
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t step = std::max(std::abs(dx), std::abs(dy));
    for (std::size_t s = 0; s < 3; ++s) {
      // Whole multiples of (dx, dy) keep the far ends on the chord's exact line, and the chord's
      // own ends already lie outside the bitmap, so the extension adds no pixels there. From (-1,
      // 100) to (600, 200) the step is 601; at scale 10^6, k is 1663 and the ends become (-999464,
      // -166200) and (1000063, 166500).
      const std::int64_t k = scales[s] / step;
      sets[s + 1].points.insert(sets[s + 1].points.end(), {a.x - k * dx, a.y - k * dy, b.x + k * dx, b.y + k * dy});
    }
  }
  return sets;
}

// Raw generator output only, so that the sets do not depend on how a library
// implements its distributions.
std::int64_t Below(std::mt19937_64& random, std::int64_t n) {
  return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
}

LineSet LongLines() {
  std::mt19937_64 random(11);
  LineSet set{"40000 long lines", {}};
  for (int i = 0; i < 40'000; ++i) {
    // The braces matter: an initializer list evaluates its draws from left to right, while
    // function arguments have no fixed order.
    set.points.insert(set.points.end(),
                      {Below(random, kWidth), Below(random, kHeight), Below(random, kWidth), Below(random, kHeight)});
  }
  return set;
}

// Outlines as the figures draw them: top, right, bottom, left edge.
LineSet Rectangles() {
  std::mt19937_64 random(12);
  LineSet set{"10000 rectangles", {}};
  for (int i = 0; i < 10'000; ++i) {
    const std::int64_t w = 1 + Below(random, 300), h = 1 + Below(random, 200);
    const std::int64_t l = Below(random, kWidth + w) - w / 2 - 20, t = Below(random, kHeight + h) - h / 2 - 20;
    const std::int64_t r = l + w, b = t + h;
    // Each edge starts where the one before it ends, because LineTo leaves its end pixel out; the
    // next edge sets that corner.
    set.points.insert(set.points.end(), {l, t, r, t, r, t, r, b, r, b, l, b, l, b, l, t});
  }
  return set;
}

LineSet Extremes() {
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  std::mt19937_64 random(13);
  LineSet set{"int64 extremes", {lo, lo, hi, hi, hi, hi, lo, lo, lo, hi, hi, lo, lo, 100, hi, 300, 250, lo, 350, hi,
                                 lo, 0, hi, 0, 0, lo, 0, hi, lo, 399, hi, 0, 599, lo, 0, hi}};
  // One end at an extreme, the other on the bitmap, and both far out.
  const std::int64_t far[] = {lo, lo + 1, lo / 2, -(std::int64_t{1} << 62) - 7, (std::int64_t{1} << 62) + 3, hi / 2,
                              hi - 1, hi};
  for (int i = 0; i < 400; ++i) {
    const std::int64_t fx = far[Below(random, 8)], fy = far[Below(random, 8)];
    const std::int64_t nx = Below(random, kWidth), ny = Below(random, kHeight);
    // The three cases run from far in x to far in y, from the bitmap outwards, and between two far
    // columns with one end level with the bitmap.
    if (i % 3 == 0) {
      set.points.insert(set.points.end(), {fx, ny, nx, fy});
    } else if (i % 3 == 1) {
      set.points.insert(set.points.end(), {nx, ny, fx, fy});
    } else {
      set.points.insert(set.points.end(), {fx, fy, far[Below(random, 8)], ny});
    }
  }
  return set;
}

}  // namespace

std::vector<LineSet> LineSets() {
  std::vector<LineSet> sets{MixedLines()};
  for (LineSet& set : FarLines()) sets.push_back(std::move(set));
  sets.push_back(LongLines());
  sets.push_back(Rectangles());
  sets.push_back(Extremes());
  return sets;
}

std::uint64_t LineSetHash(const LineSet& set) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = bitmap.Canvas();
  const std::size_t lines = set.points.size() / 4;
  // At least 1, as a set of under 40 lines would otherwise make the modulo below divide by zero.
  // With 409 lines the batch is 10, giving 40 full batches and a last one of 9.
  const std::size_t batch = std::max<std::size_t>(1, lines / 40);
  std::uint64_t hash = 14695981039346656037u;
  for (std::size_t k = 0; k < lines; ++k) {
    // The multiplier is odd, so the low 24 bits differ for any two of the first 2^24 lines, and a
    // change in drawing order shows in the hash.
    canvas.Pen().Color = static_cast<TColor>((k + 1) * 2654435761u) & 0xFFFFFF;
    canvas.MoveTo(set.points[4 * k], set.points[4 * k + 1]);
    canvas.LineTo(set.points[4 * k + 2], set.points[4 * k + 3]);
    if ((k + 1) % batch != 0 && k + 1 != lines) continue;
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < bitmap.Width(); ++x) {
        hash ^= row[x];
        hash *= 1099511628211u;
      }
    }
  }
  return hash;
}
