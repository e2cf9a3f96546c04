#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>

#include "Rows.h"
#include "Surfaces.h"

namespace {

constexpr TColor kFillProbe = 0x808080;

double Unit(std::mt19937_64& random) { return std::uniform_real_distribution<double>(0, 1)(random); }

// From 1 to top, evenly spread on a log scale: as many short ones as long ones.
double LogSpread(std::mt19937_64& random, double top) { return std::exp(Unit(random) * std::log(top)); }

std::int64_t Round(double value) { return static_cast<std::int64_t>(std::llround(value)); }

// Every direction, lengths from 1 to past the diagonal, starting anywhere on
// the bitmap; the longer ones are clipped.
std::vector<Segment> MixedLines(std::mt19937_64& random, int count) {
  std::vector<Segment> lines;
  for (int i = 0; i < count; ++i) {
    const double x = Unit(random) * kWidth, y = Unit(random) * kHeight;
    const double angle = Unit(random) * 2 * std::numbers::pi;
    const double length = LogSpread(random, 750);
    lines.push_back({Round(x), Round(y), Round(x + length * std::cos(angle)), Round(y + length * std::sin(angle))});
  }
  return lines;
}

// Widths and heights from 1 to twice the bitmap's height, centred anywhere on it.
std::vector<Box> MixedEllipses(std::mt19937_64& random, int count) {
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const double x = Unit(random) * kWidth, y = Unit(random) * kHeight;
    const std::int64_t w = Round(LogSpread(random, 800)), h = Round(LogSpread(random, 800));
    const std::int64_t left = Round(x) - w / 2, top = Round(y) - h / 2;
    boxes.push_back({left, top, left + w, top + h});
  }
  return boxes;
}

// A lattice point on the ring of pixels just outside the bitmap.
struct RingPoint {
  std::int64_t x, y;
  int side;
};

RingPoint OnRing(std::mt19937_64& random) {
  const int side = std::uniform_int_distribution<int>(0, 3)(random);
  const double along = Unit(random);
  switch (side) {
    case 0:
      return {Round(-1 + along * (kWidth + 1)), -1, side};
    case 1:
      return {kWidth, Round(-1 + along * (kHeight + 1)), side};
    case 2:
      return {Round(-1 + along * (kWidth + 1)), kHeight, side};
    default:
      return {-1, Round(-1 + along * (kHeight + 1)), side};
  }
}

// Chords across the bitmap between two sides of that ring: a near line shows
// all of itself. Its far twin runs through the same two lattice points, its
// end points pushed out along the line to about `scale` away, so it shows the
// same piece and nothing else.
struct Chords {
  std::vector<Segment> nearLines;
  std::vector<std::vector<Segment>> farLines;  // one set per scale
};

Chords MakeChords(std::mt19937_64& random, int count, const std::vector<std::int64_t>& scales) {
  Chords chords;
  chords.farLines.resize(scales.size());
  while (static_cast<int>(chords.nearLines.size()) < count) {
    RingPoint a = OnRing(random), b = OnRing(random);
    if (a.side == b.side) continue;  // would run outside along the ring
    if (Unit(random) < 0.5) std::swap(a, b);
    chords.nearLines.push_back({a.x, a.y, b.x, b.y});
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t step = std::max(std::abs(dx), std::abs(dy));
    for (std::size_t s = 0; s < scales.size(); ++s) {
      const std::int64_t k = scales[s] / step;
      chords.farLines[s].push_back({a.x - k * dx, a.y - k * dy, b.x + k * dx, b.y + k * dy});
    }
  }
  return chords;
}

// Ellipses whose outline runs through a point of the bitmap, their half axes
// between scale/2 and scale. The same points, directions and shapes at every
// scale, so that the visible arc has the same place and slope; only its
// curvature falls as the scale grows.
std::vector<std::vector<Box>> CrossingEllipses(std::mt19937_64& random, int count,
                                               const std::vector<std::int64_t>& scales) {
  std::vector<std::vector<Box>> sets(scales.size());
  for (int i = 0; i < count; ++i) {
    const double px = Unit(random) * kWidth, py = Unit(random) * kHeight;
    const double angle = Unit(random) * 2 * std::numbers::pi;
    const double size = 0.5 + Unit(random) / 2;
    const double shape = LogSpread(random, 4) / 2;  // height / width, 1/2 to 2
    for (std::size_t s = 0; s < scales.size(); ++s) {
      const double a = size * static_cast<double>(scales[s]), b = a * shape;
      const double cx = px - a * std::cos(angle), cy = py - b * std::sin(angle);
      sets[s].push_back({Round(cx - a), Round(cy - b), Round(cx + a), Round(cy + b)});
    }
  }
  return sets;
}

// What a set of shapes puts on the bitmap, each shape on its own: outline
// pixels (pen) and inside pixels (brush, a grey here).
struct Visible {
  long outline = 0;
  long inside = 0;
};

template <class Draw>
Visible Measure(std::size_t count, Draw draw) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = bitmap.Canvas();
  Visible visible;
  for (std::size_t i = 0; i < count; ++i) {
    canvas.Brush().Color = clWhite;
    canvas.FillRect({0, 0, kWidth, kHeight});
    canvas.Pen().Color = clBlack;
    canvas.Brush().Color = kFillProbe;
    draw(canvas, i);
    visible.outline += Count(bitmap, clBlack);
    visible.inside += Count(bitmap, kFillProbe);
  }
  return visible;
}

Visible MeasureLines(const std::vector<Segment>& lines) {
  return Measure(lines.size(), [&](TCanvas& canvas, std::size_t i) { DrawLines(canvas, {lines[i]}); });
}

Visible MeasureEllipses(const std::vector<Box>& boxes) {
  return Measure(boxes.size(), [&](TCanvas& canvas, std::size_t i) { DrawEllipses(canvas, {boxes[i]}); });
}

// Our canvas against QPainter drawing the same shapes; the black pixels each
// left show that both drew alike.
Row AgainstQPainter(const std::string& name, const Repeats& repeats, const std::function<void(TCanvas&)>& drawOurs,
                    const std::function<void(QPainter&)>& drawPeer) {
  Ours ours;
  Peer peer;
  const Medians m =
      Compare(repeats, {{}, [&] { drawOurs(ours.canvas); }}, {{}, [&] { drawPeer(*peer.painter); }});
  const long oursSet = Count(ours.bitmap, clBlack), peerSet = Count(peer.image, qRgb(0, 0, 0));
  if (oursSet == 0 || peerSet == 0) throw NotMeasured("a side drew nothing black");
  Row row = Versus(name, m.a, m.b, "QPainter", 0.25);
  row.note = "black pixels after one pass: ours " + std::to_string(oursSet) + ", QPainter " + std::to_string(peerSet);
  return row;
}

Row LinesRow(const Repeats& repeats) {
  std::mt19937_64 random(5);
  const std::vector<Segment> lines = MixedLines(random, 2000);
  return AgainstQPainter(
      "lines: 2000 mixed", repeats, [&](TCanvas& canvas) { DrawLines(canvas, lines); },
      [&](QPainter& painter) {
        for (const Segment& l : lines) painter.drawLine(Int(l.x1), Int(l.y1), Int(l.x2), Int(l.y2));
      });
}

Row EllipsesRow(const Repeats& repeats) {
  std::mt19937_64 random(6);
  const std::vector<Box> boxes = MixedEllipses(random, 500);
  return AgainstQPainter(
      "ellipses: 500 mixed, filled", repeats, [&](TCanvas& canvas) { DrawEllipses(canvas, boxes); },
      [&](QPainter& painter) {
        for (const Box& b : boxes) painter.drawEllipse(QRect(Int(b.x1), Int(b.y1), Int(b.x2 - b.x1), Int(b.y2 - b.y1)));
      });
}

const char* Power(std::int64_t scale) {
  switch (scale) {
    case 1000:
      return "10^3";
    case 1000000:
      return "10^6";
    case 1000000000:
      return "10^9";
    default:
      return "10^12";
  }
}

Row FarRow(const std::string& name, const Medians& m, const Visible& near, const Visible& far, bool fill) {
  if (near.outline == 0 || far.outline == 0) throw NotMeasured(name + ": nothing visible");
  Row row;
  row.name = name;
  row.ours = Milliseconds(m.a);
  row.peer = Milliseconds(m.b) + " near";
  row.ratio = m.a / m.b;
  row.goal = "<= 2.00";
  row.met = row.ratio <= 2;
  row.note = "pixels drawn far/near: outline " + std::to_string(far.outline) + "/" + std::to_string(near.outline);
  if (fill) row.note += ", inside " + std::to_string(far.inside) + "/" + std::to_string(near.inside);
  return row;
}

std::vector<Row> FarRows(const Repeats& repeats) {
  const std::vector<std::int64_t> scales{1000000, 1000000000, 1000000000000};
  std::vector<Row> rows;
  std::mt19937_64 random(7);
  const Chords chords = MakeChords(random, 1000, scales);
  const Visible nearLines = MeasureLines(chords.nearLines);
  for (std::size_t s = 0; s < scales.size(); ++s) {
    const std::string name = std::string("far lines: 1000 from ") + Power(scales[s]);
    rows.push_back(Guarded(name, [&] {
      Ours ours;
      const std::vector<Segment>& far = chords.farLines[s];
      const Medians m = Compare(repeats, {{}, [&] { DrawLines(ours.canvas, far); }},
                                {{}, [&] { DrawLines(ours.canvas, chords.nearLines); }});
      return FarRow(name, m, nearLines, MeasureLines(far), false);
    }));
  }

  // The near ellipses are as big as the bitmap: the smallest that show an
  // arc across it much like the huge ones.
  std::vector<std::int64_t> sizes{1000};
  sizes.insert(sizes.end(), scales.begin(), scales.end());
  const std::vector<std::vector<Box>> ellipses = CrossingEllipses(random, 200, sizes);
  const Visible nearEllipses = MeasureEllipses(ellipses[0]);
  for (std::size_t s = 1; s < sizes.size(); ++s) {
    const std::string name = std::string("huge ellipses: 200 at ") + Power(sizes[s]) + " / 10^3";
    rows.push_back(Guarded(name, [&] {
      Ours ours;
      const Medians m = Compare(repeats, {{}, [&] { DrawEllipses(ours.canvas, ellipses[s]); }},
                                {{}, [&] { DrawEllipses(ours.canvas, ellipses[0]); }});
      return FarRow(name, m, nearEllipses, MeasureEllipses(ellipses[s]), true);
    }));
  }
  return rows;
}

Row FillRow(const Repeats& repeats) {
  Ours ours;
  std::uint32_t* first = ours.bitmap.ScanLine(0);  // the rows follow each other
  std::uint32_t* last = first + std::ptrdiff_t{kWidth} * kHeight;
  TColor color = clWhite;
  const auto toggle = [&color] { color ^= 0xFFFFFF; };
  const Medians m = Compare(repeats, {toggle, [&] {
                                        ours.canvas.Brush().Color = color;
                                        ours.canvas.FillRect({0, 0, kWidth, kHeight});
                                      }},
                            {toggle, [&] { std::fill(first, last, color); }});
  if (Count(ours.bitmap, color) != long{kWidth} * kHeight) throw NotMeasured("the fill missed pixels");
  return Versus("fill: FillRect 600x400", m.a, m.b, "std::fill", 1.2);
}

}  // namespace

std::vector<Row> CanvasRows(const Repeats& repeats) {
  std::vector<Row> rows{Guarded("lines: 2000 mixed", [&] { return LinesRow(repeats); }),
                        Guarded("ellipses: 500 mixed, filled", [&] { return EllipsesRow(repeats); })};
  for (Row& row : FarRows(repeats)) rows.push_back(std::move(row));
  rows.push_back(Guarded("fill: FillRect 600x400", [&] { return FillRow(repeats); }));
  return rows;
}
