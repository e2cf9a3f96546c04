/*
 * Compares the canvas with QPainter, a plain Bresenham loop and GDI on the same lines, rectangles
 * and ellipses. PeerRows makes the shapes from fixed seeds and runs the GDI peer once, up front;
 * each group then times its in-process sides in turns and sets the canvas's median against the GDI
 * figures too. Black pixels are counted after the timing, so a side that drew nothing fails its
 * group instead of looking fast. Failures stay local: a group that throws becomes failed rows, and
 * a failed GDI run leaves the other comparisons standing.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GdiPeer.h"
#include "Rows.h"
#include "Surfaces.h"

namespace {

// End points anywhere on the surface: most lines are long, and none needs clipping.
std::vector<Segment> LongLines(int count) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::int64_t> x(0, kWidth - 1), y(0, kHeight - 1);
  std::vector<Segment> lines;
  for (int i = 0; i < count; ++i) {
    // Declarators are evaluated from left to right, so the four draws come in a fixed order and
    // the seed decides the lines; function arguments would not promise that.
    const std::int64_t x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
    lines.push_back({x1, y1, x2, y2});
  }
  return lines;
}

// Boxes of the given sides, centred anywhere on the surface: the ones near
// an edge reach out of it, the others lie inside.
std::vector<Box> CentredBoxes(std::uint64_t seed, int count, std::int64_t smallest, std::int64_t widest,
                              std::int64_t tallest) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::int64_t> width(smallest, widest), height(smallest, tallest);
  std::uniform_int_distribution<std::int64_t> x(0, kWidth - 1), y(0, kHeight - 1);
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const std::int64_t w = width(random), h = height(random);
    // The halving rounds down: a width of 5 centred on 10 gives left 8 and right 13. The right
    // edge is derived from left, so the drawn width is kept exactly.
    const std::int64_t left = x(random) - w / 2, top = y(random) - h / 2;
    boxes.push_back({left, top, left + w, top + h});
  }
  return boxes;
}

// The program's rectangle: four lines through the corners, each corner once.
void DrawRectangles(TCanvas& canvas, const std::vector<Box>& boxes) {
  // Each side stops one pixel short of its end, and the next side starts there and sets that
  // corner. The last side stops short of the first corner, which the first side has already drawn.
  for (const Box& b : boxes) {
    canvas.MoveTo(b.x1, b.y1);
    canvas.LineTo(b.x2, b.y1);
    canvas.LineTo(b.x2, b.y2);
    canvas.LineTo(b.x1, b.y2);
    canvas.LineTo(b.x1, b.y1);
  }
}

// The textbook integer line loop, end pixel excluded like LineTo. It neither
// clips nor rounds exactly: its lines must lie on the surface.
void Bresenham(std::uint32_t* pixels, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               std::uint32_t color) {
  // dy is kept negative, so one error term serves both axes and all directions. From (0,0) to
  // (3,1), dx is 3, dy is -1 and the error starts at 2: the loop sets (0,0), (1,0) and (2,1), then
  // reaches the end point and stops. Equal end points set nothing.
  const std::int64_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  std::int64_t error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    pixels[y0 * kWidth + x0] = color;
    // Taken once, before either step changes the error, so both tests judge the same position.
    // When both pass, the step is diagonal.
    const std::int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void BresenhamLines(TBitmap& bitmap, const std::vector<Segment>& lines) {
  // Bresenham finds a pixel at y * kWidth + x, so the bitmap must be kWidth wide as well.
  std::uint32_t* pixels = bitmap.ScanLine(0);  // the rows follow each other
  for (const Segment& l : lines) Bresenham(pixels, l.x1, l.y1, l.x2, l.y2, clBlack);
}

// The visible pieces of the rectangles' sides, for the loop that cannot clip.
// A side is axis-parallel: its piece on the surface is its pixel range cut
// to the surface.
std::vector<Segment> VisibleSides(const std::vector<Box>& boxes) {
  std::vector<Segment> sides;
  // The pixels from a to b, b excluded, at `across` on the other axis.
  const auto range = [](std::int64_t a, std::int64_t b, std::int64_t size, std::int64_t& low, std::int64_t& high) {
    // Gives the covered pixels in rising order whichever way the side runs: 3 to 7 covers 3..6, 7
    // to 3 covers 4..7, and -5 to 4 is cut to 0..3. Equal ends give low = a + 1 and high = a, an
    // empty range.
    low = std::max<std::int64_t>(b > a ? a : b + 1, 0);
    high = std::min<std::int64_t>(b > a ? b - 1 : a, size - 1);
    return low <= high;
  };
  const auto horizontal = [&](std::int64_t x1, std::int64_t x2, std::int64_t y) {
    std::int64_t low, high;
    // The end is high + 1 because Bresenham leaves out its end pixel. It may therefore equal
    // kWidth, one past the surface, but the loop stops before writing there. A side whose row is
    // off the surface is dropped whole.
    if (y >= 0 && y < kHeight && range(x1, x2, kWidth, low, high)) sides.push_back({low, y, high + 1, y});
  };
  const auto vertical = [&](std::int64_t x, std::int64_t y1, std::int64_t y2) {
    std::int64_t low, high;
    if (x >= 0 && x < kWidth && range(y1, y2, kHeight, low, high)) sides.push_back({x, low, x, high + 1});
  };
  // Takes the sides in the same directions as DrawRectangles, so that each leaves out the same
  // corner.
  for (const Box& b : boxes) {
    horizontal(b.x1, b.x2, b.y1);
    vertical(b.x2, b.y1, b.y2);
    horizontal(b.x2, b.x1, b.y2);
    vertical(b.x1, b.y2, b.y1);
  }
  return sides;
}

std::string Pixels(long ours, const std::string& peerName, long peer) {
  return "black pixels after one pass: ours " + std::to_string(ours) + ", " + peerName + " " + std::to_string(peer);
}

// Our median and black pixels for one group, for the GDI row.
struct OursPass {
  double seconds = 0;
  long black = 0;
};

Row GdiRow(const std::string& name, const OursPass& ours, const GdiTimes& gdi, const std::string& kind,
           double goal) {
  // The skipped row still shows its goal, so the table tells what would have been asked of it.
  if (!gdi.unavailable.empty()) {
    Row row;
    row.name = name;
    row.skipped = true;
    row.goal = goal > 0 ? "<= " + Fixed(goal, 2) : "";
    row.note = "not measured: " + gdi.unavailable;
    return row;
  }
  // at() throws on an unknown kind; RunGdiPeer returns times only once all three kinds are there.
  const GdiPass& pass = gdi.kinds.at(kind);
  Row row = Versus(name, ours.seconds, pass.seconds, "GDI", goal);
  row.note = Pixels(ours.black, "GDI", pass.black) +
             "; GDI under wine on a DIB section, timed in its own process, median of its own samples";
  // A goal of 0 stands for a row given as context: PrintTable shows its ratio but neither judges
  // nor counts it.
  if (goal <= 0) {
    row.info = true;
    row.goal.clear();
  }
  return row;
}

// Every row of one group fails alike when its measurement throws.
void AddOrFail(std::vector<Row>& rows, const std::vector<std::string>& names,
               const std::function<std::vector<Row>()>& make) {
  // make finishes its whole group before a row is moved over, so a throw halfway leaves no partial
  // results beside the failed rows.
  try {
    for (Row& row : make()) rows.push_back(std::move(row));
  } catch (const std::exception& e) {
    for (const std::string& name : names) rows.push_back(Failed(name, e.what()));
  }
}

}  // namespace

std::vector<Row> PeerRows(const Repeats& repeats, const GdiPeer& gdiPeer) {
  const std::vector<Segment> lines = LongLines(40000);
  const std::vector<Box> boxes = CentredBoxes(12, 10000, 1, kWidth / 2, kHeight / 2);  // up to a quarter of it
  const std::vector<Box> ellipses = CentredBoxes(13, 4000, 5, 250, 250);

  std::vector<Row> rows;
  GdiTimes gdi;
  try {
    gdi = RunGdiPeer(gdiPeer, repeats, lines, boxes, ellipses);
  } catch (const std::exception& e) {
    // These names must match those the groups build below, so that a row is called the same
    // whether it fails or not.
    for (const char* name : {"lines: 40 000 long vs GDI", "rectangles: 10 000 vs GDI", "ellipses: 4 000 vs GDI"})
      rows.push_back(Failed(name, e.what()));
    // A marker that keeps the groups from adding a second GDI row next to the failed ones. Any
    // other reason, such as missing wine, still goes to GdiRow and gives skipped rows.
    gdi.unavailable = "failed";
  }
  const bool gdiFailed = gdi.unavailable == "failed";

  const std::string linesName = "lines: 40 000 long";
  AddOrFail(rows, {linesName + " vs QPainter", linesName + " vs Bresenham"}, [&] {
    Ours ours;
    Peer peer;
    TBitmap plain(kWidth, kHeight);
    // The medians come in the order of the workloads: m[0] canvas, m[1] QPainter, m[2] Bresenham.
    // The one canvas median serves every comparison in the group.
    const std::vector<double> m = CompareAll(
        repeats, {{{}, [&] { DrawLines(ours.canvas, lines); }},
                  {{}, [&] {
                     for (const Segment& l : lines) peer.painter->drawLine(Int(l.x1), Int(l.y1), Int(l.x2), Int(l.y2));
                   }},
                  {{}, [&] { BresenhamLines(plain, lines); }}});
    // Later passes set the same pixels again, so the count after all runs equals that of a single
    // pass.
    const long oursSet = Count(ours.bitmap, clBlack), peerSet = Count(peer.image, qRgb(0, 0, 0)),
               plainSet = Count(plain, clBlack);
    if (oursSet == 0 || peerSet == 0 || plainSet == 0) throw NotMeasured("a side drew nothing black");
    std::vector<Row> group{Versus(linesName + " vs QPainter", m[0], m[1], "QPainter", 0.1),
                           Versus(linesName + " vs Bresenham", m[0], m[2], "Bresenham", 1.0)};
    group[0].note = Pixels(oursSet, "QPainter", peerSet);
    group[1].note = Pixels(oursSet, "Bresenham", plainSet) +
                    "; Bresenham: the textbook 64-bit loop, no clipping, on the same bitmap";
    if (!gdiFailed) group.push_back(GdiRow(linesName + " vs GDI", {m[0], oursSet}, gdi, "lines", 0.5));
    return group;
  });

  // Cut once, before the timing, so the Bresenham workload draws ready pieces only.
  const std::vector<Segment> sides = VisibleSides(boxes);
  const std::string boxesName = "rectangles: 10 000";
  AddOrFail(rows, {boxesName + " vs QPainter", boxesName + " vs Bresenham"}, [&] {
    Ours ours;
    Peer peer;
    // With a brush, drawRect would also fill the boxes, covering earlier outlines and doing work
    // that DrawRectangles does not.
    peer.painter->setBrush(Qt::NoBrush);
    TBitmap plain(kWidth, kHeight);
    const std::vector<double> m = CompareAll(
        repeats,
        {{{}, [&] { DrawRectangles(ours.canvas, boxes); }},
         {{}, [&] {
            // With a one-pixel pen, drawRect's outline is width + 1 pixels across, so x2 - x1 puts
            // the right side on column x2, where the canvas draws it.
            for (const Box& b : boxes) peer.painter->drawRect(Int(b.x1), Int(b.y1), Int(b.x2 - b.x1), Int(b.y2 - b.y1));
          }},
         {{}, [&] { BresenhamLines(plain, sides); }}});
    const long oursSet = Count(ours.bitmap, clBlack), peerSet = Count(peer.image, qRgb(0, 0, 0)),
               plainSet = Count(plain, clBlack);
    if (oursSet == 0 || peerSet == 0 || plainSet == 0) throw NotMeasured("a side drew nothing black");
    std::vector<Row> group{Versus(boxesName + " vs QPainter", m[0], m[1], "QPainter", 0.1),
                           Versus(boxesName + " vs Bresenham", m[0], m[2], "Bresenham", 1.0)};
    group[0].note = Pixels(oursSet, "QPainter", peerSet) + "; QPainter: drawRect without a brush";
    // The canvas gets whole boxes and Bresenham gets pieces already cut, so the ratio is shown
    // without counting as a goal.
    group[1].info = true;
    group[1].goal.clear();
    group[1].note = Pixels(oursSet, "Bresenham", plainSet) + "; Bresenham: the sides' visible pieces, clipped untimed";
    if (!gdiFailed) group.push_back(GdiRow(boxesName + " vs GDI", {m[0], oursSet}, gdi, "rectangles", 0.2));
    return group;
  });

  const std::string ellipsesName = "ellipses: 4 000";
  AddOrFail(rows, {ellipsesName + " vs QPainter"}, [&] {
    Ours ours;
    Peer peer;
    const Medians m = Compare(repeats, {{}, [&] { DrawEllipses(ours.canvas, ellipses); }}, {{}, [&] {
                                for (const Box& b : ellipses)
                                  peer.painter->drawEllipse(QRect(Int(b.x1), Int(b.y1), Int(b.x2 - b.x1), Int(b.y2 - b.y1)));
                              }});
    const long oursSet = Count(ours.bitmap, clBlack), peerSet = Count(peer.image, qRgb(0, 0, 0));
    if (oursSet == 0 || peerSet == 0) throw NotMeasured("a side drew nothing black");
    std::vector<Row> group{Versus(ellipsesName + " vs QPainter", m.a, m.b, "QPainter", 0.25)};
    group[0].note = Pixels(oursSet, "QPainter", peerSet) + "; boxes 5 to 250, outlined and filled white";
    if (!gdiFailed) group.push_back(GdiRow(ellipsesName + " vs GDI", {m.a, oursSet}, gdi, "ellipses", 0));
    return group;
  });
  return rows;
}
