// Draws a random scene on a random small bitmap and checks every canvas
// operation against a copy of the bitmap taken before it, with the checks of
// tests/reference, which the graphics tests run as well:
// - a line, a fill and an ellipse against ReferenceImage's plain drawing of
//   the same operation on that copy (ellipses whose box is small enough to
//   walk);
// - a line for being one 8-connected pixel per step inside its end points'
//   box (LineShapeFault);
// - an ellipse for staying inside its box in the pen and brush colours, for
//   its mirror symmetry, for rows that widen towards the middle and for
//   lying within two pixels of the true ellipse of its box whatever its size
//   (EllipseShapeFault), and for painting the same pixels when moved by a few
//   pixels (MovedFault).
// Coordinates cover the whole int64 range and every check is exact there
// (128 bits, 320 for the ellipse equation). The canvas promises work that
// follows the visible pixels, so an operation that takes longer than
// kBudgetMs of CPU time is a finding as well.
//
// Each operation is drawn twice: on the bitmap, and on a scratch bitmap of the
// same size filled with a colour that is neither pen nor brush, so that the
// pixels it set are known exactly even where they kept their colour.
//
// On a failure the operations are printed in the notation of the reference
// cases, the failing one last, with the differing pixels.
//
// Input: see CanvasInput.h; up to kMaxOps operations. FUZZ_CANVAS_STATS=1
// prints the slowest operation of each kind at exit.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CanvasInput.h"
#include "Image.h"
#include "ImageDiff.h"
#include "ReferenceImage.h"
#include "ShapeChecks.h"
#include "TBitmap.h"
#include "TCanvas.h"

// The copies and comparisons go over every pixel. Kept out of the coverage
// feedback, their comparisons neither drown the canvas's own nor slow each
// input down several times over; the checks of tests/reference are built
// without it.
#define UNCOVERED __attribute__((no_sanitize("coverage")))

namespace {

using Kind = CanvasOpKind;
using Op = CanvasOp;

constexpr int kMaxOps = 32;
// CPU time one operation may take, sanitizers and coverage on. The slowest
// measured were ellipses with coordinates near the int64 limits on 300 x 300,
// 2 to 15 ms; a cost that grew with the coordinates would be far beyond.
constexpr double kBudgetMs = 50;
// Ellipse boxes up to this many pixels a side are checked against the walk.
constexpr UInt128 kWalkedSide = 4096;

UNCOVERED void Fill(TBitmap& bitmap, TColor colour) {
  if (bitmap.Width() == 0) return;
  for (int y = 0; y < bitmap.Height(); ++y) std::fill_n(bitmap.ScanLine(y), bitmap.Width(), colour);
}

// Images for the checks, kept from one operation to the next: a 300 x 300
// bitmap freshly allocated for every copy costs more than all the checks.
struct Buffers {
  Image before, after, painted, expected;
};

struct Scene {
  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TBitmap> scratch;
  std::vector<Op> ops;  // so far, the current one last
  int changes = 0;      // OnChange calls during the current operation
  TRows rows;           // the rows the last one reported
  Buffers* buffers = nullptr;
};

[[noreturn]] void Fail(const Scene& scene, const std::string& what, const Image* expected = nullptr,
                       const Image* actual = nullptr) {
  std::fprintf(stderr, "\nfuzz_canvas: %s\n", what.c_str());
  std::fprintf(stderr, "operations, the last one at fault:\n  S %d %d\n", scene.bitmap->Width(),
               scene.bitmap->Height());
  for (const Op& op : scene.ops) std::fprintf(stderr, "  %s\n", CanvasOpText(op).c_str());
  if (expected != nullptr && actual != nullptr) PrintImageDiff(*expected, *actual);
  std::abort();
}

void FailIf(const Scene& scene, const std::string& fault) {
  if (!fault.empty()) Fail(scene, fault);
}

// The bitmap after the operation against ReferenceImage's drawing of it on the bitmap before.
template <class Draw>
UNCOVERED void CheckAgainstReference(const Scene& scene, const char* what, Draw draw) {
  ReferenceImage reference(scene.buffers->before);
  draw(reference);
  if (scene.buffers->after != reference.Pixels()) {
    Fail(scene, std::string(what) + " differs from ReferenceImage's", &reference.Pixels(), &scene.buffers->after);
  }
}

UNCOVERED void CheckLine(const Scene& scene, TColor sentinel, TPoint from, TPoint to, TColor pen) {
  FailIf(scene, LineShapeFault(scene.buffers->painted, sentinel, from, to, pen));
  CheckAgainstReference(scene, "the line", [&](ReferenceImage& r) { r.Line(from.X, from.Y, to.X, to.Y, pen); });
}

UNCOVERED void CheckFill(const Scene& scene, const Op& op, TColor brush) {
  CheckAgainstReference(scene, "the fill",
                        [&](ReferenceImage& r) { r.FillRect(op.v[0], op.v[1], op.v[2], op.v[3], brush); });
}

UNCOVERED void CheckEllipse(const Scene& scene, TColor sentinel, const Op& op, TColor pen, TColor brush) {
  FailIf(scene,
         EllipseShapeFault(scene.buffers->painted, sentinel, TRect{op.v[0], op.v[1], op.v[2], op.v[3]}, pen, brush));
  const UInt128 w = Abs(Int128{op.v[2]} - op.v[0]), h = Abs(Int128{op.v[3]} - op.v[1]);
  // Thin boxes are all outline, which ReferenceImage paints without walking.
  if (w <= 2 || h <= 2 || (w <= kWalkedSide && h <= kWalkedSide)) {
    CheckAgainstReference(scene, "the ellipse",
                          [&](ReferenceImage& r) { r.Ellipse(op.v[0], op.v[1], op.v[2], op.v[3], pen, brush); });
  }
}

// ---------------------------------------------------------------- running

template <class F>
double CpuMs(F&& f) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  f();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

void Apply(TCanvas& canvas, const Op& op) {
  switch (op.kind) {
    case Kind::kLineTo: canvas.LineTo(op.v[0], op.v[1]); break;
    case Kind::kEllipse: canvas.Ellipse(op.v[0], op.v[1], op.v[2], op.v[3]); break;
    case Kind::kFillRect: canvas.FillRect(TRect{op.v[0], op.v[1], op.v[2], op.v[3]}); break;
    default: break;
  }
}

// The two drawings start at different rows of the outline, which for a huge
// box the canvas finds without walking, each in its own way.
UNCOVERED void CheckEllipseMoved(Scene& scene, TColor sentinel, const Op& op) {
  const int dx = op.move[0], dy = op.move[1];
  if (dx == 0 && dy == 0) return;
  Op moved = op;
  for (std::size_t k = 0; k < 4; ++k) {
    const Int128 v = Int128{op.v[k]} + (k % 2 == 0 ? dx : dy);
    if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max()) return;
    moved.v[k] = static_cast<std::int64_t>(v);
  }
  Fill(*scene.scratch, sentinel);
  Apply(scene.scratch->Canvas(), moved);
  Image& there = scene.buffers->expected;
  there.CopyFrom(*scene.scratch);
  FailIf(scene, MovedFault(scene.buffers->painted, there, dx, dy, sentinel));
}

// The slowest operation of each kind, for choosing kBudgetMs.
struct Slowest {
  double ms = 0;
  std::string what;
};
std::array<Slowest, 4> slowest;

void PrintSlowest() {
  for (const Slowest& s : slowest) {
    if (!s.what.empty()) std::fprintf(stderr, "slowest: %.3f ms  %s\n", s.ms, s.what.c_str());
  }
}

UNCOVERED void Draw(Scene& scene, const Op& op) {
  TCanvas& canvas = scene.bitmap->Canvas();
  TCanvas& scratch = scene.scratch->Canvas();
  Buffers& buffers = *scene.buffers;
  const Image& before = buffers.before;
  buffers.before.CopyFrom(*scene.bitmap);
  const TPoint penPos = canvas.PenPos();
  const TColor pen = canvas.Pen().Color;
  const TColor brush = canvas.Brush().Color;
  TColor sentinel = 0xFE000000;
  while (sentinel == pen || sentinel == brush) ++sentinel;
  Fill(*scene.scratch, sentinel);
  scratch.MoveTo(penPos.X, penPos.Y);
  scratch.Pen().Color = pen;
  scratch.Brush().Color = brush;

  scene.changes = 0;
  const double ms = std::min(CpuMs([&] { Apply(canvas, op); }), CpuMs([&] { Apply(scratch, op); }));
  const auto size = [&] { return std::to_string(before.width) + "x" + std::to_string(before.height); };
  if (ms > kBudgetMs) Fail(scene, "the operation took " + std::to_string(ms) + " ms of CPU time on " + size());
  Slowest& record = slowest[static_cast<std::size_t>(op.kind)];
  if (ms > record.ms) record = {ms, size() + "  " + CanvasOpText(op)};

  const Image& after = buffers.after;
  const Image& painted = buffers.painted;
  buffers.after.CopyFrom(*scene.bitmap);
  buffers.painted.CopyFrom(*scene.scratch);
  Image& overlay = buffers.expected;
  overlay = before;
  for (std::size_t k = 0; k < overlay.pixels.size(); ++k) {
    if (painted.pixels[k] != sentinel) overlay.pixels[k] = painted.pixels[k];
  }
  if (after != overlay) {
    Fail(scene, "the same operation painted differently on a second bitmap (expected: as there)", &overlay, &after);
  }
  if (after != before && scene.changes == 0) Fail(scene, "pixels changed without OnChange");
  if (scene.changes > 1) Fail(scene, "OnChange called " + std::to_string(scene.changes) + " times for one operation");
  // Exactly the rows the operation set pixels in, as the copy on the sentinel shows them.
  const TRows set = painted.RowsNotOf(sentinel);
  if (const TRows reported = scene.rows.Empty() ? TRows{} : scene.rows; scene.changes == 1 && reported != set) {
    Fail(scene, "OnChange reported " + RowsText(reported) + ", the operation set pixels in " + RowsText(set));
  }

  const TPoint penAfter = canvas.PenPos();
  const TPoint expectedPen = op.kind == Kind::kLineTo ? TPoint{op.v[0], op.v[1]} : penPos;
  if (penAfter != expectedPen) {
    Fail(scene, "the pen position is " + PointText(penAfter.X, penAfter.Y) + ", expected " +
                    PointText(expectedPen.X, expectedPen.Y));
  }

  switch (op.kind) {
    case Kind::kLineTo: CheckLine(scene, sentinel, penPos, expectedPen, pen); break;
    case Kind::kEllipse:
      CheckEllipse(scene, sentinel, op, pen, brush);
      CheckEllipseMoved(scene, sentinel, op);
      break;
    case Kind::kFillRect: CheckFill(scene, op, brush); break;
    default: break;
  }
}

void Run(Scene& scene, const Op& op) {
  TCanvas& canvas = scene.bitmap->Canvas();
  switch (op.kind) {
    case Kind::kPen: canvas.Pen().Color = op.colour; return;
    case Kind::kBrush: canvas.Brush().Color = op.colour; return;
    case Kind::kMoveTo: {
      Buffers& buffers = *scene.buffers;
      buffers.before.CopyFrom(*scene.bitmap);
      canvas.MoveTo(op.v[0], op.v[1]);
      buffers.after.CopyFrom(*scene.bitmap);
      if (buffers.after != buffers.before) Fail(scene, "MoveTo changed pixels", &buffers.before, &buffers.after);
      if (canvas.PenPos() != TPoint{op.v[0], op.v[1]}) Fail(scene, "MoveTo did not move the pen there");
      return;
    }
    default: Draw(scene, op); return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("FUZZ_CANVAS_STATS") != nullptr) std::atexit(PrintSlowest);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CanvasInput in(data, size);
  const int width = ReadSide(in);
  const int height = ReadSide(in);
  static Buffers buffers;
  Scene scene;
  scene.buffers = &buffers;
  scene.bitmap = std::make_unique<TBitmap>(width, height);
  scene.scratch = std::make_unique<TBitmap>(width, height);
  scene.bitmap->Canvas().OnChange = [&scene](const TRows& rows) {
    ++scene.changes;
    scene.rows = rows;
  };
  for (int k = 0; k < kMaxOps && !in.Empty(); ++k) {
    scene.ops.push_back(ReadCanvasOp(in, scene.bitmap->Canvas().PenPos(), width, height));
    Run(scene, scene.ops.back());
  }
  return 0;
}
