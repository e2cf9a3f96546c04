// The lines of Raster.h: clipping in exact integers, then runs of pixels.
// A file of their own, so that what g++ inlines here and in the ellipses'
// file does not change with the other's code.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Int128.h"
#include "Raster.h"
#include "RasterTargets.h"
#include "RowFill.h"

namespace raster {
namespace {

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

}  // namespace raster
