#include "Raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Int128.h"
#include "QuadrantPath.h"
#include "RasterTargets.h"
#include "UInt320.h"

namespace raster {
namespace {

std::uint32_t* Row(const Surface& surface, std::int64_t y) {
  return surface.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width);
}

// Four pixels stored at once, and two: vectors, not arrays, so that every
// target stores each with one instruction (WebAssembly would store an array
// word by word). memcpy keeps it free of alignment and aliasing assumptions.
using Quad = std::uint32_t __attribute__((vector_size(16)));
using Pair = std::uint32_t __attribute__((vector_size(8)));

void Put(std::uint32_t* at, Quad quad) { std::memcpy(at, &quad, sizeof quad); }
void Put(std::uint32_t* at, Pair pair) { std::memcpy(at, &pair, sizeof pair); }

// Sets n > 8 pixels from p on, 16 a turn, all but the first and last four
// stores starting on a 16-byte boundary, so that none of them straddles two
// cache lines.
void FillLong(std::uint32_t* p, std::size_t n, std::uint32_t color) {
  const Quad quad{color, color, color, color};
  std::uint32_t* const end = p + n;
  if (n > 16) {
    Put(p, quad);
    // The next boundary after p, at most 4 pixels on: pixels are 4-byte aligned.
    const std::uintptr_t past = reinterpret_cast<std::uintptr_t>(p) % sizeof quad;
    std::uint32_t* q = p + (sizeof quad - past) / sizeof *p;
    for (; q < end - 16; q += 16) {
      Put(q, quad);
      Put(q + 4, quad);
      Put(q + 8, quad);
      Put(q + 12, quad);
    }
    p = end - 16;
  }
  Put(p, quad);
  Put(p + 4, quad);
  Put(end - 8, quad);
  Put(end - 4, quad);
}

// Sets n pixels from p on. Ellipse rows are mostly short, so the ends are
// covered by stores that overlap instead of a loop of single pixels, and the
// short lengths need no loop at all.
inline void Fill(std::uint32_t* p, std::size_t n, std::uint32_t color) {
  if (n < 4) {
    if (n == 0) return;
    p[0] = color;
    p[n / 2] = color;
    p[n - 1] = color;
  } else if (n <= 8) {
    const Quad quad{color, color, color, color};
    Put(p, quad);
    Put(p + n - 4, quad);
  } else {
    FillLong(p, n, color);
  }
}

// Sets the pixels x1 .. x2 (both included) of the row that lie on the surface.
void Span(const Surface& surface, std::uint32_t* row, std::int64_t x1, std::int64_t x2, std::uint32_t color) {
  x1 = std::max<std::int64_t>(x1, 0);
  x2 = std::min<std::int64_t>(x2, surface.width - 1);
  if (x1 > x2) return;
  Fill(row + static_cast<std::size_t>(x1), static_cast<std::size_t>(x2 - x1) + 1, color);
}

// The rows of one ellipse: its box's columns and its colours. The surface is
// a copy, so that the compiler need not reload its size after every store.
struct EllipseRows {
  Surface surface;
  std::int64_t left;
  std::int64_t right;
  std::uint32_t pen;
  std::uint32_t brush;

  // The rows y1 below and y2 above the middle that share one row of the
  // quadrant (the same row once where they meet): its run first .. last
  // mirrored to both sides in the pen colour, the pixels between the
  // outermost ones in the brush colour. The brush goes under the whole row
  // and the pen's runs over its ends: they are short except in the few rows
  // at the tips, so setting their pixels twice costs less than cutting the
  // row into pieces. Both rows take the same columns, clipped once. Every
  // pixel named here lies in the box, so int64 holds them all. Gives the
  // rows set if kRows; the walk, which knows them, asks for none.
  template <bool kRows>
  RASTER_ELLIPSE_ROWS TRows Draw(std::int64_t y1, std::int64_t y2, std::int64_t first, std::int64_t last) const {
    const bool below = y1 >= 0 && y1 < surface.height;
    const bool above = y2 != y1 && y2 >= 0 && y2 < surface.height;
    if (!below && !above) return {};
    // first <= last <= a / 2: the left run ends left of the right run's outer
    // end and the right run starts right of the left run's outer end.
    const std::int64_t from = std::max<std::int64_t>(left + first, 0);
    const std::int64_t to = std::min<std::int64_t>(right - first, surface.width - 1);
    if (from > to) return {};
    const std::int64_t leftRunEnd = std::min(left + last, to);
    const std::int64_t rightRunStart = std::max(right - last, from);
    if (below) DrawRow(Row(surface, y1), from, to, leftRunEnd, rightRunStart);
    if (above) DrawRow(Row(surface, y2), from, to, leftRunEnd, rightRunStart);
    // y2 <= y1: the upper row comes first. Both lie on the surface, so int holds them.
    if constexpr (kRows) return {static_cast<int>(above ? y2 : y1), static_cast<int>(below ? y1 : y2) + 1};
    return {};
  }

  // Its bounds as values, not a closure's references: WebAssembly would keep
  // those in memory.
  [[gnu::always_inline]] void DrawRow(std::uint32_t* p, std::int64_t from, std::int64_t to, std::int64_t leftRunEnd,
                                      std::int64_t rightRunStart) const {
    Fill(p + from, static_cast<std::size_t>(to - from) + 1, brush);
    if (from <= leftRunEnd) Fill(p + from, static_cast<std::size_t>(leftRunEnd - from) + 1, pen);
    if (rightRunStart <= to) Fill(p + rightRunStart, static_cast<std::size_t>(to - rightRunStart) + 1, pen);
  }
};

// The same outline and fill for boxes not much larger than the surface, by
// Zingl's loop itself: a few additions for each pixel of the quadrant, which
// costs less than finding each row afresh and stays bounded by the
// surface's size. a, b >= 2 and at most kMaxSize64.
TRows WalkedEllipse(const Surface& surface, std::int64_t left, std::int64_t top, std::int64_t a, std::int64_t b,
                    std::uint32_t pen, std::uint32_t brush) {
  const EllipseRows rows{surface, left, left + a, pen, brush};
  const std::int64_t lower = top + (b + 1) / 2;  // row of j = 0 below
  const std::int64_t upper = lower - (b & 1);    // and above
  // False once neither row j nor any later one is visible.
  const auto visible = [&](std::int64_t j) { return lower + j < surface.height || upper - j >= 0; };
  // A row of the quadrant reaches the surface while its first column is at
  // most this, and the first column only grows: the walk stops after it.
  const std::int64_t limit = std::min<std::int64_t>(surface.width - 1 - left, rows.right);
  const std::int64_t end = std::min(a / 2, limit);
  // The rows set: those of quadrant rows 0 .. reached, on the surface.
  const auto drawn = [&](std::int64_t reached) -> TRows {
    const std::int64_t from = std::max<std::int64_t>(upper - reached, 0);
    const std::int64_t to = std::min<std::int64_t>(lower + reached, surface.height - 1);
    if (reached < 0 || from > to) return {};
    return {static_cast<int>(from), static_cast<int>(to) + 1};
  };

  const std::int64_t b1 = b & 1;
  std::int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  std::int64_t err = dx + dy + b1 * a * a;
  std::int64_t i = 0, j = 0;
  std::int64_t row = 0;
  do {  // one row of the quadrant a turn: its states (first, j) .. (last, j)
    row = j;
    if (!visible(row)) return drawn(row - 1);
    const std::int64_t first = i;
    std::int64_t last = i;
    bool yStep = false;
    do {
      last = i;
      const std::int64_t e2 = 2 * err;
      yStep = e2 <= dy;
      if (yStep) {
        ++j;
        dy += 8 * a * a;
        err += dy;
      }
      if (e2 >= dx || !yStep) {
        ++i;
        dx += 8 * b * b;
        err += dx;
      }
    } while (!yStep && 2 * i <= a);
    rows.Draw<false>(lower + row, upper - row, first, last);
  } while (i <= end);
  // The tip of a flat ellipse, in the rows after the last one walked; the
  // walk's own last row already ends in column i - 1. Nothing more shows
  // where the walk stopped at the limit or the tip's column lies past it.
  if (2 * i <= a || i - 1 > limit) return drawn(row);
  for (j = row + 1; 2 * j + b1 < b; ++j) {
    if (!visible(j)) return drawn(j - 1);
    rows.Draw<false>(lower + j, upper - j, i - 1, i - 1);
  }
  return drawn(j - 1);
}

// Outline and fill of the box with left column `left`, top row `top`, a + 1
// columns and b + 1 rows; a, b >= 2.
template <class W>
TRows EllipseOutline(const Surface& surface, std::int64_t left, std::int64_t top, std::uint64_t a, std::uint64_t b,
                     std::uint32_t pen, std::uint32_t brush) {
  const QuadrantPath<W> path(a, b);
  const EllipseRows rows{surface, left, static_cast<std::int64_t>(static_cast<Int128>(left) + a), pen, brush};
  TRows drawn;
  const Int128 lower = static_cast<Int128>(top) + (static_cast<Int128>(b) + 1) / 2;  // row of j = 0 below
  const Int128 upper = lower - static_cast<Int128>(b & 1);                           // and above
  const Int128 height = surface.height;
  const Int128 lastRow = path.LastRow();

  // The rows j of the quadrant whose lower or upper mirror image is visible.
  struct Range {
    Int128 first;
    Int128 last;
  };
  Range below{std::max<Int128>(0, -lower), std::min<Int128>(lastRow, height - 1 - lower)};
  Range above{std::max<Int128>(0, upper - (height - 1)), std::min<Int128>(lastRow, upper)};
  Range ranges[2];
  int count = 0;
  for (const Range& r : {below, above}) {
    if (r.first > r.last) continue;
    if (count == 1 && r.first <= ranges[0].last + 1 && ranges[0].first <= r.last + 1) {
      ranges[0] = {std::min(ranges[0].first, r.first), std::max(ranges[0].last, r.last)};
    } else {
      ranges[count++] = r;
    }
  }
  for (int k = 0; k < count; ++k) {
    auto state = path.Enter(static_cast<std::uint64_t>(ranges[k].first));
    std::uint64_t length = 1;  // of the run before, where the next one is looked for first
    for (Int128 j = ranges[k].first; j <= ranges[k].last; ++j) {
      const auto run = path.Step(state, static_cast<std::uint64_t>(j), length);
      if (!run.present) continue;
      length = run.last - run.first + 1;
      const auto y1 = static_cast<std::int64_t>(lower + j), y2 = static_cast<std::int64_t>(upper - j);
      drawn = drawn.Union(
          rows.Draw<true>(y1, y2, static_cast<std::int64_t>(run.first), static_cast<std::int64_t>(run.last)));
    }
  }
  return drawn;
}

// The visible part of a line after clipping: `count` pixels, one step
// along the major axis each, and a step along the minor axis after every
// pixel whose error term `rest` (below n) reaches n - m, when it continues at
// rest - (n - m); otherwise at rest + m. 0 <= m <= n.
struct VisibleRun {
  std::uint64_t count;
  std::uint64_t n;
  std::uint64_t m;
  std::uint64_t rest;
};

// A line cut into runs (run-slice), each ending with a pixel after which the
// minor axis steps: after the first run, every run holds q or q + 1 pixels,
// q = n / m, as an error term below m tells. The walker sets them: Run(length)
// a run of any length (the first and the last, which clipping may cut), and
// Regular(longer) one of q + longer pixels, after Begin(q). The runs hold
// `count` pixels in all. Both callers have m <= n / 2, so q >= 2.
template <class Walker>
void Runs(const VisibleRun& run, Walker walker) {
  std::uint64_t left = run.count;
  if (run.m == 0) {
    walker.Run(left);
    return;
  }
  // The first run: up to the first pixel whose rest reaches n - m.
  const std::uint64_t threshold = run.n - run.m;
  const std::uint64_t k = run.rest >= threshold ? 0 : (threshold - run.rest + run.m - 1) / run.m;
  const std::uint64_t head = std::min(k + 1, left);
  walker.Run(head);
  left -= head;
  if (left == 0) return;
  std::uint64_t rest = run.rest + k * run.m - threshold;  // below m
  const std::uint64_t q = run.n / run.m;
  const std::uint64_t r = run.n % run.m;
  const std::uint64_t grow = run.m - r;
  // Every run here is whole. The choice of length is a conditional move, not
  // a branch: the lengths follow no pattern a predictor could learn, and a
  // wrong guess costs more than a short run.
  if (left > q) {
    walker.Begin(q);  // q < left, at most the surface's size: the walker's products fit
    do {
      const std::uint64_t longer = rest < r ? 1 : 0;
      rest = std::min(rest - r, rest + grow);  // the first wraps round where the run is longer
      walker.Regular(longer);
      left -= q + longer;
    } while (left > q);
  }
  if (left > 0) walker.Run(left);
}

// The runs of a line as pixels p[at + k * along], k = 0 .. length - 1, the
// next run starting at at + length * along + across: the columns of a steep
// line, or the diagonal runs of a line near the diagonal. A run of q + 1 sets
// its last pixel where a run of q sets its last one again, so that every
// regular run is the same q stores and one more.
struct StridedWalker {
  std::uint32_t* p;
  std::ptrdiff_t along;
  std::ptrdiff_t across;
  std::uint32_t color;
  std::ptrdiff_t at = 0;  // an offset, not a pointer: after the last run it may point anywhere
  std::ptrdiff_t q = 0;
  std::ptrdiff_t last = 0;     // of a run of q, from its start
  std::ptrdiff_t advance = 0;  // to the run after one of q

  void Run(std::uint64_t length) {
    const std::uint32_t c = color;  // a local: the stores cannot change it
    for (std::uint64_t k = 0; k < length; ++k, at += along) p[at] = c;
    at += across;
  }
  void Begin(std::uint64_t length) {
    q = static_cast<std::ptrdiff_t>(length);
    last = (q - 1) * along;
    advance = q * along + across;
  }
  void Regular(std::uint64_t longer) {  // 0 or 1
    const std::uint32_t c = color;
    if (q == 2) {  // the commonest q: every slope from 1/3 to 2/3 has it
      p[at] = c;
      p[at + along] = c;
    } else {
      for (std::ptrdiff_t k = 0, i = at; k < q; ++k, i += along) p[i] = c;
    }
    const std::ptrdiff_t more = along & -static_cast<std::ptrdiff_t>(longer);
    p[at + last + more] = c;
    at += advance + more;
  }
};

// Rows of a line whose major axis is x, each one fill; su the direction
// along the row. A regular run of q or q + 1 pixels is set by two or four
// stores that overlap by as much as its length leaves, chosen by q once for
// the line: a fill that chose by the length itself would guess wrong where
// q and q + 1 need different stores.
struct RowWalker {
  std::uint32_t* p;
  std::ptrdiff_t su;
  std::ptrdiff_t rowStride;
  std::uint32_t color;
  std::ptrdiff_t at = 0;
  std::ptrdiff_t q = 0;
  std::ptrdiff_t fill = 0;     // where a run of q starts, from its first pixel
  std::ptrdiff_t back = 0;     // all ones if a run of q + 1 starts one more to the left
  std::ptrdiff_t advance = 0;  // to the run after one of q

  void Run(std::uint64_t length) {
    const auto n = static_cast<std::ptrdiff_t>(length);
    Fill(p + (su > 0 ? at : at - n + 1), static_cast<std::size_t>(n), color);
    at += su * n + rowStride;
  }
  void Begin(std::uint64_t length) {
    q = static_cast<std::ptrdiff_t>(length);
    fill = su > 0 ? 0 : 1 - q;
    back = su > 0 ? 0 : -1;
    advance = su * q + rowStride;
  }
  void Regular(std::uint64_t longer) {
    const auto more = static_cast<std::ptrdiff_t>(longer);
    std::uint32_t* const from = p + at + fill + (back & -more);
    std::uint32_t* const to = from + q + more;  // past the run
    if (q < 4) {                                // 2 .. 4 pixels
      const Pair pair{color, color};
      Put(from, pair);
      Put(to - 2, pair);
    } else if (q < 8) {  // 4 .. 8
      const Quad quad{color, color, color, color};
      Put(from, quad);
      Put(to - 4, quad);
    } else if (q < 16) {  // 8 .. 16
      const Quad quad{color, color, color, color};
      Put(from, quad);
      Put(from + 4, quad);
      Put(to - 8, quad);
      Put(to - 4, quad);
    } else {
      FillLong(from, static_cast<std::size_t>(q + more), color);
    }
    at += advance + (su & -more);
  }
};

// Where the visible part of a line starts and how it goes on.
struct LineStart {
  VisibleRun run;
  std::uint32_t* first;  // its first pixel
  int row;               // and that pixel's row
  int lastRow;           // the last visible pixel's row
  bool xMajor;
  int su;  // the directions along the major and the minor axis
  int sv;
};

// from + s k, s the sign of a direction (k = 0 where it is 0), for a result
// that lies on the surface: its low 64 bits, wrapping, are exact, and cost
// one addition where the 128-bit type would multiply.
template <class S>
std::int64_t OnSurface(S from, int s, S k) {
  const auto f = static_cast<std::uint64_t>(from), d = static_cast<std::uint64_t>(k);
  return static_cast<std::int64_t>(s > 0 ? f + d : f - d);
}

// The line from (x0, y0) on by (dx, dy), not both 0, clipped, and the start
// of its error term, worked out in S and U, a signed and an unsigned type in
// which that is exact: Int128 and UInt128 for any int64 end points; int64 and
// UInt128, or int64 and uint64, for the lines that Line() finds near enough,
// or also short enough. False if no pixel of it is visible.
template <class S, class U>
bool ClipLine(const Surface& surface, S x0, S y0, S dx, S dy, LineStart& start) {
  // Major axis u, minor axis v.
  const bool xMajor = Abs(dx) >= Abs(dy);
  const S u0 = xMajor ? x0 : y0;
  const S v0 = xMajor ? y0 : x0;
  const S du = xMajor ? dx : dy;
  const S dv = xMajor ? dy : dx;
  const S uSize = xMajor ? surface.width : surface.height;
  const S vSize = xMajor ? surface.height : surface.width;
  const U n = Abs(du);  // 1 .. 2^64 - 1
  const U m = Abs(dv);  // 0 .. n
  const int su = du > 0 ? 1 : -1;
  const int sv = dv > 0 ? 1 : (dv < 0 ? -1 : 0);

  // The minor offset of pixel i is r(i) = floor((m i + half) / n): m i / n
  // rounded, a tie going to the smaller coordinate, which is down for a
  // growing v and up for a shrinking one. r(0) = 0, r(n - 1) <= m.
  const U half = sv >= 0 ? (n - 1) / 2 : n / 2;
  // The first i with r(i) >= k, for 1 <= k <= m: at most n.
  const auto firstReaching = [&](S k) {
    const U need = NarrowProduct(static_cast<U>(k), n) - half;  // k <= m <= n < 2^64
    return static_cast<S>(NarrowDivide(need + m - 1, static_cast<std::uint64_t>(m)).quotient);
  };

  // Visible along the major axis: 0 <= u0 + su i < uSize, with 0 <= i < n.
  // rLast is r(iLast) where it is known without a division, else -1: at the
  // line's end r(n - 1) = m + floor((half - m) / n), with |half - m| < n.
  S iFirst = 0;
  S iLast = static_cast<S>(n) - 1;
  S rLast = static_cast<S>(m) - (half < m ? 1 : 0);
  // Selects, not branches: whether a side cuts the line follows no pattern.
  const S uLast = su > 0 ? uSize - 1 - u0 : u0;
  const bool uCut = uLast < iLast;
  iLast = uCut ? uLast : iLast;
  rLast = uCut ? -1 : rLast;
  iFirst = std::max(iFirst, su > 0 ? -u0 : u0 - (uSize - 1));
  if (iFirst > iLast) return false;
  // Visible along the minor axis: 0 <= v0 + sv r(i) < vSize, r(i) in [kLo, kHi].
  const S kLo = sv >= 0 ? -v0 : v0 - (vSize - 1);
  const S kHi = sv >= 0 ? vSize - 1 - v0 : v0;
  const S mMax = static_cast<S>(m);
  if (kHi < 0 || kLo > mMax) return false;
  if (kLo > 0) iFirst = std::max(iFirst, firstReaching(kLo));
  if (kHi < mMax) {
    // r steps by 0 or 1: the pixel before the first to reach kHi + 1 has kHi.
    const S before = firstReaching(kHi + 1) - 1;
    const bool vCut = before < iLast;
    iLast = vCut ? before : iLast;
    rLast = vCut ? kHi : rLast;
  }
  if (iFirst > iLast) return false;

  const U error = NarrowProduct(m, static_cast<U>(iFirst)) + half;  // iFirst < n
  const std::uint64_t n64 = static_cast<std::uint64_t>(n);
  const NarrowDivision at = NarrowDivide(error, n64);  // r(iFirst) <= m and the error term
  const std::uint64_t rest = at.remainder;
  const auto offset = static_cast<S>(at.quotient);
  const std::int64_t u = OnSurface(u0, su, iFirst);
  const std::int64_t v = OnSurface(v0, sv, offset);
  const std::int64_t x = xMajor ? u : v;
  const std::int64_t y = xMajor ? v : u;
  // The last row: along y the last pixel's, along x its minor offset's, a
  // division only where the surface's side cut the line. It counts on from
  // the first visible pixel, so that the dividend stays within 64 bits but
  // for the steepest huge lines.
  if (xMajor && rLast < 0) {
    const U reach = NarrowProduct(m, static_cast<U>(iLast - iFirst)) + rest;  // below m (n + 1)
    rLast = offset + static_cast<S>(NarrowDivide(reach, n64).quotient);
  }
  const std::int64_t lastRow = xMajor ? OnSurface(v0, sv, rLast) : OnSurface(u0, su, iLast);
  // From here on every value fits in 64 bits: the pixels lie on the surface
  // and the error term below n.
  start = {{static_cast<std::uint64_t>(iLast - iFirst) + 1, n64, static_cast<std::uint64_t>(m), rest},
           Row(surface, y) + static_cast<std::ptrdiff_t>(x),
           static_cast<int>(y),
           static_cast<int>(lastRow),
           xMajor,
           su,
           sv};
  return true;
}

}  // namespace

TRows Line(const Surface& surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::uint32_t color) {
  if (surface.width <= 0 || surface.height <= 0) return {};
  if (x0 == x1 && y0 == y1) return {};
  // 128-bit arithmetic costs several instructions where 64 bits take one, and
  // its products and quotients are library calls on some targets
  // (WebAssembly). With every end point's coordinates below 2^62 in size the
  // signed values that ClipLine computes (u0 + i, the bounds of i and of
  // r(i), n and m) stay below 2^63: int64 holds them, and only the products
  // k n and m i (k <= m <= n, i < n) and the sums on them take 128 bits. With
  // n = max(|dx|, |dy|) < 2^32 too, those stay below m (n + 1) < 2^64, and
  // everything fits in 64 bits, where the target wants that (RasterTargets.h).
  // That covers every line the program itself draws.
  constexpr std::uint64_t kShort = std::uint64_t{1} << 32;
  constexpr std::uint64_t kNear = std::uint64_t{1} << 62;
  LineStart start{};
  bool visible = false;
  if (Abs(x0) < kNear && Abs(y0) < kNear && Abs(x1) < kNear && Abs(y1) < kNear) {
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    if constexpr (kShortLines64) {
      visible = Abs(dx) < kShort && Abs(dy) < kShort
                    ? ClipLine<std::int64_t, std::uint64_t>(surface, x0, y0, dx, dy, start)
                    : ClipLine<std::int64_t, UInt128>(surface, x0, y0, dx, dy, start);
    } else {
      visible = ClipLine<std::int64_t, UInt128>(surface, x0, y0, dx, dy, start);
    }
  } else {
    visible =
        ClipLine<Int128, UInt128>(surface, x0, y0, static_cast<Int128>(x1) - x0, static_cast<Int128>(y1) - y0, start);
  }
  if (!visible) return {};
  // Runs of two pixels or more, one fill or store loop each, cost less than
  // deciding the step at every pixel. Near the diagonal the runs are
  // diagonal: the pixels where the minor axis does not step are then the rare
  // ones, and they follow the same rule as the steps of a flatter line, on
  // the error term n - 1 - rest and m' = n - m.
  const VisibleRun& run = start.run;
  const std::ptrdiff_t width = surface.width;
  const std::ptrdiff_t majorStride = start.xMajor ? start.su : start.su * width;
  const std::ptrdiff_t minorStride = start.xMajor ? start.sv * width : start.sv;
  if (run.m > run.n / 2) {
    Runs({run.count, run.n, run.n - run.m, run.n - 1 - run.rest},
         StridedWalker{start.first, majorStride + minorStride, -minorStride, color});
  } else if (start.xMajor) {
    Runs(run, RowWalker{start.first, start.su, minorStride, color});
  } else {
    Runs(run, StridedWalker{start.first, majorStride, minorStride, color});
  }
  const int from = std::min(start.row, start.lastRow), to = std::max(start.row, start.lastRow);
  return {from, to + 1};
}

TRows FillRect(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
               std::uint32_t color) {
  const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const std::int64_t right = std::min<std::int64_t>(std::max(x1, x2), surface.width);
  const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), surface.height);
  if (left >= right || top >= bottom) return {};  // right - 1 could leave int64 otherwise
  for (std::int64_t y = top; y < bottom; ++y) Span(surface, Row(surface, y), left, right - 1, color);
  return {static_cast<int>(top), static_cast<int>(bottom)};
}

TRows Ellipse(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint32_t pen, std::uint32_t brush) {
  const std::int64_t left = std::min(x1, x2);
  const std::int64_t right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2);
  const std::int64_t bottom = std::max(y1, y2);
  const std::uint64_t w = static_cast<std::uint64_t>(right) - static_cast<std::uint64_t>(left);
  const std::uint64_t h = static_cast<std::uint64_t>(bottom) - static_cast<std::uint64_t>(top);
  if (w == 0 || h == 0 || (w == 1 && h == 1)) return {};
  if (w <= 2 || h <= 2) return FillRect(surface, left, top, right, bottom, pen);
  if (right <= 0 || left >= surface.width || bottom <= 0 || top >= surface.height) return {};
  const std::uint64_t a = w - 1;
  const std::uint64_t b = h - 1;
  // Walking costs a + b steps at most: fine while that is a few times what
  // the surface shows.
  const std::uint64_t walkable =
      4 * (static_cast<std::uint64_t>(surface.width) + static_cast<std::uint64_t>(surface.height));
  if (a <= kMaxSize64 && b <= kMaxSize64 && a + b <= walkable) {
    return WalkedEllipse(surface, left, top, static_cast<std::int64_t>(a), static_cast<std::int64_t>(b), pen, brush);
  }
  if (a <= kMaxSize64 && b <= kMaxSize64) return EllipseOutline<std::uint64_t>(surface, left, top, a, b, pen, brush);
  if (a <= kMaxSize128 && b <= kMaxSize128) return EllipseOutline<UInt128>(surface, left, top, a, b, pen, brush);
  return EllipseOutline<UInt320>(surface, left, top, a, b, pen, brush);
}

}  // namespace raster
