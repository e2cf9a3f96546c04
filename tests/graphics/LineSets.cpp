#include "LineSets.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>

#include "ReferenceImage.h"
#include "TCanvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// From the generator's raw output only, which the standard fixes bit for bit,
// and integer arithmetic: the standard leaves the results of its
// distributions (std::uniform_int_distribution as well) and of std::cos and
// std::exp to the library, and the recorded hashes must hold on every one.
std::int64_t Below(std::mt19937_64& random, std::int64_t n) {
  return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
}

// From -reach to reach.
std::int64_t Within(std::mt19937_64& random, std::int64_t reach) { return Below(random, 2 * reach + 1) - reach; }

// Every direction, lengths from 1 to past the bitmap's diagonal, as many
// short as long ones (the reach of each a power of two up to 512), starting
// anywhere on the bitmap; the longer ones are clipped.
LineSet MixedLines() {
  std::mt19937_64 random(5);
  LineSet set{"mixed lines", {}};
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t x = Below(random, kWidth + 1), y = Below(random, kHeight + 1);
    const std::int64_t reach = std::int64_t{1} << Below(random, 10);
    set.points.insert(set.points.end(), {x, y, x + Within(random, reach), y + Within(random, reach)});
  }
  return set;
}

// A lattice point on the ring of pixels just outside the bitmap.
struct RingPoint {
  std::int64_t x, y;
  int side;
};

RingPoint OnRing(std::mt19937_64& random) {
  const int side = static_cast<int>(Below(random, 4));
  switch (side) {
    case 0: return {-1 + Below(random, kWidth + 2), -1, side};
    case 1: return {kWidth, -1 + Below(random, kHeight + 2), side};
    case 2: return {-1 + Below(random, kWidth + 2), kHeight, side};
    default: return {-1, -1 + Below(random, kHeight + 2), side};
  }
}

// Chords of the bitmap between two sides of the ring, and the same chords
// extended on both ends to about 10^6, 10^9 and 10^12 pixels: the far lines
// must set exactly the near chords' pixels.
std::vector<LineSet> FarLines() {
  const std::int64_t scales[] = {1'000'000, 1'000'000'000, 1'000'000'000'000};
  std::vector<LineSet> sets{{"near chords", {}}, {"far lines 1e6", {}}, {"far lines 1e9", {}}, {"far lines 1e12", {}}};
  std::mt19937_64 random(7);
  int count = 0;
  while (count < 1000) {
    RingPoint a = OnRing(random), b = OnRing(random);
    if (a.side == b.side) continue;
    if (random() % 2 == 0) std::swap(a, b);
    ++count;
    sets[0].points.insert(sets[0].points.end(), {a.x, a.y, b.x, b.y});
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t step = std::max(std::abs(dx), std::abs(dy));
    for (std::size_t s = 0; s < 3; ++s) {
      const std::int64_t k = scales[s] / step;
      sets[s + 1].points.insert(sets[s + 1].points.end(), {a.x - k * dx, a.y - k * dy, b.x + k * dx, b.y + k * dy});
    }
  }
  return sets;
}

LineSet LongLines() {
  std::mt19937_64 random(11);
  LineSet set{"40000 long lines", {}};
  for (int i = 0; i < 40'000; ++i) {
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

namespace {

// FNV-1a over the pixels, taken after every fortieth of the lines drawn by
// `draw(x0, y0, x1, y1, colour)`; row(y) gives the pixels of row y.
template <class Draw, class Row>
std::uint64_t HashAsDrawn(const LineSet& set, Draw draw, Row row) {
  const std::size_t lines = set.points.size() / 4;
  const std::size_t batch = std::max<std::size_t>(1, lines / 40);
  std::uint64_t hash = 14695981039346656037u;
  for (std::size_t k = 0; k < lines; ++k) {
    draw(set.points[4 * k], set.points[4 * k + 1], set.points[4 * k + 2], set.points[4 * k + 3],
         static_cast<TColor>((k + 1) * 2654435761u) & 0xFFFFFF);
    if ((k + 1) % batch != 0 && k + 1 != lines) continue;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint32_t* pixels = row(y);
      for (int x = 0; x < kWidth; ++x) {
        hash ^= pixels[x];
        hash *= 1099511628211u;
      }
    }
  }
  return hash;
}

}  // namespace

std::uint64_t LineSetHash(const LineSet& set) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = bitmap.Canvas();
  return HashAsDrawn(
      set,
      [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor colour) {
        canvas.Pen().Color = colour;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
      },
      [&](int y) { return bitmap.ScanLine(y); });
}

std::uint64_t ReferenceLineSetHash(const LineSet& set) {
  ReferenceImage image(0, 0, kWidth, kHeight);
  return HashAsDrawn(
      set,
      [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor colour) {
        image.Line(x0, y0, x1, y1, colour);
      },
      [&](int y) { return &image.Pixels().pixels[static_cast<std::size_t>(y) * kWidth]; });
}
